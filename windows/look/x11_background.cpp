#include "windows/look/x11_background.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#if OMBRIX_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace x11 {
namespace {

#if OMBRIX_HAVE_XCB
class WindowBackgrounds : public QObject
{
public:
    WindowBackgrounds(QObject *parent, xcb_connection_t *connection)
        : QObject(parent)
        , connection(connection)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A native window is made, or made again, only when it is first shown
        // or its kind changes.
        if (event->type() == QEvent::WinIdChange && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->internalWinId())
                setBackground(widget);
        }
        return false;
    }

private:
    void setBackground(const QWidget *window)
    {
        const uint32_t pixel = window->palette().color(QPalette::Window).rgb();
        xcb_change_window_attributes(connection, xcb_window_t(window->internalWinId()),
                                     XCB_CW_BACK_PIXEL, &pixel);
        xcb_flush(connection);
    }

    xcb_connection_t *connection;
};
#endif

} // namespace

void fillUnpaintedEdges(QApplication &app)
{
#if OMBRIX_HAVE_XCB
    // Other platforms may answer for X11 too (offscreen does, with no
    // connection): only Qt's own X11 platform has windows on the server.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        app.installEventFilter(new WindowBackgrounds(&app, x11->connection()));
#else
    (void)app;
#endif
}

} // namespace x11
