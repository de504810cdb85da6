#include "windows/application.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace application {

void setUp(QApplication &app)
{
    // One style everywhere: the windows have fixed geometry, and every
    // caption has been fitted to its box in this style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    app.setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ombrix-metric-16.png")));
}

} // namespace application
