#pragma once

#include <QList>

class QAbstractButton;

// The arrow keys in a group of option buttons move the focus to the previous
// or next option and choose it, wrapping at the ends, as option buttons do in
// Windows dialogs and in web pages' radio groups. Qt's own buttons move the
// focus but choose only when the option left behind was chosen: from a group
// with nothing chosen yet, a keyboard user would reach a room type that is
// not chosen, and Calculate would give 0.
namespace option_group_keys {

// The options in the order the arrows go through them (Down and Right go
// forward); the group's first option's parent owns what handles the keys.
void chooseAsFocusMoves(const QList<QAbstractButton *> &options);

} // namespace option_group_keys
