#pragma once

// Small helpers the window tests share.

#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/look/colour_scheme.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Qt's strings in test failures, as text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << qPrintable(text) << '"'; }
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << qPrintable(list.join(QLatin1String(", "))) << '}';
}

namespace testing_windows {

// The palette the desktop gave the application, before the program set its
// own; the test runner records it.
inline QPalette &desktopPalette()
{
    static QPalette palette;
    return palette;
}

// White on black, as Windows' High Contrast Black has it, with every colour
// a little different, so that a role drawn from the wrong one shows.
inline const colour_scheme::SystemColours kHighContrastBlack{
    QColor(0x00, 0x00, 0x01), QColor(0xff, 0xff, 0xfe), // window, window text
    QColor(0x00, 0x00, 0x02), QColor(0xff, 0xff, 0xfd), // button face, button text
    QColor(0x1a, 0xeb, 0xff), QColor(0x00, 0x00, 0x03), // highlight, highlight text
    QColor(0x3f, 0xf2, 0x3f),                           // grey text
};

// The three windows, for tests that run on each: a row names the window and
// makes a new one.
struct WindowCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

inline void PrintTo(const WindowCase &row, std::ostream *os) { *os << row.name; }

inline const WindowCase kWindows[] = {
    {"MainWindow", [] { return std::make_unique<Form1>(); }},
    {"HelpWindow", [] { return std::make_unique<OmbrixHelp>(); }},
    {"AboutWindow", [] { return std::make_unique<Form2>(); }},
};

inline std::string windowName(const testing::TestParamInfo<WindowCase> &info) { return info.param.name; }

// Design figures are in twips, 15 to a pixel.
constexpr int px(int twips) { return twips / 15; }

template <typename T = QWidget>
T *child(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name << " in " << qPrintable(window->objectName());
    return found;
}

// Shows a window and waits until it has the keyboard focus, as a user sees it.
inline void showActive(QWidget *window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

inline void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    // Near the left edge, where both an option's circle and a button are.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

// Top-level windows that exist and are shown, of a given class.
template <typename T>
int visibleWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<T *>(w) && w->isVisible();
    return count;
}

template <typename T>
int existingWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<T *>(w) != nullptr;
    return count;
}

// 1 x 1 x 1 m of galley, calculated: 706 on yellow. Through the controls'
// own functions, so that the window need not be shown.
inline void calculateGalleyCube(Form1 *form)
{
    for (const char *name : {"txtLength", "txtWidth", "txtHeight"})
        child<QLineEdit>(form, name)->setText(QStringLiteral("1"));
    child<QRadioButton>(form, "optGalley")->setChecked(true);
    child<QPushButton>(form, "cmdCalcLoad")->click();
}

} // namespace testing_windows
