#include "windows/accessibility/result_announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

class AnnouncementAccessible : public QAccessibleObject
{
public:
    explicit AnnouncementAccessible(ResultAnnouncer *announcer)
        : QAccessibleObject(announcer)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? announcer()->text() : QString();
    }
    // Not a control: nothing to focus, click or look at.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

private:
    ResultAnnouncer *announcer() const { return static_cast<ResultAnnouncer *>(object()); }
};

} // namespace

ResultAnnouncer::ResultAnnouncer(QWidget *window)
    : QObject(window)
{
    setObjectName(QStringLiteral("resultAnnouncer"));
}

void ResultAnnouncer::announce(const QString &text)
{
    announced = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // AT-SPI carries it as an announcement, which Orca (from 45.2) speaks as
    // the words alone. On Windows too: Qt 6.8's UI Automation bridge raises
    // it as a notification event (UiaRaiseNotificationEvent), whereas it
    // raises a value change only as a changed Value property, which a screen
    // reader does not speak for an object without the focus. Polite: the
    // result answers the user's own press, so a reader should queue it after
    // what it is saying, not cut in (Orca's default script speaks an
    // assertive one the same, only taking its event first).
    QAccessibleAnnouncementEvent event(this, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
#elif defined(Q_OS_WIN)
    QAccessibleValueChangeEvent event(this, text);
#else
    QAccessibleEvent event(this, QAccessible::ObjectShow);
#endif
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface *ResultAnnouncer::accessibleInterface(ResultAnnouncer *announcer)
{
    return new AnnouncementAccessible(announcer);
}
