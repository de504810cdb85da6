/*
 * Opens the Help and About windows through the main window's buttons and checks their design,
 * their lifetimes and their effect on the program's end. The two differ in what Close does: it
 * destroys Help, so that the next click builds a new window, but it just hides About, so that the
 * same object returns. Tests of this send the deferred deletions themselves before they look,
 * since no event loop is running at that point. The windows are found among the application's
 * top-level widgets, and their controls by object name.
 */
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/look/program_fonts.h"
#include "window_testing.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

namespace {

using namespace testing_windows;

// There is no parent field, as each control listed must be a direct child of its window. The main
// window's tests have a different struct of this name; the unnamed namespaces keep the two apart.
struct ControlRow {
    const char *name;
    int left, top, width, height; // twips
    // nullptr skips the comparison, as for About's title label, whose text is tested separately,
    // and for the picture.
    const char *caption;
    const char *face; // family as designed, points, bold
};


// In the order of the labels in the help design below, which refers to them by index. Spaces count
// in the comparison, including the two that end the first instruction.
const char *const kHelpTexts[] = {
    "Instructions for Program Use",
    "1. Enter measurements for the average length, width and height of the area you want to cool.  ",
    "2. Select the area under Room Type that is closest to the area you are going to be cooling",
    "3. Verify that the Outside and Inside Air Temperatures are valid for your application. Either "
    "setting can be altered up or down.",
    "4. Press the \"Calculate Cooling Load\" button. The cooling load, in BTU/H, for the area will "
    "appear. At this point you can change any of the parameters and then press the \"Calculate "
    "Cooling Load\" again. To erase all of the existing entries press the \"Reset\" button. It will "
    "return you to the program as you originally loaded it",
};

// The boxes may overlap: Label2 reaches from 600 down to 1455, while Label3 begins at 1080. The
// heights are the design's and not the space the text needs.
const ControlRow kHelpDesign[] = {
    {"Label1", 120, 120, 4455, 255, kHelpTexts[0], "Arial, 9.75, bold"},
    {"Label2", 120, 600, 4455, 855, kHelpTexts[1], "MS Sans Serif, 8.25"},
    {"Label3", 120, 1080, 4455, 495, kHelpTexts[2], "MS Sans Serif, 8.25"},
    {"Label4", 120, 1560, 4455, 495, kHelpTexts[3], "MS Sans Serif, 8.25"},
    {"Label5", 120, 2040, 4455, 1215, kHelpTexts[4], "MS Sans Serif, 8.25"},
    {"cmdExit", 1680, 3480, 1335, 615, "Close", "MS Sans Serif, 9.75, bold"},
};

const ControlRow kAboutDesign[] = {
    {"Label1", 600, 120, 3735, 735, nullptr, "MS Sans Serif, 8.25"},
    {"Label2", 600, 960, 3855, 255, "email:  sales@kestrova.example", "MS Sans Serif, 9.75, bold"},
    {"Picture1", 360, 1680, 4575, 2055, nullptr, "MS Sans Serif, 8.25"},
    {"cmdExit", 1800, 4080, 1575, 615, "Close", "MS Sans Serif, 9.75, bold"},
};

// Whatever isn't a label is taken for a button without a check, so a row with a caption must name
// one or the other.
QString captionOf(const QWidget *widget)
{
    if (auto label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return qobject_cast<const QAbstractButton *>(widget)->text();
}

// Compares one control with its row. A missing control ends just this call, because ASSERT returns
// from the function it stands in; the caller's loop goes on to the next row, and the trace tells
// which row failed.
void expectDesign(const QWidget *window, const ControlRow &row)
{
    SCOPED_TRACE(row.name);
    const QWidget *control = child(window, row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), window);
    EXPECT_EQ(control->geometry(), QRect(px(row.left), px(row.top), px(row.width), px(row.height)));
    if (row.caption) {
        EXPECT_EQ(captionOf(control), QString::fromUtf8(row.caption));
    }
    // Gives two or three parts: "Arial, 9.75, bold" splits into three and so means bold, "MS Sans
    // Serif, 8.25" into two and so means regular.
    const QStringList face = QString::fromLatin1(row.face).split(", ");
    const QFont font = control->font();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), face[1].toDouble());
    EXPECT_EQ(font.bold(), face.size() > 2);
    // The designed family is mapped to one of the program's own faces. Arial leads to the heading
    // face whatever its weight; any other name is decided by the weight.
    const char *own = face[0] == "Arial" ? program_fonts::kHeading : font.bold() ? program_fonts::kBold
                                                                           : program_fonts::kRegular;
    EXPECT_EQ(QFontInfo(font).family(), own);
}

// Starts with just the main window shown. The tests open the others by clicking, as a user would.
class SecondaryWindows : public testing::Test {
protected:
    void SetUp() override { showActive(&form); }

    // Finds the one window of type T, hidden ones included, since Qt lists those among the
    // top-level widgets too. The result is null when there is none. A second match is recorded as
    // a failure but doesn't stop the search, which then returns the last one found.
    template <typename T>
    T *only()
    {
        T *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto window = qobject_cast<T *>(w)) {
                EXPECT_EQ(found, nullptr) << "more than one " << T::staticMetaObject.className();
                found = window;
            }
        }
        return found;
    }

    // deleteLater() merely posts an event, and outside a running event loop that event can stay
    // pending. Sending it here, for all receivers, makes the destruction happen at a known point.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Form1 form;
};

TEST_F(SecondaryWindows, HelpMatchesItsDesign)
{
    click(child(&form, "cmdHelp"));
    OmbrixHelp *help = only<OmbrixHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Help");
    EXPECT_EQ(help->size(), QSize(px(4680), px(4260)));
    for (const ControlRow &row : kHelpDesign)
        expectDesign(help, row);
    // Asks the window and not the application, so the answer doesn't depend on which window is
    // active.
    EXPECT_EQ(help->focusWidget(), child(help, "cmdExit"));
}

TEST_F(SecondaryWindows, AboutMatchesItsDesign)
{
    click(child(&form, "cmdAbout"));
    Form2 *about = only<Form2>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About Kestrova Cooling Load Tallwick");
    EXPECT_EQ(about->size(), QSize(px(5205), px(4920)));
    for (const ControlRow &row : kAboutDesign)
        expectDesign(about, row);
    EXPECT_EQ(about->focusWidget(), child(about, "cmdExit"));
    const QString title = child<QLabel>(about, "Label1")->text();
    // The space at the end is part of the check: the version must be followed by more text.
    EXPECT_TRUE(title.startsWith("Kestrova Cooling Load Tallwick Program ver M1.0 ")) << qPrintable(title);
    EXPECT_TRUE(title.contains("Kestrova")) << "the attribution names the maker";
}

// The minimum and maximum sizes must differ, or the user couldn't resize the window. Growing it by
// 120 by 90 must then leave the Close button exactly where it was, which a layout would not do.
TEST_F(SecondaryWindows, SizableWithContentsThatStayPut)
{
    click(child(&form, "cmdHelp"));
    click(child(&form, "cmdAbout"));
    for (QWidget *window : {static_cast<QWidget *>(only<OmbrixHelp>()), static_cast<QWidget *>(only<Form2>())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_NE(window->minimumSize(), window->maximumSize());
        QWidget *close = child(window, "cmdExit");
        const QRect before = close->geometry();
        window->resize(window->size() + QSize(120, 90));
        EXPECT_EQ(close->geometry(), before);
    }
}

TEST_F(SecondaryWindows, HelpTwiceGivesOneWindow)
{
    click(child(&form, "cmdHelp"));
    click(child(&form, "cmdHelp"));
    EXPECT_EQ(existingWindows<OmbrixHelp>(), 1);
    // Together with the count above, this shows that the second click neither built another window
    // nor hid the first.
    EXPECT_EQ(visibleWindows<OmbrixHelp>(), 1);
}

TEST_F(SecondaryWindows, HelpCloseDestroysAndNextHelpBuildsAFreshOne)
{
    click(child(&form, "cmdHelp"));
    // A QPointer turns null when its object is destroyed, so it can be asked about the window
    // after Close.
    QPointer<OmbrixHelp> first = only<OmbrixHelp>();
    ASSERT_TRUE(first);

    click(child(first, "cmdExit"));
    processDeletes();
    EXPECT_TRUE(first.isNull()) << "Close must destroy the help window";
    EXPECT_EQ(existingWindows<OmbrixHelp>(), 0);

    click(child(&form, "cmdHelp"));
    OmbrixHelp *second = only<OmbrixHelp>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // The new window must match the whole design again, not merely appear.
    for (const ControlRow &row : kHelpDesign)
        expectDesign(second, row);
}

TEST_F(SecondaryWindows, AboutTwiceGivesOneWindow)
{
    click(child(&form, "cmdAbout"));
    click(child(&form, "cmdAbout"));
    EXPECT_EQ(existingWindows<Form2>(), 1);
}

TEST_F(SecondaryWindows, AboutCloseOnlyHidesAndNextAboutShowsTheSameWindow)
{
    click(child(&form, "cmdAbout"));
    Form2 *first = only<Form2>();
    ASSERT_NE(first, nullptr);
    // The guarded pointer tells whether the window survived; the plain one beside it is kept to
    // compare identity later.
    const QPointer<Form2> watch = first;

    click(child(first, "cmdExit"));
    // Gives a pending deletion its chance to run. Without this, a window about to be destroyed
    // would still look merely hidden.
    processDeletes();
    // Must come before first is used again, as it would dangle if the window had gone.
    ASSERT_TRUE(watch);
    EXPECT_FALSE(first->isVisible());

    click(child(&form, "cmdAbout"));
    EXPECT_EQ(only<Form2>(), first);
    EXPECT_TRUE(first->isVisible());
}

// Uses the same input as the 706 test of the main window, but with both other windows open, so
// neither may block the form or change its figure.
TEST_F(SecondaryWindows, MainWindowKeepsWorkingBesideThem)
{
    click(child(&form, "cmdHelp"));
    click(child(&form, "cmdAbout"));
    for (const char *name : {"txtLength", "txtWidth", "txtHeight"}) {
        auto entry = child<QLineEdit>(&form, name);
        entry->setFocus();
        QTest::keyClicks(entry, "1");
    }
    click(child(&form, "optGalley"));
    click(child(&form, "cmdCalcLoad"));
    EXPECT_EQ(child<QLabel>(&form, "lblLoad")->text(), "706");
    EXPECT_TRUE(only<OmbrixHelp>()->isVisible());
}

TEST_F(SecondaryWindows, ExitWithHelpOpenAndAboutHiddenEndsTheProgram)
{
    click(child(&form, "cmdHelp"));
    click(child(&form, "cmdAbout"));
    // Leaves About existing but hidden and Help visible; neither state may keep the event loop
    // alive.
    click(child(only<Form2>(), "cmdExit"));
    QTimer::singleShot(0, &form, [this] { click(child(&form, "cmdExit")); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

// Works without the fixture because the main window has to die in the middle of the test.
TEST(SecondaryWindowLifetime, HelpAndAboutEndWithTheMainWindow)
{
    auto form = std::make_unique<Form1>();
    form->show();
    click(child(form.get(), "cmdHelp"));
    click(child(form.get(), "cmdAbout"));
    ASSERT_EQ(existingWindows<OmbrixHelp>() + existingWindows<Form2>(), 2);
    form.reset();
    // Counted straight after the reset, with no deferred deletions sent in between, so both
    // windows must go together with the form.
    EXPECT_EQ(existingWindows<OmbrixHelp>() + existingWindows<Form2>(), 0);
}

TEST_F(SecondaryWindows, LogoIsDecodedAtItsSizeAndSharpOnScaledScreens)
{
    click(child(&form, "cmdAbout"));
    auto picture = child<QLabel>(only<Form2>(), "Picture1");
    ASSERT_NE(picture, nullptr);
    const QPixmap logo = picture->pixmap();
    ASSERT_FALSE(logo.isNull()) << "the JPEG did not decode";
    // The size on the page stays 300 by 131 at any scale; the pixmap's own pixel ratio accounts
    // for the difference from the count below.
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(300, 131));
    const qreal scale = only<Form2>()->devicePixelRatioF();
    // There are two sizes of picture: 300 by 131 pixels at scale 1, and 600 by 262 for any larger
    // scale, including 1.5.
    EXPECT_EQ(logo.size(), QSize(300, 131) * (scale > 1 ? 2 : 1)) << "one image pixel per screen pixel";
    EXPECT_EQ(picture->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    const QImage image = logo.toImage();
    // Compares a point a fifth of the way across at half height, (60, 65) at scale 1, with the top
    // left corner. An image of one colour would fail.
    EXPECT_NE(image.pixelColor(image.width() / 5, image.height() / 2), image.pixelColor(0, 0))
        << "the picture is blank";
}

TEST_F(SecondaryWindows, EveryWindowCarriesTheProgramIcon)
{
    click(child(&form, "cmdHelp"));
    click(child(&form, "cmdAbout"));
    for (QWidget *window : {static_cast<QWidget *>(&form), static_cast<QWidget *>(only<OmbrixHelp>()),
                            static_cast<QWidget *>(only<Form2>())}) {
        EXPECT_FALSE(window->windowIcon().isNull()) << qPrintable(window->objectName());
        // The lists are compared in order, so the sizes must come from smallest to largest with
        // none added.
        EXPECT_EQ(window->windowIcon().availableSizes(),
                  (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        EXPECT_FALSE(window->windowIcon().pixmap(32).isNull());
    }
}

} // namespace
