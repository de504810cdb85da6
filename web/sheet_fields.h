#pragma once

#include "calc/calc_sheet.h"

#include <array>
#include <string>

// The sheet's fields by the names of the main window's controls they belong
// to, as the page names its controls.
namespace sheet_fields {

struct TextField {
    const char *control;
    std::string calc::CalcSheet::*field;
};

constexpr std::array<TextField, 6> kTexts{{
    {"txtLength", &calc::CalcSheet::txtLength},
    {"txtWidth", &calc::CalcSheet::txtWidth},
    {"txtHeight", &calc::CalcSheet::txtHeight},
    {"txtTempOutside", &calc::CalcSheet::txtTempOutside},
    {"txtTempInside", &calc::CalcSheet::txtTempInside},
    {"lblLoad", &calc::CalcSheet::lblLoadCaption},
}};

struct FlagField {
    const char *control;
    bool calc::CalcSheet::*field;
};

constexpr std::array<FlagField, 5> kFlags{{
    {"optPilothouse", &calc::CalcSheet::optPilothouse},
    {"optGalley", &calc::CalcSheet::optGalley},
    {"optUpperDeck", &calc::CalcSheet::optUpperDeck},
    {"optMidDeck", &calc::CalcSheet::optMidDeck},
    {"optLowerDeck", &calc::CalcSheet::optLowerDeck},
}};

} // namespace sheet_fields
