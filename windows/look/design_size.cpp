#include "windows/look/design_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace design {
namespace {

constexpr Qt::WindowStates kImposedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

class DesignSizeHolder : public QObject
{
public:
    DesignSizeHolder(QWidget *window, bool liftLimits)
        : QObject(window)
        , window(window)
        , designSize(window->size())
        , liftLimits(liftLimits)
    {
        window->installEventFilter(this);
        if (window->windowHandle())
            follow(window->windowHandle());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window) {
            if (event->type() == QEvent::WinIdChange && window->windowHandle())
                follow(window->windowHandle());
            else if (event->type() == QEvent::Resize)
                fixAgainOnceBack(true);
        }
        return false;
    }

private:
    void follow(QWindow *handle)
    {
        if (handle == followed)
            return;
        followed = handle;
        // The state changes as soon as the program or Qt's own title bar asks
        // for it, before the desktop answers with the new size, so the limits
        // are gone by the time that size arrives.
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (kImposedStates & state) {
                imposedBefore = true;
                if (liftLimits)
                    release();
            } else {
                if (imposedBefore && state == Qt::WindowNoState)
                    returning = true;
                imposedBefore = false;
                fixAgainOnceBack(false);
            }
        });
    }

    void release()
    {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    // Leaving a maximized state is asked for before the desktop gives the
    // normal size back; fixing the size before then would again refuse the
    // size the desktop has set. Once the desktop has resized it, back in the
    // normal state, the size is the program's to choose again. (A window
    // manager may hand back a size rounded to its steps, a pixel short of the
    // design on a fractionally scaled screen; a fixed size it takes as is.)
    // Where the limits stayed, a window system may still hand back the wrong
    // size on the way out of full screen (Windows under Wine gives the frame's
    // size to the client area): the design size is asked for once more.
    void fixAgainOnceBack(bool resized)
    {
        const bool imposed = followed && (followed->windowStates() & kImposedStates);
        if (imposed)
            return;
        if (!liftLimits) {
            if (returning && window->size() != designSize) {
                returning = false;
                window->resize(designSize);
            }
            return;
        }
        if (window->maximumSize() != designSize && (resized || window->size() == designSize))
            window->setFixedSize(designSize);
    }

    QWidget *window;
    QSize designSize;
    bool liftLimits;
    QWindow *followed = nullptr;
    bool imposedBefore = false;
    bool returning = false;
};

} // namespace

void holdDesignSize(QWidget *window)
{
    // An X11 or Windows window manager draws the frame itself and sizes the
    // window as it sees fit: a fixed size offers no maximize, and a size
    // forced on the window anyway is simply taken. Only a Wayland compositor
    // insists on sizes the program must match, so only there are the limits
    // lifted.
    new DesignSizeHolder(window, QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

} // namespace design
