/*
 * Checks the load calculation and the reset on plain CalcSheet values, with no window involved. A
 * table of cases is turned into sheets by sheetFor, run through CalcLoad and compared with the
 * expected caption, colour and untouched entries. Separate tests then cover what a single row
 * cannot express: several rooms set at once, a second calculation on the same sheet, and Reset
 * followed by Calculate. No state is shared between tests, as each builds its own sheet.
 */
#include "calc/calc_load.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using calc::CalcSheet;

// One choice per case, where the sheet itself holds five independent flags. None leaves them all
// false.
enum class Room { None, Pilothouse, Galley, UpperDeck, MidDeck, LowerDeck };

struct LoadCase {
    const char *name;
    // Entries are kept as typed text, not numbers, so that rows can also exercise how blanks,
    // units and huge exponents are read.
    std::string length, width, height, outside, inside;
    Room room;
    std::string expected;
};

// Rows are named by their name alone in test listings.
void PrintTo(const LoadCase &row, std::ostream *os) { *os << row.name; }


// Sets at most one room flag, and leaves the caption and back colour at their defaults. The name
// and expected members are not used, so tests that call this directly may leave them empty.
CalcSheet sheetFor(const LoadCase &c)
{
    CalcSheet sheet;
    sheet.txtLength = c.length;
    sheet.txtWidth = c.width;
    sheet.txtHeight = c.height;
    sheet.txtTempOutside = c.outside;
    sheet.txtTempInside = c.inside;
    sheet.optPilothouse = c.room == Room::Pilothouse;
    sheet.optGalley = c.room == Room::Galley;
    sheet.optUpperDeck = c.room == Room::UpperDeck;
    sheet.optMidDeck = c.room == Room::MidDeck;
    sheet.optLowerDeck = c.room == Room::LowerDeck;
    return sheet;
}

class CalcLoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(CalcLoadTable, WritesCaptionOnYellowAndLeavesEntriesAlone)
{
    const CalcSheet before = sheetFor(GetParam());
    CalcSheet sheet = before;

    calc::CalcLoad(sheet);

    EXPECT_EQ(sheet.lblLoadCaption, GetParam().expected);
    EXPECT_EQ(sheet.lblLoadBackColour, calc::kYellow);
    // The two outputs are put back to their earlier values, so comparing whole sheets checks
    // everything else. A field added to CalcSheet is covered too, since its equality operator is
    // defaulted.
    CalcSheet entriesOnly = sheet;
    entriesOnly.lblLoadCaption = before.lblLoadCaption;
    entriesOnly.lblLoadBackColour = before.lblLoadBackColour;
    EXPECT_EQ(entriesOnly, before) << "an entry or a room flag changed";
}

// Entries are read up to the first character that cannot continue the number: "3,5" is 3 and
// "2.5.1" is 2.5, so EntriesWithUnits has 2 x 3 x 2.5 = 15 cubic metres, 529.7175 cubic feet, and
// times 15 gives 7945.76, shown as 7945. A length of -1 gives -706.29, which floors to -707.
// TooManyDigitsForCaption stays finite at about 7.06e15 but passes the 10^15 limit of the caption,
// while infinity times a zero factor and infinity minus infinity reach it as NaN.
INSTANTIATE_TEST_SUITE_P(
    Rooms, CalcLoadTable,
    testing::Values(
        // One cubic metre at the preset 35/22: ratio 1, volume 35.3145.
        LoadCase{"PilothouseCubicMetre", "1", "1", "1", "35", "22", Room::Pilothouse, "847"},
        LoadCase{"GalleyCubicMetre", "1", "1", "1", "35", "22", Room::Galley, "706"},
        LoadCase{"UpperDeckCubicMetre", "1", "1", "1", "35", "22", Room::UpperDeck, "635"},
        LoadCase{"MidDeckCubicMetre", "1", "1", "1", "35", "22", Room::MidDeck, "529"},
        LoadCase{"LowerDeckCubicMetre", "1", "1", "1", "35", "22", Room::LowerDeck, "423"},
        // -434.64 floors to -435; truncation would give -434.
        LoadCase{"ColderOutsideFloorsDown", "1", "1", "1", "22", "30", Room::Galley, "-435"},
        // 16299.000000000004 in this order; converting first gives 16298.99...
        LoadCase{"ProductOrderDecidesWholeNumber", "1.5", "5", "2", "40", "20", Room::Galley, "16299"},
        LoadCase{"EqualTemperaturesGiveZero", "3", "4", "2.5", "22", "22", Room::Pilothouse, "0"},
        LoadCase{"NoRoomTypeGivesZero", "3", "4", "2.5", "35", "22", Room::None, "0"},
        LoadCase{"EmptyDimensionsPilothouse", "", "", "", "35", "22", Room::Pilothouse, "0"},
        LoadCase{"EmptyDimensionsLowerDeck", "", "", "", "35", "22", Room::LowerDeck, "0"},
        LoadCase{"BlankDimensionsAsAfterReset", " ", " ", " ", "35", "22", Room::Galley, "0"},
        // 0 x 20 x (negative ratio) is -0.0, which must not show as "-0".
        LoadCase{"NegativeZeroWrittenAsZero", "", "", "", "10", "22", Room::Galley, "0"},
        LoadCase{"NegativeDimensionAccepted", "-1", "1", "1", "35", "22", Room::Galley, "-707"},
        LoadCase{"EntriesWithUnits", "2m", "3,5", "2.5.1", "35 C", "22", Room::MidDeck, "7945"},
        LoadCase{"LargestShownLoad", "1000", "1000", "1000", "35", "22", Room::Pilothouse, "847548000000"},
        LoadCase{"DimensionsOverflowToInfinity", "1E300", "1E300", "1E300", "35", "22", Room::Galley, "Overflow"},
        LoadCase{"InfiniteTimesZeroFactor", "1E300", "1E300", "1E300", "35", "22", Room::None, "Overflow"},
        LoadCase{"InfiniteMinusInfiniteTemperatures", "1", "1", "1", "1E999", "1E999", Room::Galley, "Overflow"},
        LoadCase{"TooManyDigitsForCaption", "1E7", "1E6", "1", "35", "22", Room::Galley, "Overflow"}),
    [](const testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

TEST(CalcLoad, LastSelectedRoomInTableOrderWins)
{
    CalcSheet sheet = sheetFor({"", "1", "1", "1", "35", "22", Room::Pilothouse, ""});
    // Set by hand because sheetFor chooses one room only. With both flags on, factor 12 replaces
    // 24: 35.3145 x 12 = 423.77, where Pilothouse alone would give 847.
    sheet.optLowerDeck = true;
    calc::CalcLoad(sheet);
    EXPECT_EQ(sheet.lblLoadCaption, "423");

    sheet.optGalley = true;
    calc::CalcLoad(sheet);
    EXPECT_EQ(sheet.lblLoadCaption, "423") << "Galley comes before Lower Deck in the table";
}

TEST(CalcLoad, SaneEntriesWorkAgainAfterOverflow)
{
    CalcSheet sheet = sheetFor({"", "1E300", "1E300", "1E300", "35", "22", Room::Galley, ""});
    calc::CalcLoad(sheet);
    // Stops the test here if the first calculation did not overflow, since the second would then
    // show nothing about recovery.
    ASSERT_EQ(sheet.lblLoadCaption, "Overflow");

    sheet.txtLength = sheet.txtWidth = sheet.txtHeight = "1";
    calc::CalcLoad(sheet);
    EXPECT_EQ(sheet.lblLoadCaption, "706");
}

TEST(ResetSheet, WritesStartingValuesWithSingleBlanks)
{
    CalcSheet sheet = sheetFor({"", "4", "5", "6", "40", "18", Room::MidDeck, ""});
    // Calculating first gives the sheet a caption and a yellow background, so the comparison below
    // can tell whether the reset really writes both.
    calc::CalcLoad(sheet);

    calc::ResetSheet(sheet);

    CalcSheet expected; // the values the window opens with...
    expected.txtLength = expected.txtWidth = expected.txtHeight = " ";
    expected.lblLoadCaption = " "; // ...except for these single blanks
    EXPECT_EQ(sheet, expected);
    // Written out as literals because the expected sheet takes these values from CalcSheet's own
    // defaults, and would follow them if they changed.
    EXPECT_EQ(sheet.txtTempOutside, "35");
    EXPECT_EQ(sheet.txtTempInside, "22");
    EXPECT_EQ(sheet.lblLoadBackColour, calc::kWhite);
}

TEST(ResetSheet, ThenCalculateGivesZeroOnYellow)
{
    CalcSheet sheet = sheetFor({"", "1", "1", "1", "35", "22", Room::Galley, ""});
    calc::ResetSheet(sheet);
    // The reset has cleared the room flag. Choosing a room again means the zero comes from the
    // blank dimensions and not from a factor of 0.
    sheet.optGalley = true;
    calc::CalcLoad(sheet);
    EXPECT_EQ(sheet.lblLoadCaption, "0");
    EXPECT_EQ(sheet.lblLoadBackColour, calc::kYellow);
}

TEST(CalcSheet, OpensWithEmptyDimensionsPresetTemperaturesAndNoRoom)
{
    const CalcSheet sheet;
    // Empty at opening, unlike the single blank that ResetSheet leaves; both read as 0 in a
    // calculation.
    EXPECT_EQ(sheet.txtLength, "");
    EXPECT_EQ(sheet.txtTempOutside, "35");
    EXPECT_EQ(sheet.txtTempInside, "22");
    EXPECT_FALSE(sheet.optPilothouse || sheet.optGalley || sheet.optUpperDeck || sheet.optMidDeck
                 || sheet.optLowerDeck);
    EXPECT_EQ(sheet.lblLoadCaption, "");
    EXPECT_EQ(sheet.lblLoadBackColour, calc::kWhite);
}

} // namespace
