#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

// Tells a screen reader the result after Calculate and Reset, while the
// focus stays on the button that was pressed. Orca speaks name changes of
// the focused control only, so a new caption on the result field goes
// unheard; what it does speak, whatever has the focus, is a notification
// being shown. The announcer is such a notification, with no widget of its
// own: nothing in the window changes.
// On Windows, Qt's UI Automation bridge raises a notification event (which
// Narrator and NVDA speak) for a value change carrying a text instead.
class ResultAnnouncer : public QObject
{
    Q_OBJECT

public:
    explicit ResultAnnouncer(QWidget *window);

    void announce(const QString &text);
    QString text() const { return announced; }

    // The interface screen readers see for an announcer.
    static QAccessibleInterface *accessibleInterface(ResultAnnouncer *announcer);

private:
    QString announced;
};
