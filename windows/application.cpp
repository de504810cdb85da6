#include "windows/application.h"

#include "windows/application_info.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace application {

void setNames()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganization));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

void setUp(QApplication &app)
{
    // One style everywhere: the windows have fixed geometry, and every
    // caption has been fitted to its box in this style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    app.setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ombrix-metric-16.png")));
}

} // namespace application
