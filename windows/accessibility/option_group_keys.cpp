#include "windows/accessibility/option_group_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace option_group_keys {
namespace {

class ArrowKeys : public QObject
{
public:
    ArrowKeys(const QList<QAbstractButton *> &options, QObject *parent)
        : QObject(parent)
    {
        for (QAbstractButton *option : options) {
            this->options.append(option);
            option->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // With Ctrl, Alt or Shift the key is someone else's.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step = 1;
            break;
        default:
            return false;
        }
        const qsizetype from = indexOf(watched);
        QAbstractButton *next = from < 0 ? nullptr : nextUsable(from, step);
        if (!next)
            return false;
        // Chosen before it takes the focus, so that a screen reader, which
        // reads the option that gains the focus, reads it as chosen.
        next->click();
        next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

private:
    qsizetype indexOf(const QObject *object) const
    {
        for (qsizetype i = 0; i < options.size(); ++i) {
            if (options[i] == object)
                return i;
        }
        return -1;
    }

    // The next option a user can reach, skipping hidden and disabled ones.
    QAbstractButton *nextUsable(qsizetype from, int step) const
    {
        const qsizetype count = options.size();
        for (qsizetype i = 1; i < count; ++i) {
            QAbstractButton *option = options[((from + step * i) % count + count) % count];
            if (option && option->isEnabled() && !option->isHidden())
                return option;
        }
        return nullptr;
    }

    QList<QPointer<QAbstractButton>> options;
};

} // namespace

void chooseAsFocusMoves(const QList<QAbstractButton *> &options)
{
    if (!options.isEmpty())
        new ArrowKeys(options, options.first()->parent());
}

} // namespace option_group_keys
