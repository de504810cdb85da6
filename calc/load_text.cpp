#include "calc/load_text.h"

#include <cmath>
#include <cstdint>

namespace calc {

std::string LoadText(double load)
{
    // Also false for NaN, which overflowing entries produce (inf - inf, 0 * inf).
    if (!(std::fabs(load) < 1e15))
        return std::string(kOverflowText);
    // Below 10^15 every whole double converts exactly, and the integer has no
    // negative zero.
    return std::to_string(static_cast<std::int64_t>(load));
}

} // namespace calc
