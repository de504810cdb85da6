#include "windows/application.h"

#include "windows/application_info.h"
#include "windows/frame_style.h"
#include "windows/light_palette.h"
#include "windows/x11_background.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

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
    // One style and one light palette everywhere: the windows have fixed
    // geometry and designed colours, and every caption has been fitted to its
    // box and checked for contrast in this style and palette.
    QApplication::setStyle(new FrameStyle);
    app.setPalette(design::lightPalette());
    x11::fillUnpaintedEdges(app);
    // The sizes window lists and task switchers ask for; the larger ones are
    // installed with the desktop entry. Read as PNG and nothing else: left to
    // guess, Qt would ask every image plugin it has about each file, loading
    // them all, and the JPEG library with them, before the first window.
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/ombrix-metric-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

} // namespace application
