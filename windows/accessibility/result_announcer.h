#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

// Tells a screen reader the result after Calculate and Reset, while the
// focus stays on the button that was pressed. Orca speaks name changes of
// the focused control only, so a new caption on the result field goes
// unheard. The announcer is an object with no widget of its own, so nothing
// in the window changes; what it hands Qt depends on the Qt it is built with
// (see announce()): from Qt 6.8, Qt's own announcement of the words; before,
// on Linux, itself shown as a notification named with them (which Orca
// speaks whatever has the focus, after the word "notification"), and on
// Windows a value change carrying them, which Qt 6.4's UI Automation bridge
// raises as a notification event (which Narrator and NVDA speak).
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
