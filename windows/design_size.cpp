#include "windows/design_size.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace design {
namespace {

constexpr Qt::WindowStates kImposedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

class DesignSizeHolder : public QObject
{
public:
    explicit DesignSizeHolder(QWidget *window)
        : QObject(window)
        , window(window)
        , designSize(window->size())
    {
        window->setFixedSize(designSize);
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
                fixAgainOnceBack();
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
            if (kImposedStates & state)
                release();
            else
                fixAgainOnceBack();
        });
    }

    void release()
    {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    // Leaving a maximized state is asked for before the desktop gives the
    // normal size back; fixing the size before then would again refuse the
    // size the desktop has set.
    void fixAgainOnceBack()
    {
        const bool imposed = followed && (followed->windowStates() & kImposedStates);
        if (!imposed && window->size() == designSize && window->maximumSize() != designSize)
            window->setFixedSize(designSize);
    }

    QWidget *window;
    QSize designSize;
    QWindow *followed = nullptr;
};

} // namespace

void holdDesignSize(QWidget *window)
{
    new DesignSizeHolder(window);
}

} // namespace design
