#include "windows/accessibility/entry_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

EntryAccessible::EntryAccessible(QLineEdit *entry)
    : QAccessibleWidget(entry, QAccessible::EditableText)
{
}

QLineEdit *EntryAccessible::entry() const { return static_cast<QLineEdit *>(widget()); }

QString EntryAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return entry()->text();
    return QAccessibleWidget::text(kind);
}

void EntryAccessible::setText(QAccessible::Text kind, const QString &text)
{
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    entry()->setText(text);
}

QAccessible::State EntryAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !entry()->isReadOnly();
    state.readOnly = entry()->isReadOnly();
    state.selectableText = true;
    return state;
}

void *EntryAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void EntryAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

// The entries have one font and colour throughout: one run, no attributes.
QString EntryAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

int EntryAccessible::cursorPosition() const { return entry()->cursorPosition(); }

void EntryAccessible::setCursorPosition(int position) { entry()->setCursorPosition(position); }

// Where a character is drawn, in screen coordinates: the entries' text lies
// in the frame's contents, aligned as the entry aligns it, and fits there
// (it is never scrolled, as long as it is shorter than the box).
QRect EntryAccessible::characterRect(int offset) const
{
    const QString all = entry()->text();
    const QString character = all.mid(offset, 1);
    if (character.isEmpty())
        return {};
    QLineEdit *edit = entry();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    const QFontMetrics metrics(edit->font());
    const int width = metrics.horizontalAdvance(all);
    int left = contents.left();
    if (edit->alignment() & Qt::AlignHCenter)
        left += (contents.width() - width) / 2;
    else if (edit->alignment() & Qt::AlignRight)
        left = contents.right() - width;
    const QRect box(left + metrics.horizontalAdvance(all.left(offset)),
                    contents.top() + (contents.height() - metrics.height()) / 2,
                    metrics.horizontalAdvance(character), metrics.height());
    return QRect(edit->mapToGlobal(box.topLeft()), box.size());
}

int EntryAccessible::offsetAtPoint(const QPoint &point) const
{
    return entry()->cursorPositionAt(entry()->mapFromGlobal(point));
}

int EntryAccessible::selectionCount() const { return entry()->hasSelectedText() ? 1 : 0; }

void EntryAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !entry()->hasSelectedText())
        return;
    *startOffset = entry()->selectionStart();
    *endOffset = entry()->selectionEnd();
}

void EntryAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        entry()->deselect();
}

void EntryAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        entry()->setSelection(startOffset, endOffset - startOffset);
}

QString EntryAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return entry()->text().mid(startOffset, endOffset - startOffset);
}

int EntryAccessible::characterCount() const { return int(entry()->text().size()); }

void EntryAccessible::scrollToSubstring(int, int endIndex) { entry()->setCursorPosition(endIndex); }

void EntryAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void EntryAccessible::insertText(int offset, const QString &text) { replaceText(offset, offset, text); }

void EntryAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (entry()->isReadOnly())
        return;
    QString all = entry()->text();
    all.replace(startOffset, endOffset - startOffset, text);
    entry()->setText(all);
    entry()->setCursorPosition(startOffset + int(text.size()));
}
