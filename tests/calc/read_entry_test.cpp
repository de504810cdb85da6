/*
 * Checks ReadEntry against a table pairing each text with the one double it must give. Every row
 * runs through ReadsLeadingNumber, which hands the reading and the expected value to sameDouble,
 * where their bits are compared. The rows begin with which characters belong to a number and where
 * it ends, then go on to rounding, the limits of the double range and very long texts.
 */
#include "calc/read_entry.h"
#include "tests/calc/double_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct EntryCase {
    const char *name;
    // A std::string rather than a character pointer, because it carries its own length: one row
    // holds a NUL in the middle, and others are put together at run time by repeated().
    std::string text;
    double expected;
};

// Rows are named by their name alone in test listings.
void PrintTo(const EntryCase &row, std::ostream *os) { *os << row.name; }


// Compared bit for bit: the nearest double, not merely a close one, and the
// sign of zero counts.
::testing::AssertionResult sameDouble(double actual, double expected)
{
    // With == on the doubles, 0.0 would pass for -0.0, and the rows NegativeZero and
    // NegativeUnderflow could not tell whether the sign was kept.
    if (bitsOf(actual) == bitsOf(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "read " << actual << ", expected "
                                         << expected;
}

class ReadEntryTable : public testing::TestWithParam<EntryCase> {};

TEST_P(ReadEntryTable, ReadsLeadingNumber)
{
    // sameDouble sees only the two doubles, so the text that was read is added to the failure
    // here.
    EXPECT_TRUE(sameDouble(calc::ReadEntry(GetParam().text), GetParam().expected))
        << "text: \"" << GetParam().text << "\"";
}

// Counts are chosen so that each of the Long rows comes to 100,000 characters, prefix and suffix
// included: "2e", 99,997 zeros and "3", for example.
std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// Ties go to the even neighbour: 9007199254740993 is 2^53 + 1, midway between doubles two apart,
// and goes down to ...992, while ...995 goes up to ...996. JustAboveHalfwayAboveOne puts a 1 after
// 700 zeros, so a reader that drops late digits would see a tie and give 1.0. Some literals are
// split in two because an escape would otherwise swallow the next character: "\0" before 5 would
// be read as octal, and "\xB0" before C as a longer hex escape. The NUL row also passes its
// length, 3, or the string would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    LeadingNumberRule, ReadEntryTable,
    testing::Values(
        EntryCase{"Empty", "", 0.0},
        EntryCase{"SingleBlank", " ", 0.0},
        EntryCase{"Word", "abc", 0.0},
        EntryCase{"Decimal", "3.5", 3.5},
        EntryCase{"CommaEndsNumber", "3,5", 3.0},
        EntryCase{"BlanksInsideNumber", " 1 2 ", 12.0},
        EntryCase{"TabsAndLineFeedsSkipped", "\t-\n4 .\t2", -4.2},
        EntryCase{"CarriageReturnNotSkipped", "\r5", 0.0},
        EntryCase{"Minus", "-4", -4.0},
        EntryCase{"Plus", "+4", 4.0},
        EntryCase{"NegativeZero", "-0", -0.0},
        EntryCase{"SignAlone", "-", 0.0},
        EntryCase{"TwoSigns", "+-4", 0.0},
        EntryCase{"UpperExponent", "1.5E2", 150.0},
        EntryCase{"LowerExponent", "1.5e2", 150.0},
        EntryCase{"NegativeExponent", "25e-1", 2.5},
        EntryCase{"ExponentWithBlanks", "1 e + 2", 100.0},
        EntryCase{"ExponentWithoutDigits", "1.5E", 1.5},
        EntryCase{"ExponentSignWithoutDigits", "1.5E+x", 1.5},
        EntryCase{"ExponentWithoutMantissa", "E5", 0.0},
        EntryCase{"TrailingLetters", "12abc", 12.0},
        EntryCase{"LeadingLetters", "abc12", 0.0},
        EntryCase{"UnitBeforeNumber", "m4", 0.0},
        EntryCase{"UnitAfterNumber", "4m", 4.0},
        EntryCase{"SecondPeriodEnds", "2.5.1", 2.5},
        EntryCase{"PeriodFirst", ".5", 0.5},
        EntryCase{"PeriodLast", "5.", 5.0},
        EntryCase{"PeriodAlone", ".", 0.0},
        EntryCase{"NoHexPrefix", "0x10", 0.0},
        EntryCase{"NoInfinityWord", "inf", 0.0},
        EntryCase{"NoNanWord", "nan", 0.0},
        EntryCase{"NonAsciiEnds", "5\xC2\xB0" "C", 5.0},
        EntryCase{"NonAsciiFirst", "\xC2\xB0" "5", 0.0},
        EntryCase{"EmbeddedNul", std::string("4\0" "5", 3), 4.0},
        // Correct rounding: the decimal value, not an accumulation of digits.
        EntryCase{"OneTenth", "0.1", 0.1},
        EntryCase{"ExactExpansionOfOneTenth",
                  "0.1000000000000000055511151231257827021181583404541015625", 0.1},
        EntryCase{"HalfwayTiesToEven", "9007199254740993", 9007199254740992.0},
        EntryCase{"HalfwayTiesToEvenUpward", "9007199254740995", 9007199254740996.0},
        EntryCase{"ExactHalfwayAboveOne", "1.00000000000000011102230246251565404236316680908203125",
                  1.0},
        EntryCase{"JustAboveHalfwayAboveOne",
                  "1.00000000000000011102230246251565404236316680908203125" + repeated('0', 700) + "1",
                  1.0000000000000002},
        EntryCase{"LargestDouble", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        EntryCase{"SmallestSubnormal", "5e-324", std::numeric_limits<double>::denorm_min()},
        // Beyond a double: infinity above, zero below.
        EntryCase{"OverflowExponent", "1e400", kInf},
        EntryCase{"NegativeOverflowExponent", "-1e400", -kInf},
        EntryCase{"OverflowDigits", "1" + repeated('0', 400), kInf},
        EntryCase{"HugeExponent", "1e99999999999999999999999", kInf},
        EntryCase{"UnderflowExponent", "1e-400", 0.0},
        EntryCase{"NegativeUnderflow", "-1e-400", -0.0},
        EntryCase{"UnderflowDigits", "0." + repeated('0', 400) + "1", 0.0},
        EntryCase{"HugeNegativeExponent", "7e-99999999999999999999999", 0.0},
        EntryCase{"ZeroWithHugeExponent", "0e99999999999999999999", 0.0},
        EntryCase{"LeadingZerosBeforeOverflow", repeated('0', 500) + "1e308", 1e308},
        // Long texts are read in one pass.
        EntryCase{"LongDigitRunOverflows", "1" + repeated('0', 99'999), kInf},
        EntryCase{"LongThirds", "0." + repeated('3', 99'998), 1.0 / 3.0},
        EntryCase{"LongBlanksBeforeNumber", repeated(' ', 99'999) + "7", 7.0},
        EntryCase{"LongExponent", "2e" + repeated('0', 99'997) + "3", 2000.0},
        EntryCase{"LongNonDigits", repeated('x', 100'000), 0.0},
        EntryCase{"LongNuls", repeated('\0', 100'000), 0.0}),
    [](const testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

} // namespace
