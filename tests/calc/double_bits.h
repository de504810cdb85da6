#pragma once

#include <cstdint>
#include <cstring>

// A double's bits, for comparing results bit for bit (the sign of zero
// counts). memcpy rather than std::bit_cast, which the web edition's
// standard library lacks.
inline std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
