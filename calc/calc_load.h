#pragma once

#include "calc/calc_sheet.h"

namespace calc {

// Estimates the cooling load in BTU/H from the sheet's entries and room type,
// then writes the result's back colour and caption. Entries and room flags
// are left as they are.
void CalcLoad(CalcSheet &sheet);

// Puts every field back to its starting value, except that the dimension
// entries and the result caption hold a single blank.
void ResetSheet(CalcSheet &sheet);

} // namespace calc
