#include "calc/decimal_to_double.h"

#include <cstdint>
#include <cstring>
#include <limits>

// The conversion keeps the number as decimal digits and halves or doubles
// them, exactly, until the value lies in [0.5, 1) with a known power of two
// beside it; then it doubles 53 more times and rounds once. Every step is
// exact arithmetic on digits, so the result is the nearest double, ties to
// even, with no table of powers and no wider floating point.

namespace calc {
namespace {

// Any double, and any point halfway between two doubles, has at most 767
// significant digits, so 800 keep every value the steps pass through
// exactly. Digits of the literal past them only tell whether the value is a
// little above what is kept (dropped).
constexpr int kMaxDigits = 800;
// One shift of at most 60 bits keeps its arithmetic within 64 bits: a digit
// times 2^60, plus a carry below 2^60, is below 10 * 2^60 < 2^64.
constexpr int kMaxShift = 60;
// Halving while the value has d digits before its point by kHalvings[d]
// bits keeps it at 0.5 or above (and doubling while it has -d zeros after
// its point, by the same, keeps it below 1), so no shift overshoots and
// needs more digits than the value itself.
constexpr int kHalvings[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};
constexpr int kLargestHalving = 27;

// The value 0.d[0]d[1]...d[count-1] times 10^point, digits 0 to 9, with no
// trailing zeros (a zero value has no digits).
struct Decimal {
    unsigned char digit[kMaxDigits];
    int count = 0;
    int point = 0;
    bool dropped = false; // a non-zero digit was not kept: the value is a little larger
};

void trimZeros(Decimal &d)
{
    while (d.count > 0 && d.digit[d.count - 1] == 0)
        --d.count;
    if (d.count == 0)
        d.point = 0;
}

// d / 2^bits, 0 < bits <= kMaxShift.
void halve(Decimal &d, int bits)
{
    std::uint64_t n = 0;
    int read = 0;
    // Take digits until the quotient has a first digit.
    while ((n >> bits) == 0) {
        if (read < d.count) {
            n = n * 10 + d.digit[read];
        } else if (n == 0) {
            d.count = 0;
            d.point = 0;
            return;
        } else {
            n *= 10;
        }
        ++read;
    }
    d.point -= read - 1;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    int written = 0; // always behind read
    for (; read < d.count; ++read) {
        d.digit[written++] = static_cast<unsigned char>(n >> bits);
        n = (n & mask) * 10 + d.digit[read];
    }
    while (n > 0) {
        const auto digit = static_cast<unsigned char>(n >> bits);
        if (written < kMaxDigits)
            d.digit[written++] = digit;
        else if (digit != 0)
            d.dropped = true;
        n = (n & mask) * 10;
    }
    d.count = written;
    trimZeros(d);
}

// d * 2^bits, 0 < bits <= kMaxShift.
void doubleUp(Decimal &d, int bits)
{
    // A carry below 2^60 adds at most 19 digits in front.
    constexpr int kRoom = 19;
    unsigned char product[kMaxDigits + kRoom];
    int front = d.count + kRoom;
    std::uint64_t carry = 0;
    for (int i = d.count - 1; i >= 0; --i) {
        const std::uint64_t n = (std::uint64_t{d.digit[i]} << bits) + carry;
        carry = n / 10;
        product[--front] = static_cast<unsigned char>(n - carry * 10);
    }
    while (carry > 0) {
        product[--front] = static_cast<unsigned char>(carry % 10);
        carry /= 10;
    }
    const int length = d.count + kRoom - front;
    d.point += length - d.count;
    d.count = length < kMaxDigits ? length : kMaxDigits;
    for (int i = d.count; i < length; ++i)
        d.dropped = d.dropped || product[front + i] != 0;
    std::memcpy(d.digit, product + front, static_cast<std::size_t>(d.count));
    trimZeros(d);
}

// d * 2^bits for any bits: a negative count halves.
void shift(Decimal &d, int bits)
{
    for (; bits > kMaxShift; bits -= kMaxShift)
        doubleUp(d, kMaxShift);
    for (; bits < -kMaxShift; bits += kMaxShift)
        halve(d, kMaxShift);
    if (bits > 0)
        doubleUp(d, bits);
    else if (bits < 0)
        halve(d, -bits);
}

// The integer nearest to d (at most 2^53 here), ties to even; a value a
// little above a tie (dropped digits) rounds up.
std::uint64_t rounded(const Decimal &d)
{
    std::uint64_t n = 0;
    int i = 0;
    for (; i < d.point && i < d.count; ++i)
        n = n * 10 + d.digit[i];
    for (; i < d.point; ++i)
        n *= 10;
    if (d.point < 0 || d.point >= d.count)
        return n; // below 0.1, or whole (dropped digits are less than half)
    const bool tie = d.digit[d.point] == 5 && d.point + 1 == d.count && !d.dropped;
    return n + (tie ? (n & 1) : (d.digit[d.point] >= 5));
}

// The literal's digits and power of ten. Its point is kept in 64 bits and
// its exponent saturated, so that no literal can overflow them.
Decimal parse(std::string_view literal)
{
    Decimal d;
    std::int64_t point = 0;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < literal.size() && literal[i] != 'e' && literal[i] != 'E'; ++i) {
        if (literal[i] == '.') {
            afterPoint = true;
            continue;
        }
        const auto digit = static_cast<unsigned char>(literal[i] - '0');
        if (d.count == 0 && digit == 0) {
            if (afterPoint)
                --point;
            continue;
        }
        if (!afterPoint)
            ++point;
        if (d.count < kMaxDigits)
            d.digit[d.count++] = digit;
        else if (digit != 0)
            d.dropped = true;
    }
    bool negativeExponent = false;
    std::int64_t exponent = 0;
    for (++i; i < literal.size(); ++i) {
        if (literal[i] == '-' || literal[i] == '+')
            negativeExponent = literal[i] == '-';
        else if (exponent < 1000000000)
            exponent = exponent * 10 + (literal[i] - '0');
    }
    trimZeros(d);
    if (d.count > 0) {
        point += negativeExponent ? -exponent : exponent;
        // Past these the value is surely too large, or surely below half the
        // least double; the clamp only keeps the point an int.
        d.point = static_cast<int>(point > 400 ? 400 : point < -400 ? -400 : point);
    }
    return d;
}

} // namespace

double DecimalToDouble(std::string_view literal)
{
    Decimal d = parse(literal);
    if (d.count == 0 || d.point < -330)
        return 0.0;
    if (d.point > 310)
        return std::numeric_limits<double>::infinity();

    // Bring the value into [0.5, 1), counting the powers of two.
    int exponent = 0;
    while (d.point > 0) {
        const int bits = d.point < 9 ? kHalvings[d.point] : kLargestHalving;
        shift(d, -bits);
        exponent += bits;
    }
    while (d.point < 0 || (d.point == 0 && d.digit[0] < 5)) {
        const int bits = -d.point < 9 ? kHalvings[-d.point] : kLargestHalving;
        shift(d, bits);
        exponent -= bits;
    }
    // A double's significand is in [1, 2).
    --exponent;
    // Below the least normal exponent the significand has fewer bits.
    constexpr int kLeastExponent = -1022;
    if (exponent < kLeastExponent) {
        shift(d, exponent - kLeastExponent);
        exponent = kLeastExponent;
    }
    constexpr int kGreatestExponent = 1023;
    if (exponent > kGreatestExponent)
        return std::numeric_limits<double>::infinity();

    shift(d, 53);
    std::uint64_t significand = rounded(d);
    constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
    if (significand == kHidden << 1) { // rounded up to the next power of two
        significand >>= 1;
        if (++exponent > kGreatestExponent)
            return std::numeric_limits<double>::infinity();
    }
    const std::uint64_t biased = significand & kHidden ? static_cast<std::uint64_t>(exponent + 1023) : 0;
    const std::uint64_t bits = (significand & (kHidden - 1)) | biased << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace calc
