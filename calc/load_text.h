#pragma once

#include <string>
#include <string_view>

namespace calc {

// Shown in place of a load that cannot be written as a whole number of at
// most fifteen digits: infinite, not a number, or 10^15 and beyond.
inline constexpr std::string_view kOverflowText = "Overflow";

// Writes a whole-number load as plain decimal digits, with a hyphen-minus when
// negative. Negative zero is written "0".
std::string LoadText(double load);

} // namespace calc
