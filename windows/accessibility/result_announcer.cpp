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
#ifdef Q_OS_WIN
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
