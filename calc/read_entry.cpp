#include "calc/read_entry.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

// The desktop's standard library converts with std::from_chars, correctly
// rounded and independent of the locale. The web edition's (Emscripten's
// libc++) converts integers only; there DecimalToDouble, as exact, takes its
// place.
#if defined(__cpp_lib_to_chars)
#define OMBRIX_READ_WITH_FROM_CHARS 1
#else
#define OMBRIX_READ_WITH_FROM_CHARS 0
#include "calc/decimal_to_double.h"
#endif

namespace calc {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number with the skipped characters taken out and its sign kept
// apart, since std::from_chars takes no '+'.
struct Literal {
    bool negative = false;
    std::string digits; // digits, at most one '.', then optionally e[sign]digits
    bool hasDigit = false;
};

Literal scanLiteral(std::string_view text)
{
    enum class Stage { Sign, Mantissa, ExponentSign, ExponentDigits };
    Literal lit;
    Stage stage = Stage::Sign;
    bool sawPoint = false;
    bool sawExponentDigit = false;
    std::size_t mantissaEnd = 0;

    for (const char c : text) {
        if (isSkipped(c))
            continue;
        if (stage == Stage::Sign) {
            stage = Stage::Mantissa;
            if (c == '+' || c == '-') {
                lit.negative = c == '-';
                continue;
            }
        }
        if (stage == Stage::Mantissa) {
            if (isDigit(c)) {
                lit.hasDigit = true;
            } else if (c == '.' && !sawPoint) {
                sawPoint = true;
            } else if ((c == 'e' || c == 'E') && lit.hasDigit) {
                mantissaEnd = lit.digits.size();
                stage = Stage::ExponentSign;
            } else {
                break;
            }
            lit.digits.push_back(c);
            continue;
        }
        if (stage == Stage::ExponentSign && (c == '+' || c == '-')) {
            stage = Stage::ExponentDigits;
            lit.digits.push_back(c);
            continue;
        }
        if (!isDigit(c))
            break;
        stage = Stage::ExponentDigits;
        sawExponentDigit = true;
        lit.digits.push_back(c);
    }
    // An E without digits after it is not part of the number: "2E" reads as 2.
    if ((stage == Stage::ExponentSign || stage == Stage::ExponentDigits) && !sawExponentDigit)
        lit.digits.resize(mantissaEnd);
    return lit;
}

#if OMBRIX_READ_WITH_FROM_CHARS
// Whether a literal that does not fit a double is too large rather than too
// small: the power of ten of its first significant digit is positive.
bool isTooLarge(std::string_view digits)
{
    std::int64_t power = 0;
    bool significant = false;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < digits.size() && digits[i] != 'e' && digits[i] != 'E'; ++i) {
        const char c = digits[i];
        if (c == '.') {
            afterPoint = true;
        } else if (!significant && c == '0') {
            if (afterPoint)
                --power;
        } else {
            significant = true;
            if (!afterPoint)
                ++power;
        }
    }
    std::int64_t exponent = 0;
    bool negativeExponent = false;
    constexpr std::int64_t kSaturated = std::numeric_limits<std::int32_t>::max();
    for (++i; i < digits.size(); ++i) {
        if (digits[i] == '-' || digits[i] == '+')
            negativeExponent = digits[i] == '-';
        else if (exponent < kSaturated)
            exponent = exponent * 10 + (digits[i] - '0');
    }
    return power + (negativeExponent ? -exponent : exponent) > 0;
}
#endif

// The magnitude of a literal of digits, '.', and an exponent, nearest to its
// decimal value; a literal that does not fit a double (too large, or too small
// to be anything but zero) reads as infinity or zero by isTooLarge. Results
// below the normal range are kept as the subnormal doubles they round to.
double convertLiteral(const std::string &digits)
{
#if OMBRIX_READ_WITH_FROM_CHARS
    double magnitude = 0.0;
    const std::from_chars_result parsed =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (parsed.ec == std::errc::result_out_of_range)
        magnitude = isTooLarge(digits) ? std::numeric_limits<double>::infinity() : 0.0;
    return magnitude;
#else
    return DecimalToDouble(digits);
#endif
}

} // namespace

double ReadEntry(std::string_view text)
{
    const Literal lit = scanLiteral(text);
    if (!lit.hasDigit)
        return 0.0;

    const double magnitude = convertLiteral(lit.digits);
    return lit.negative ? -magnitude : magnitude;
}

} // namespace calc
