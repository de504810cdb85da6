#pragma once

#include "calc/calc_sheet.h"

#include <array>
#include <string>

// The sheet's fields by the names of the main window's controls they belong
// to: the one list every front end binds its controls by (the desktop window
// by its form's object names, the web page by its element ids). The room
// types are listed once, with the factor each one stands for.
namespace sheet_fields {

struct TextField {
    const char *control;
    std::string calc::CalcSheet::*field;
};

// The five entries, then the result's caption.
constexpr std::array<TextField, 6> kTexts{{
    {"txtLength", &calc::CalcSheet::txtLength},
    {"txtWidth", &calc::CalcSheet::txtWidth},
    {"txtHeight", &calc::CalcSheet::txtHeight},
    {"txtTempOutside", &calc::CalcSheet::txtTempOutside},
    {"txtTempInside", &calc::CalcSheet::txtTempInside},
    {"lblLoad", &calc::CalcSheet::lblLoadCaption},
}};

struct Room {
    const char *control;
    bool calc::CalcSheet::*field;
    int btuPerCubicFoot;
};

// Consulted top to bottom by the calculation; a later chosen row overrides
// an earlier one.
constexpr std::array<Room, 5> kRooms{{
    {"optPilothouse", &calc::CalcSheet::optPilothouse, 24},
    {"optGalley", &calc::CalcSheet::optGalley, 20},
    {"optUpperDeck", &calc::CalcSheet::optUpperDeck, 18},
    {"optMidDeck", &calc::CalcSheet::optMidDeck, 15},
    {"optLowerDeck", &calc::CalcSheet::optLowerDeck, 12},
}};

} // namespace sheet_fields
