/*
 * Holds LoadText to a table of loads and captions, one test per row. The rows cover signs, zero,
 * both ends of the range written out in digits, and the values that give Overflow instead, among
 * them the infinities and NaN.
 */
#include "calc/load_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

struct TextCase {
    // Becomes the last part of the test's name, so it must be unique in the table and free of
    // blanks and punctuation.
    const char *name;
    double load;
    std::string expected;
};

// Rows are named by their name alone in test listings.
void PrintTo(const TextCase &row, std::ostream *os) { *os << row.name; }


class LoadTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(LoadTextTable, WritesCaption)
{
    EXPECT_EQ(calc::LoadText(GetParam().load), GetParam().expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Fifteen digits are the limit on either side of zero: 999999999999999 is written out, while 1e15,
// one more, gives Overflow. Doubles hold both exactly.
INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, LoadTextTable,
    testing::Values(TextCase{"Positive", 847.0, "847"},
                    TextCase{"NegativeWithHyphenMinus", -435.0, "-435"},
                    TextCase{"Zero", 0.0, "0"},
                    TextCase{"NegativeZero", -0.0, "0"},
                    TextCase{"LargestShown", 999'999'999'999'999.0, "999999999999999"},
                    TextCase{"MostNegativeShown", -999'999'999'999'999.0, "-999999999999999"},
                    TextCase{"TenToTheFifteen", 1e15, "Overflow"},
                    TextCase{"MinusTenToTheFifteen", -1e15, "Overflow"},
                    TextCase{"Huge", 1e300, "Overflow"},
                    TextCase{"Infinity", kInf, "Overflow"},
                    TextCase{"MinusInfinity", -kInf, "Overflow"},
                    TextCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "Overflow"}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

} // namespace
