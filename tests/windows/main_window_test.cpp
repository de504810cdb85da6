/*
 * Checks the main window from outside, as its user meets it. One half compares each control's
 * place, caption, font and colours with design tables kept in twips; the other half clicks and
 * types into a shown form and reads the result label, its colour, the chosen room and the focus.
 * The design rows share a single form that is never changed, while the behaviour tests get a
 * fresh, active form each, because keystrokes and focus depend on an active window. Controls are
 * found by object name, so renaming one in the window breaks its rows here.
 */
#include "calc/calc_sheet.h"
#include "calc/sheet_fields.h"
#include "windows/look/design.h"
#include "windows/main_window.h"
#include "windows/look/program_fonts.h"
#include "window_testing.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <ostream>

namespace {

using namespace testing_windows;

// Default is the regular face at 8.25 points; the other two are bold, with the size in the name
// (825 is 8.25 points, 975 is 9.75).
enum class Face { Default, Bold825, Bold975 };

// The position is relative to the parent named here, as QWidget::geometry() reports it. The parent
// can't be told from the picture: txtLength lies within the area of Frame2, yet belongs to Form1,
// so its top of 840 counts from the form's edge.
struct ControlRow {
    const char *name;
    const char *parent;
    int left, top, width, height; // twips
    const char *caption;          // nullptr for controls bound to the calculation
    Face face;
    // An empty optional leaves the colour unchecked. That differs from a stated black: Label1's
    // 0x00000000 is compared.
    std::optional<calc::Colour> back;
    std::optional<calc::Colour> fore;
};

// Googletest finds this through the row's namespace and prints the name on a failure; without it
// the row would appear as raw bytes.
void PrintTo(const ControlRow &row, std::ostream *os) { *os << row.name; }

// Blue sits in the high byte of the three and red in the low one, the reverse of the usual RRGGBB
// notation.
constexpr calc::Colour kBlue = 0x00FF0000;

// Each row becomes a test of its own, named after the control, so names must be unique and made of
// letters, digits and underscores. In the Frame1 caption the escape takes exactly four hex digits,
// so the C after it is a letter of the text.
const ControlRow kMainWindowDesign[] = {
    {"Frame2", "Form1", 0, 120, 6495, 1695, "Room Dimensions", Face::Bold975, {}, {}},
    {"lblAverageLength", "Frame2", 240, 480, 1455, 255, "Average Length", Face::Bold825, {}, {}},
    {"lblAverageWidth", "Frame2", 2520, 480, 1455, 255, "Average Width", Face::Bold825, {}, {}},
    {"lblAverageHeight", "Frame2", 4800, 480, 1455, 255, "Average Height", Face::Bold825, {}, {}},
    {"lblDimFeet", "Frame2", 1920, 1320, 2655, 255, "All Dimensions in Meters", Face::Bold975, {}, {}},
    {"txtLength", "Form1", 240, 840, 1455, 375, nullptr, Face::Bold975, {}, {}},
    {"txtWidth", "Form1", 2520, 840, 1455, 375, nullptr, Face::Bold975, {}, {}},
    {"txtHeight", "Form1", 4800, 840, 1455, 375, nullptr, Face::Bold975, {}, {}},
    {"Frame3", "Form1", 480, 2160, 1935, 1695, "Room Type", Face::Bold975, {}, {}},
    {"optPilothouse", "Frame3", 120, 360, 1215, 255, "Pilothouse", Face::Default, {}, {}},
    {"optGalley", "Frame3", 120, 600, 975, 255, "Galley", Face::Default, {}, {}},
    {"optUpperDeck", "Frame3", 120, 840, 1695, 255, "Upper Deck Area", Face::Default, {}, {}},
    {"optMidDeck", "Frame3", 120, 1080, 1575, 255, "Mid-Deck Area", Face::Default, {}, {}},
    {"optLowerDeck", "Frame3", 120, 1320, 1575, 255, "Lower Deck Area", Face::Default, {}, {}},
    {"Frame1", "Form1", 3000, 2160, 3015, 1695, "Air Temperatures \u00B0C", Face::Bold975, {}, {}},
    {"txtTempInside", "Frame1", 240, 480, 975, 375, nullptr, Face::Bold975, 0x00FFFF80, {}},
    {"Label2", "Frame1", 1440, 480, 1455, 375, "Room Temperature Desired", Face::Default, {}, {}},
    {"txtTempOutside", "Frame1", 240, 1080, 975, 375, nullptr, Face::Bold975, 0x008080FF, {}},
    {"Label3", "Frame1", 1440, 1080, 1455, 375, "Maximum Outside Air Temperature", Face::Default, {}, {}},
    {"cmdCalcLoad", "Form1", 2280, 4200, 2055, 615, "Calculate Cooling Load", Face::Bold975, 0x0080FF80, {}},
    {"Label4", "Form1", 1680, 5160, 3255, 255, "Required Capacity in BTU/H", Face::Bold975, {}, kBlue},
    {"lblLoad", "Form1", 2520, 5520, 1575, 375, nullptr, Face::Bold975, {}, {}},
    {"cmdReset", "Form1", 2520, 6360, 1575, 495, "Reset", Face::Bold975, {}, {}},
    {"cmdAbout", "Form1", 120, 7080, 1575, 495, "About", Face::Bold975, {}, {}},
    {"cmdExit", "Form1", 2520, 7080, 1575, 495, "Exit", Face::Bold975, {}, {}},
    {"cmdHelp", "Form1", 4800, 7080, 1575, 495, "Help", Face::Bold975, {}, {}},
    {"Label1", "Form1", 0, 7800, 6495, 495,
     "This is an estimate only. Please consult with the Kestrova Sales Department before "
     "purchasing any equipment based upon this estimate.",
     Face::Default, {}, 0x00000000},
};

// Title and text have no common base in Qt, hence the three casts. The radio and push buttons
// share the last one. A widget of another kind gives an empty string, so a row that expects a
// caption there fails instead of crashing.
QString captionOf(const QWidget *widget)
{
    if (auto box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    if (auto label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// The form is built once for the whole table, which is sound as long as the rows only read it. It
// is never shown: geometry, fonts and palette can be read without that.
class MainWindowDesign : public testing::TestWithParam<ControlRow> {
protected:
    static void SetUpTestSuite() { form = new Form1; }
    static void TearDownTestSuite() { delete form; }
    // Static because the suite's set-up and tear-down run outside any test object.
    static inline Form1 *form = nullptr;
};

TEST_P(MainWindowDesign, ControlMatchesDesign)
{
    const ControlRow &row = GetParam();
    const QWidget *control = child(form, row.name);
    // Stops this row here, since the checks below dereference the control.
    ASSERT_NE(control, nullptr);

    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.parent));
    EXPECT_EQ(control->geometry(), QRect(px(row.left), px(row.top), px(row.width), px(row.height)));
    if (row.caption) {
        EXPECT_EQ(captionOf(control), QString::fromUtf8(row.caption));
    }

    const QFont font = control->font();
    // The two 8.25-point faces share the first value. Bold825 is thus told from Default by the
    // weight, and from Bold975 by the size.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), row.face == Face::Bold825 || row.face == Face::Default ? 8.25 : 9.75);
    EXPECT_EQ(font.bold(), row.face != Face::Default);
    // QFontInfo reports the font really in use, where QFont would just repeat what was asked for.
    // A silent fallback to a system font therefore fails here.
    EXPECT_EQ(QFontInfo(font).family(), row.face == Face::Default ? program_fonts::kRegular : program_fonts::kBold);

    if (row.back) {
        // The colour is converted back to the design's byte order, so that the table can hold the
        // design's own numbers.
        EXPECT_EQ(design::toColour(design::backColour(control)), *row.back);
    }
    if (row.fore) {
        EXPECT_EQ(design::toColour(control->palette().color(QPalette::WindowText)), *row.fore);
    }
}

// Without this generator the tests would be numbered by their place in the table, and inserting a
// row would rename those after it.
INSTANTIATE_TEST_SUITE_P(EveryControl, MainWindowDesign, testing::ValuesIn(kMainWindowDesign),
                         [](const auto &info) { return std::string(info.param.name); });

// The two end points of a line, in the form's coordinates.
struct LineRow {
    const char *name;
    int x1, y1, x2, y2; // twips
};

// A plain test that builds its own form. The parameterised rows run under the prefix
// EveryControl/, so the shared suite name doesn't mix the two.
TEST(MainWindowDesign, FourBlueLinesTwoPixelsWideCloseTheResultBox)
{
    const LineRow lines[] = {{"Line1", 1680, 5040, 4920, 5040},
                             {"Line2", 1680, 5040, 1680, 6120},
                             {"Line3", 4920, 5040, 4920, 6120},
                             {"Line4", 1680, 6120, 4920, 6120}};
    Form1 form;
    for (const LineRow &line : lines) {
        // Names the line in each failure of this round, as the checks themselves show only
        // numbers.
        SCOPED_TRACE(line.name);
        const QWidget *widget = child(&form, line.name);
        ASSERT_NE(widget, nullptr);
        // Two pixels centred on the line, running past each end by one so the corners close.
        EXPECT_EQ(widget->geometry(), QRect(px(line.x1) - 1, px(line.y1) - 1, px(line.x2 - line.x1) + 2,
                                            px(line.y2 - line.y1) + 2));
        EXPECT_EQ(design::toColour(design::backColour(widget)), kBlue);
        // A child widget doesn't paint its palette's background by itself, so the right colour
        // alone would leave the line invisible.
        EXPECT_TRUE(widget->autoFillBackground());
    }
}

TEST(MainWindowDesign, FixedClientAreaCaptionAndNoDefaultButton)
{
    Form1 form;
    // The form must be on the screen first: windowHandle() below is null until the native window
    // exists.
    showActive(&form);
    EXPECT_EQ(form.windowTitle(), "Kestrova Cooling Load Tallwick  Metric");
    EXPECT_EQ(form.size(), QSize(435, 556));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the user must not resize it";
    // At any screen scale the window is the design's size in device-independent
    // pixels, and so exactly that many times larger on the screen.
    const qreal scale = form.windowHandle()->devicePixelRatio();
    // The grabbed picture is measured in screen pixels: at a ratio of 2 it must be 870 by 1112.
    EXPECT_EQ(form.grab().size(), QSize(435, 556) * scale);
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        // Either property would let the Enter key press a button that the user didn't choose.
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << qPrintable(button->objectName());
        // Qt reads an ampersand in a button's text as the mark of a shortcut key.
        EXPECT_FALSE(button->text().contains('&'));
    }
}

// The form is a member, so each test starts from the opening state and nothing typed or chosen
// carries over to the next.
class MainWindow : public testing::Test {
protected:
    // Activation matters: QApplication::focusWidget(), which many tests send keys to, is null
    // while no window of the program is active.
    void SetUp() override { showActive(&form); }

    QLineEdit *entry(const char *name) { return child<QLineEdit>(&form, name); }
    QRadioButton *option(const char *name) { return child<QRadioButton>(&form, name); }
    QLabel *result() { return child<QLabel>(&form, "lblLoad"); }
    calc::Colour resultColour() { return design::toColour(design::backColour(result())); }

    // Replaces the entry's content through real keystrokes. Selecting first is what makes it a
    // replacement: with "35" in the entry, typing "40" would otherwise add to it. An empty text
    // sends no keys and so leaves the old content.
    void type(const char *name, const QString &text)
    {
        QLineEdit *target = entry(name);
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, text);
    }

    void typeDimensions(const QString &length, const QString &width, const QString &height)
    {
        type("txtLength", length);
        type("txtWidth", width);
        type("txtHeight", height);
    }

    void calculate() { click(child(&form, "cmdCalcLoad")); }

    // Counts over the sheet's own table of rooms, so a room added there is included. In a working
    // exclusive group the answer is 0 or 1; the count, unlike a look at one option, also reveals a
    // second one left checked.
    int chosenRooms()
    {
        return int(std::count_if(sheet_fields::kRooms.begin(), sheet_fields::kRooms.end(),
                                 [this](const sheet_fields::Room &room) { return option(room.control)->isChecked(); }));
    }

    Form1 form;
};

// The window binds the sheet's fields to its form's controls by name: each
// names an entry or the result label, or an option for a room type.
TEST_F(MainWindow, EveryFieldOfTheSheetHasItsControl)
{
    // findChild is called directly so that a missing control is reported under its field's name
    // and the loop goes on to the rest.
    for (const sheet_fields::TextField &text : sheet_fields::kTexts) {
        const QString name = QLatin1String(text.control);
        EXPECT_TRUE(form.findChild<QLineEdit *>(name) || form.findChild<QLabel *>(name)) << text.control;
    }
    for (const sheet_fields::Room &room : sheet_fields::kRooms)
        EXPECT_NE(form.findChild<QRadioButton *>(QLatin1String(room.control)), nullptr) << room.control;
}

// The dimensions open truly empty, while Reset later leaves a single space in them; the two states
// are kept apart on purpose in these tests. The last check ties the controls to the data: the
// form's sheet must equal a default-built one.
TEST_F(MainWindow, OpensWithStartingValuesAndFocusInLength)
{
    EXPECT_EQ(QApplication::focusWidget(), entry("txtLength"));
    EXPECT_EQ(entry("txtLength")->text(), "");
    EXPECT_EQ(entry("txtWidth")->text(), "");
    EXPECT_EQ(entry("txtHeight")->text(), "");
    EXPECT_EQ(entry("txtTempOutside")->text(), "35");
    EXPECT_EQ(entry("txtTempInside")->text(), "22");
    EXPECT_EQ(result()->text(), "");
    EXPECT_EQ(resultColour(), calc::kWhite);
    EXPECT_EQ(chosenRooms(), 0);
    EXPECT_EQ(form.sheet(), calc::CalcSheet{});
}

// The temperatures are left at their starting 35 and 22, so 706 stands for a 1 by 1 by 1 galley at
// those values. Later tests reuse it as the known good figure.
TEST_F(MainWindow, CubicMetreOfGalleyGives706OnYellow)
{
    typeDimensions("1", "1", "1");
    click(option("optGalley"));
    calculate();

    EXPECT_EQ(result()->text(), "706");
    EXPECT_EQ(resultColour(), calc::kYellow);
    EXPECT_TRUE(option("optGalley")->isChecked());
    EXPECT_EQ(entry("txtLength")->text(), "1");
}

// Untouched, empty dimensions count as zero and give a normal result on yellow, not an error.
TEST_F(MainWindow, CalculateStraightAfterOpeningGivesZeroOnYellow)
{
    click(option("optPilothouse"));
    calculate();
    EXPECT_EQ(result()->text(), "0");
    EXPECT_EQ(resultColour(), calc::kYellow);
}

TEST_F(MainWindow, RoomTypesAreOneExclusiveGroup)
{
    click(option("optPilothouse"));
    click(option("optMidDeck"));
    EXPECT_EQ(chosenRooms(), 1);
    EXPECT_TRUE(option("optMidDeck")->isChecked());
}

// Both temperatures are moved off their starting values first; otherwise finding 35 and 22 at the
// end would prove nothing.
TEST_F(MainWindow, CalculateThenResetRestoresStartingValuesWithBlanks)
{
    typeDimensions("4", "5", "2");
    type("txtTempOutside", "40");
    type("txtTempInside", "18");
    click(option("optUpperDeck"));
    calculate();
    // Makes sure there is a result to clear, so that the white below can be credited to Reset.
    ASSERT_EQ(resultColour(), calc::kYellow);

    click(child(&form, "cmdReset"));

    EXPECT_EQ(result()->text(), " ");
    EXPECT_EQ(resultColour(), calc::kWhite);
    EXPECT_EQ(entry("txtLength")->text(), " ");
    EXPECT_EQ(entry("txtWidth")->text(), " ");
    EXPECT_EQ(entry("txtHeight")->text(), " ");
    EXPECT_EQ(entry("txtTempOutside")->text(), "35");
    EXPECT_EQ(entry("txtTempInside")->text(), "22");
    EXPECT_EQ(chosenRooms(), 0) << "a checked auto-exclusive option must still clear";

    // The group still works as one after the reset.
    click(option("optGalley"));
    // A second choice must push out the first, which shows that clearing the group left it
    // exclusive.
    click(option("optLowerDeck"));
    EXPECT_EQ(chosenRooms(), 1);
}

// The result belongs to the moment Calculate was pressed: a new room, length or temperature
// neither recomputes it nor takes away its yellow.
TEST_F(MainWindow, ChangesAfterCalculateLeaveTheResultAlone)
{
    typeDimensions("1", "1", "1");
    click(option("optGalley"));
    calculate();
    ASSERT_EQ(result()->text(), "706");

    click(option("optPilothouse"));
    type("txtLength", "9");
    type("txtTempOutside", "50");

    EXPECT_EQ(result()->text(), "706");
    EXPECT_EQ(resultColour(), calc::kYellow);
}

TEST_F(MainWindow, OverflowShowsWordAndNextCalculateWorks)
{
    // The product would be 1E900, far above the largest double of about 1.8E308; two of the
    // factors already pass it.
    typeDimensions("1E300", "1E300", "1E300");
    click(option("optGalley"));
    calculate();
    EXPECT_EQ(result()->text(), "Overflow");
    EXPECT_EQ(entry("txtLength")->text(), "1E300");

    // The room isn't chosen again: galley is still checked after the overflow, which is why 706
    // comes back.
    typeDimensions("1", "1", "1");
    calculate();
    EXPECT_EQ(result()->text(), "706");
}

// Presses Tab count times and returns the name of the control reached after each press. The
// starting control isn't in the list. Each press goes to whatever has the focus by then, so some
// widget must hold it on entry.
QStringList tabStops(int count)
{
    QStringList visited;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    return visited;
}

// The room types are one stop, as an exclusive group is: Tab enters it at
// the chosen option, or at the first when none is chosen, and leaves it next.
TEST_F(MainWindow, TabVisitsControlsInDesignedOrder)
{
    // The walk starts in txtLength, where the form opens, and its eleventh press returns there,
    // which proves that the order is a closed ring.
    const QStringList expected{"txtWidth",    "txtHeight", "optPilothouse", "txtTempInside",
                               "txtTempOutside", "cmdCalcLoad", "cmdReset", "cmdAbout",
                               "cmdExit",     "cmdHelp",   "txtLength"};
    EXPECT_EQ(tabStops(int(expected.size())), expected);
}

TEST_F(MainWindow, TabEntersRoomGroupAtChosenOption)
{
    click(option("optMidDeck"));
    // Puts the start back to the first entry, so the four presses are counted from there whatever
    // the click did to the focus.
    entry("txtLength")->setFocus();
    EXPECT_EQ(tabStops(4), (QStringList{"txtWidth", "txtHeight", "optMidDeck", "txtTempInside"}));
}

// The arrow keys in the room group move and choose, as in a Windows dialog,
// whether or not an option was chosen before.
struct ArrowRow {
    // Becomes the last part of the test's name.
    const char *rowName;
    const char *chosenBefore; // nullptr: none
    // May differ from the option chosen before. The move counts from the focus: with optPilothouse
    // chosen and optMidDeck focused, Down leads to optLowerDeck and not to optGalley.
    const char *focused;
    Qt::Key key;
    // Expected to hold both the focus and the check mark.
    const char *chosenAfter;
};

void PrintTo(const ArrowRow &row, std::ostream *os) { *os << row.rowName; }

// MainWindow already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class RoomGroupArrows : public MainWindow, public testing::WithParamInterface<ArrowRow> {};

TEST_P(RoomGroupArrows, MoveTheFocusAndChoose)
{
    const ArrowRow &row = GetParam();
    if (row.chosenBefore)
        click(option(row.chosenBefore));
    // Comes after the click, because it decides where the key will start from.
    option(row.focused)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), row.key);

    EXPECT_EQ(QApplication::focusWidget(), option(row.chosenAfter));
    EXPECT_TRUE(option(row.chosenAfter)->isChecked());
    EXPECT_EQ(chosenRooms(), 1);
}

// The options run Pilothouse, Galley, Upper Deck, Mid-Deck, Lower Deck. Down and Right go forward,
// Up and Left back, and the rows at both ends check that the walk wraps.
INSTANTIATE_TEST_SUITE_P(
    Keys, RoomGroupArrows,
    testing::Values(
        ArrowRow{"DownFromUnchosenPilothouse", nullptr, "optPilothouse", Qt::Key_Down, "optGalley"},
        ArrowRow{"RightFromUnchosenPilothouse", nullptr, "optPilothouse", Qt::Key_Right, "optGalley"},
        ArrowRow{"UpFromChosenGalley", "optGalley", "optGalley", Qt::Key_Up, "optPilothouse"},
        ArrowRow{"LeftFromChosenMidDeck", "optMidDeck", "optMidDeck", Qt::Key_Left, "optUpperDeck"},
        ArrowRow{"DownFromUnchosenOptionBesideAChosenOne", "optPilothouse", "optMidDeck", Qt::Key_Down,
                 "optLowerDeck"},
        ArrowRow{"UpFromFirstWrapsToLast", nullptr, "optPilothouse", Qt::Key_Up, "optLowerDeck"},
        ArrowRow{"DownFromLastWrapsToFirst", "optLowerDeck", "optLowerDeck", Qt::Key_Down, "optPilothouse"}),
    [](const auto &info) { return std::string(info.param.rowName); });

TEST_F(MainWindow, SpaceChoosesTheFocusedOption)
{
    tabStops(3);
    // Three Tabs from txtLength pass the width and height and end here. If they don't, the test
    // stops before Space reaches another control.
    ASSERT_EQ(QApplication::focusWidget(), option("optPilothouse"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(option("optPilothouse")->isChecked());
}

// A keyboard user's whole way to a figure, and Reset after it.
TEST_F(MainWindow, KeyboardAloneCalculatesAndResetChoosesNothing)
{
    // Each round fills an entry and moves on, so the third Tab lands on optPilothouse, with no
    // room chosen yet.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(QApplication::focusWidget(), "1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Moves to galley and chooses it, which makes the input the same as in the test by mouse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The three stops are the inside temperature, the outside temperature and the Calculate
    // button.
    EXPECT_EQ(tabStops(3).last(), "cmdCalcLoad");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(result()->text(), "706");

    click(child(&form, "cmdReset"));
    EXPECT_EQ(chosenRooms(), 0);
    option("optPilothouse")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(option("optGalley")->isChecked());
    EXPECT_EQ(chosenRooms(), 1);
}

TEST_F(MainWindow, ExitEndsTheEventLoop)
{
    // Queued so that the click happens once exec() is running; a request to quit made before that
    // would have no effect on it.
    QTimer::singleShot(0, &form, [this] { click(child(&form, "cmdExit")); });
    // The code 99 makes a timeout fail the check for 0 below, instead of passing for a normal
    // exit.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); }); // guard against a hang
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainWindow, ClosingThroughTheFrameEndsTheEventLoop)
{
    // Goes through the window's close event, a different way out from the Exit button, and must
    // end the loop with the same code.
    QTimer::singleShot(0, &form, [this] { form.close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
