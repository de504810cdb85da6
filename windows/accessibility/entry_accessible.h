#pragma once

#include <QAccessibleWidget>
#include <QtGlobal>

class QLineEdit;

// What a screen reader is told about an entry. Qt's own line-edit interface
// reports the text's attribute runs as empty ranges at the offset asked (0-0,
// 1-1…: QAccessibleLineEdit::attributes in Qt's
// src/widgets/accessible/simplewidgets.cpp, "QLineEdit doesn't have text
// attributes"), and its AT-SPI bridge hands them on as they are; from them
// Orca reads every entry one character short ("12." for "12.5", "2." for
// "22"). This one reports the whole text as a single run and otherwise
// answers as Qt's does, from QLineEdit's public API: the control itself is
// unchanged.
//
// Qt 6.4.2 (Debian 12) and Qt 6.8.2 (Debian 13, read in its source) both
// have it, so it is used up to Qt 6.8. A test asks Qt's own interface on
// every Qt the program is built with: if a Qt before 6.9 has mended it, the
// test fails and this goes; a later Qt without this interface is held to the
// same test of whole runs as the program's own.
inline constexpr bool kEntriesNeedOwnInterface = QT_VERSION < QT_VERSION_CHECK(6, 9, 0);
class EntryAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit EntryAccessible(QLineEdit *entry);

    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QLineEdit *entry() const;
};
