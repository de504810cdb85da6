#pragma once

#include <cstdint>
#include <string>

namespace calc {

// A colour as the windows store it: 0x00BBGGRR, red in the lowest byte.
using Colour = std::uint32_t;

inline constexpr Colour kWhite = 0x00FFFFFF;
inline constexpr Colour kYellow = 0x0000FFFF;

// The main window's values that Calculate and Reset read and write, each
// named after the control it belongs to. Texts are UTF-8. The defaults are
// the values the window opens with.
struct CalcSheet {
    std::string txtLength;
    std::string txtWidth;
    std::string txtHeight;
    std::string txtTempOutside = "35";
    std::string txtTempInside = "22";
    bool optPilothouse = false;
    bool optGalley = false;
    bool optUpperDeck = false;
    bool optMidDeck = false;
    bool optLowerDeck = false;
    std::string lblLoadCaption;
    Colour lblLoadBackColour = kWhite;

    friend bool operator==(const CalcSheet &, const CalcSheet &) = default;
};

} // namespace calc
