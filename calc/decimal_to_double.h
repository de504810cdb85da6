#pragma once

#include <string_view>

namespace calc {

// The double nearest to a non-negative decimal literal: digits with at most
// one '.', then optionally E or e, an optional sign and digits. Ties go to
// the even double; a value too large for a double is infinity, and one
// nearer to zero than to the least double is zero.
//
// The web edition reads its entries with this: Emscripten's standard library
// has no std::from_chars for double, and its C library's strtod computes in
// 128-bit floating point, which WebAssembly emulates in software: together
// they were two thirds of the page's module.
double DecimalToDouble(std::string_view literal);

} // namespace calc
