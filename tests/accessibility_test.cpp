// What a screen reader is told about each window.
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "window_testing.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace testing_windows;

// Asks Qt for the widget's accessible interface and reads one kind of text from it. A widget
// without an interface gives a marker string instead of a null dereference, so the comparison
// fails with a readable message.
QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no accessible interface>");
}

struct NameRow {
    const char *control;
    const char *name;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as NameRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const NameRow &row, std::ostream *os) { *os << row.control; }

class MainWindowNames : public testing::TestWithParam<NameRow> {};

TEST_P(MainWindowNames, ControlIsNamedByItsCaption)
{
    Form1 form;
    EXPECT_EQ(accessibleText(child(&form, GetParam().control), QAccessible::Name), GetParam().name);
}

// The generator makes the control's name the test's suffix. googletest accepts only letters,
// digits and underscores there, and no duplicates, so a control can be listed once only.
INSTANTIATE_TEST_SUITE_P(
    Controls, MainWindowNames,
    testing::Values(NameRow{"txtLength", "Average Length"}, NameRow{"txtWidth", "Average Width"},
                    NameRow{"txtHeight", "Average Height"},
                    NameRow{"txtTempInside", "Room Temperature Desired"},
                    NameRow{"txtTempOutside", "Maximum Outside Air Temperature"},
                    NameRow{"optPilothouse", "Pilothouse"}, NameRow{"optLowerDeck", "Lower Deck Area"},
                    NameRow{"cmdCalcLoad", "Calculate Cooling Load"}, NameRow{"cmdReset", "Reset"},
                    NameRow{"cmdAbout", "About"}, NameRow{"cmdExit", "Exit"}, NameRow{"cmdHelp", "Help"}),
    [](const auto &info) { return std::string(info.param.control); });

// The expected figure relies on the window opening with 35 outside and 22 inside, which makes the
// ratio 1: one cubic metre is 35.3145 cubic feet, times 20 for the galley is 706.29, floored to
// 706. The number is expected as the name and its unit as the description.
TEST(Accessibility, ResultIsReadAsTheFigureWithItsMeaning)
{
    Form1 form;
    showActive(&form);
    for (const char *name : {"txtLength", "txtWidth", "txtHeight"})
        child<QLineEdit>(&form, name)->setText("1");
    click(child(&form, "optGalley"));
    click(child(&form, "cmdCalcLoad"));

    QWidget *result = child(&form, "lblLoad");
    EXPECT_EQ(accessibleText(result, QAccessible::Name), "706");
    EXPECT_EQ(accessibleText(result, QAccessible::Description), "Required Capacity in BTU/H");
}

TEST(Accessibility, HelpAndAboutTextsAreRead)
{
    OmbrixHelp help;
    for (QLabel *label : help.findChildren<QLabel *>())
        EXPECT_EQ(accessibleText(label, QAccessible::Name), label->text()) << qPrintable(label->objectName());

    Form2 about;
    EXPECT_EQ(accessibleText(child(&about, "Label2"), QAccessible::Name), "email:  sales@kestrova.example");
    EXPECT_TRUE(accessibleText(child(&about, "Label1"), QAccessible::Name).startsWith("Kestrova Cooling"));
    EXPECT_EQ(accessibleText(child(&about, "Picture1"), QAccessible::Name), "Kestrova logo");
    // The main window's control of the same object name is read as "Exit", so the two windows need
    // separate expectations.
    EXPECT_EQ(accessibleText(child(&about, "cmdExit"), QAccessible::Name), "Close");
}

} // namespace
