// The forms' colour notes are 0x00BBGGRR, red in the lowest byte; Qt's
// colours must come out as the design means them, not with red and blue swapped.
#include "windows/look/design.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ColourRow {
    const char *name;
    calc::Colour bgr;
    QColor qt;
};

void PrintTo(const ColourRow &row, std::ostream *os) { *os << row.name; }

class DesignColour : public testing::TestWithParam<ColourRow> {};

TEST_P(DesignColour, ConvertsBothWays)
{
    EXPECT_EQ(design::toQColor(GetParam().bgr), GetParam().qt);
    EXPECT_EQ(design::toColour(GetParam().qt), GetParam().bgr);
}

INSTANTIATE_TEST_SUITE_P(
    DesignedColours, DesignColour,
    testing::Values(ColourRow{"Yellow", 0x0000FFFF, QColor(255, 255, 0)},
                    ColourRow{"White", 0x00FFFFFF, QColor(255, 255, 255)},
                    ColourRow{"Blue", 0x00FF0000, QColor(0, 0, 255)},
                    ColourRow{"LightCyan", 0x00FFFF80, QColor(0x80, 0xFF, 0xFF)},
                    ColourRow{"LightRed", 0x008080FF, QColor(0xFF, 0x80, 0x80)},
                    ColourRow{"LightGreen", 0x0080FF80, QColor(0x80, 0xFF, 0x80)},
                    ColourRow{"Black", 0x00000000, QColor(0, 0, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
