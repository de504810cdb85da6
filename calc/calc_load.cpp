#include "calc/calc_load.h"

#include "calc/load_text.h"
#include "calc/read_entry.h"
#include "calc/sheet_fields.h"

#include <cmath>

namespace calc {
namespace {

// Cubic feet in a cubic metre, as the program has always used it (not the
// more precise 35.3147): changing it would change published results.
constexpr double kCubicFeetPerCubicMetre = 35.3145;

// The outside-to-room difference in degrees Celsius that the factors are for.
constexpr double kRatedTempDifference = 13.0;

} // namespace

void CalcLoad(CalcSheet &sheet)
{
    const double length = ReadEntry(sheet.txtLength);
    const double width = ReadEntry(sheet.txtWidth);
    const double height = ReadEntry(sheet.txtHeight);
    const double tempOutside = ReadEntry(sheet.txtTempOutside);
    const double tempInside = ReadEntry(sheet.txtTempInside);

    const double ratio = (tempOutside - tempInside) / kRatedTempDifference;
    // The order of the products is part of the result: it decides the last
    // bit, and with it which side of a whole number the load falls.
    const double volume = ((length * width) * height) * kCubicFeetPerCubicMetre;

    int factor = 0; // no room type chosen counts as nothing to cool
    for (const sheet_fields::Room &room : sheet_fields::kRooms) {
        if (sheet.*room.field)
            factor = room.btuPerCubicFoot;
    }

    sheet.lblLoadBackColour = kYellow;
    const double load = std::floor((volume * factor) * ratio);
    sheet.lblLoadCaption = LoadText(load);
}

void ResetSheet(CalcSheet &sheet)
{
    sheet.txtLength = " ";
    sheet.txtWidth = " ";
    sheet.txtHeight = " ";
    sheet.txtTempOutside = "35";
    sheet.txtTempInside = "22";
    sheet.lblLoadBackColour = kWhite;
    sheet.lblLoadCaption = " ";
    for (const sheet_fields::Room &room : sheet_fields::kRooms)
        sheet.*room.field = false;
}

} // namespace calc
