// The windows in High Contrast's system colours, and in the design's
// colours when it is off.
#include "calc/calc_sheet.h"
#include "windows/application.h"
#include "windows/look/colour_scheme.h"
#include "windows/look/design.h"
#include "windows/look/light_palette.h"
#include "window_testing.h"

#include <QLineEdit>

#include <optional>

namespace {

using namespace testing_windows;
using colour_scheme::Kind;
using colour_scheme::RoleColour;
using colour_scheme::Scheme;

const colour_scheme::SystemColours &kSystem = kHighContrastBlack;
const Scheme kHighContrast{true, kSystem};
const Scheme kDesigned{};

const QColor kCyan = design::toQColor(0x00FFFF80);
const QColor kGreen = design::toQColor(0x0080FF80);
const QColor kBlue = design::toQColor(0x00FF0000);
const QColor kYellow = design::toQColor(calc::kYellow);
const QColor kWhite = design::toQColor(calc::kWhite);

struct ControlRow {
    const char *rowName;
    Scheme scheme;
    Kind kind;
    QColor back, fore;
    QList<RoleColour> roles;
};

void PrintTo(const ControlRow &row, std::ostream *os) { *os << row.rowName; }

class ControlColours : public testing::TestWithParam<ControlRow> {};

TEST_P(ControlColours, FollowTheScheme)
{
    const ControlRow &row = GetParam();
    const QList<RoleColour> roles = colour_scheme::controlColours(row.scheme, row.kind, row.back, row.fore);
    ASSERT_EQ(roles.size(), row.roles.size());
    for (qsizetype i = 0; i < roles.size(); ++i) {
        EXPECT_EQ(roles[i].role, row.roles[i].role) << i;
        EXPECT_EQ(roles[i].colour.name(), row.roles[i].colour.name()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlColours,
    testing::Values(
        ControlRow{"DesignedEntryIsCyan", kDesigned, Kind::Entry, kCyan, {}, {{QPalette::Base, kCyan}}},
        ControlRow{"DesignedButtonIsGreen", kDesigned, Kind::Button, kGreen, {}, {{QPalette::Button, kGreen}}},
        ControlRow{"DesignedLineIsBlue", kDesigned, Kind::Line, kBlue, {}, {{QPalette::Window, kBlue}}},
        ControlRow{"DesignedCaptionIsBlue", kDesigned, Kind::Label, {}, kBlue, {{QPalette::WindowText, kBlue}}},
        ControlRow{"DesignedResultIsYellow", kDesigned, Kind::Label, kYellow, {}, {{QPalette::Window, kYellow}}},
        ControlRow{"UncolouredControlTakesTheApplications", kDesigned, Kind::Entry, {}, {}, {}},
        ControlRow{"HighContrastUncolouredControlTakesTheApplications", kHighContrast, Kind::Label, {}, {}, {}},
        ControlRow{"HighContrastEntryIsWindowPair", kHighContrast, Kind::Entry, kCyan, {},
                   {{QPalette::Base, kSystem.window}, {QPalette::Text, kSystem.windowText}}},
        ControlRow{"HighContrastButtonIsButtonPair", kHighContrast, Kind::Button, kGreen, {},
                   {{QPalette::Button, kSystem.buttonFace}, {QPalette::ButtonText, kSystem.buttonText}}},
        ControlRow{"HighContrastLineIsDrawnInTextColour", kHighContrast, Kind::Line, kBlue, {},
                   {{QPalette::Window, kSystem.windowText}}},
        ControlRow{"HighContrastCaptionIsWindowText", kHighContrast, Kind::Label, {}, kBlue,
                   {{QPalette::WindowText, kSystem.windowText}}},
        ControlRow{"HighContrastYellowResultIsHighlighted", kHighContrast, Kind::Label, kYellow, {},
                   {{QPalette::Window, kSystem.highlight}, {QPalette::WindowText, kSystem.highlightText}}},
        ControlRow{"HighContrastWhiteResultIsWindowPair", kHighContrast, Kind::Label, kWhite, {},
                   {{QPalette::Window, kSystem.window}, {QPalette::WindowText, kSystem.windowText}}}),
    [](const auto &info) { return std::string(info.param.rowName); });

TEST(ColourScheme, DesignedPaletteIsTheLightOne)
{
    const QPalette palette = colour_scheme::applicationPalette(kDesigned);
    const QPalette light = design::lightPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            EXPECT_EQ(palette.color(group, r), light.color(group, r)) << group << " " << role;
        }
    }
}

TEST(ColourScheme, HighContrastPaletteIsTheSystemPairs)
{
    const QPalette palette = colour_scheme::applicationPalette(kHighContrast);
    const std::pair<QPalette::ColorRole, QColor> pairs[] = {
        {QPalette::Window, kSystem.window},         {QPalette::WindowText, kSystem.windowText},
        {QPalette::Base, kSystem.window},           {QPalette::Text, kSystem.windowText},
        {QPalette::Button, kSystem.buttonFace},     {QPalette::ButtonText, kSystem.buttonText},
        {QPalette::Highlight, kSystem.highlight},   {QPalette::HighlightedText, kSystem.highlightText},
        {QPalette::Dark, kSystem.windowText},
    };
    for (const auto &[role, colour] : pairs) {
        EXPECT_EQ(palette.color(QPalette::Active, role).name(), colour.name()) << role;
        EXPECT_EQ(palette.color(QPalette::Inactive, role).name(), colour.name()) << role;
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        EXPECT_EQ(palette.color(QPalette::Disabled, role).name(), kSystem.grayText.name()) << role;
}

// Wine cannot turn High Contrast on: what it and Linux must show is that,
// with it off, the program keeps its design.
TEST(ColourScheme, SystemWithHighContrastOffKeepsTheDesign)
{
    EXPECT_FALSE(colour_scheme::fromSystem().highContrast);
    EXPECT_EQ(colour_scheme::active(), kDesigned);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), QColor(0xef, 0xef, 0xef).name());
}

// The main window drawn with High Contrast on, from the screen's pixels.
class HighContrastWindow : public testing::Test {
protected:
    void SetUp() override { application::showColourScheme(kHighContrast); }
    void TearDown() override { application::showColourScheme(colour_scheme::fromSystem()); }

    QColor pixel(QWidget *window, const char *name, QPoint inside)
    {
        const QImage image = window->grab().toImage();
        const QWidget *control = name ? child(window, name) : window;
        const QPoint at = control->mapTo(window, inside);
        return image.pixelColor((QPointF(at) * image.devicePixelRatio()).toPoint());
    }
};

TEST_F(HighContrastWindow, MainWindowIsDrawnInTheSystemColours)
{
    Form1 form;
    showActive(&form);
    calculateGalleyCube(&form);

    EXPECT_EQ(pixel(&form, nullptr, QPoint(2, form.height() - 3)).name(), kSystem.window.name()) << "window";
    EXPECT_EQ(pixel(&form, "txtTempInside", QPoint(5, 12)).name(), kSystem.window.name()) << "cyan entry";
    EXPECT_EQ(pixel(&form, "txtTempOutside", QPoint(5, 12)).name(), kSystem.window.name()) << "red entry";
    // Buttons are shaded from their face colour: the palette, not a pixel.
    EXPECT_EQ(child(&form, "cmdCalcLoad")->palette().color(QPalette::Button).name(), kSystem.buttonFace.name());
    EXPECT_EQ(pixel(&form, "Line1", QPoint(100, 1)).name(), kSystem.windowText.name()) << "blue line";
    EXPECT_EQ(pixel(&form, "lblLoad", QPoint(3, 12)).name(), kSystem.highlight.name()) << "yellow result";
    EXPECT_EQ(child(&form, "Label4")->palette().color(QPalette::WindowText).name(), kSystem.windowText.name());
    // What is shown changed; what the calculation wrote did not.
    EXPECT_EQ(form.sheet().lblLoadBackColour, calc::kYellow);
    EXPECT_EQ(form.sheet().lblLoadCaption, "706");

    click(child(&form, "cmdReset"));
    EXPECT_EQ(pixel(&form, "lblLoad", QPoint(3, 12)).name(), kSystem.window.name()) << "white result";
    EXPECT_EQ(form.sheet().lblLoadBackColour, calc::kWhite);
}

// Turned off while the program runs, every colour is the design's again,
// exactly as in a window that never saw High Contrast.
TEST_F(HighContrastWindow, TurnedOffShowsTheDesignAgain)
{
    Form1 form;
    showActive(&form);
    application::showColourScheme(kDesigned);
    QCoreApplication::processEvents(); // Qt posts the palette's change to open windows
    Form1 fresh;
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const QWidget *same = child(&fresh, qPrintable(control->objectName()));
        if (!same)
            continue;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto r = QPalette::ColorRole(role);
                EXPECT_EQ(control->palette().color(group, r).name(QColor::HexArgb),
                          same->palette().color(group, r).name(QColor::HexArgb))
                    << qPrintable(control->objectName()) << " group " << group << " role " << role;
            }
        }
        EXPECT_EQ(control->autoFillBackground(), same->autoFillBackground()) << qPrintable(control->objectName());
    }
}

// A theme change, as Windows sends when High Contrast is turned on or off,
// makes the program take the system's scheme again.
TEST_F(HighContrastWindow, ThemeChangeFollowsTheSystem)
{
    Form1 form;
    showActive(&form);
    QEvent themeChange(QEvent::ThemeChange);
    QApplication::sendEvent(&form, &themeChange);
    EXPECT_EQ(colour_scheme::active(), colour_scheme::fromSystem());
    EXPECT_EQ(child(&form, "txtTempInside")->palette().color(QPalette::Base).name(), kCyan.name());
}

} // namespace
