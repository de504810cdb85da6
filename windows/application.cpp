#include "windows/application.h"

#include "windows/accessibility/accessibility.h"
#include "windows/application_info.h"
#include "windows/look/colour_scheme.h"
#include "windows/look/design.h"
#include "windows/look/frame_style.h"
#include "windows/look/program_fonts.h"
#include "windows/look/x11_background.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QResource>
#include <QPixmap>

namespace application {
namespace {

// High Contrast turned on or off while the program runs reaches it as a
// theme change, which every window is sent.
class SystemColoursFollower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange) {
            const colour_scheme::Scheme now = colour_scheme::fromSystem();
            if (!(now == colour_scheme::active()))
                showColourScheme(now);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void showColourScheme(const colour_scheme::Scheme &scheme)
{
    colour_scheme::setActive(scheme);
    QApplication::setPalette(colour_scheme::applicationPalette(scheme));
    for (QWidget *window : QApplication::topLevelWidgets())
        design::showColours(window);
}

void prepare()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganization));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    // One style and one light palette (see setUp) everywhere: the windows
    // have fixed geometry and designed colours, and every caption has been
    // fitted to its box and checked for contrast in this style and palette.
    QApplication::setStyle(new FrameStyle);
    program_fonts::chooseFontEngine();
    // A display scaled by 125 or 150 %, as most Windows laptops are, scales
    // the windows by exactly that: the design's size times the scale, as
    // Windows scales the title bar and frame around them, with lines and
    // text drawn at the screen's own resolution. Rounding the scale instead
    // would show the window at 100 % on a 125 % display (too small to read
    // beside everything else) and at 200 % on a 150 % one. This is Qt's
    // default; it is set here so that the choice is the program's own.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void setUp(QApplication &app)
{
    accessibility::installInterfaces();
    showColourScheme(colour_scheme::fromSystem());
    app.installEventFilter(new SystemColoursFollower(&app));
    x11::fillUnpaintedEdges(app);
    // The sizes window lists and task switchers ask for; the larger ones are
    // installed with the desktop entry. Kept as raw RGBA pixels: reading a
    // PNG, even one named as such, makes Qt look through every image plugin
    // it has before the first window is drawn. Measured against PNG files
    // with the start-up bench: about 4 % sooner to the first frame (1 to 9 %
    // in four runs) and 0.5 MiB less peak memory.
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        const QResource pixels(QStringLiteral(":/icons/ombrix-metric-%1.rgba").arg(size));
        const QByteArray bytes = pixels.uncompressedData();
        if (bytes.size() == qsizetype(size) * size * 4) {
            icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(bytes.constData()), size,
                                                     size, QImage::Format_RGBA8888).copy()));
        }
    }
    QApplication::setWindowIcon(icon);
}

} // namespace application
