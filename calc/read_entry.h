#pragma once

#include <string_view>

namespace calc {

// Reads the number at the start of an entry's text, whatever follows it:
// blanks, tabs and line feeds are ignored wherever they stand, then an
// optional sign, digits with at most one '.', and an optional exponent
// (E or e, optional sign, digits). Text without a leading number reads as 0.
// Returns the double nearest to the decimal number read, independent of the
// locale; a number too large for a double reads as plus or minus infinity.
double ReadEntry(std::string_view text);

} // namespace calc
