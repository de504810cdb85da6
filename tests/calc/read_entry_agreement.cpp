// ReadEntry against the fuzzer's second reading, on texts made the same way
// in every build: hard cases, then pseudo-random texts from std::mt19937,
// whose output the standard fixes, and the exact points halfway between
// neighbouring doubles, where rounding is decided. DecimalToDouble, which
// the web edition's ReadEntry converts with, is held to the same readings
// of each well-formed number in every build. Prints how many texts were read and a
// digest of the bits of every reading; two builds that read alike print the
// same line. Exits 1 at the first disagreement.
#include "calc/decimal_to_double.h"
#include "calc/read_entry.h"
#include "tests/calc/double_bits.h"
#include "tests/fuzz/reference_reading.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kHardCases = {
    "", " ", "-", "+.", ".", "0", "-0", "+0.0e0", "1", "1,5", "1.5.5", "2E", "2e+", "3e-x", "..5",
    "5e-324", "-5e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
    "4.9406564584124654e-324", "2.2250738585072011e-308", "2.2250738585072014e-308",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "-1e309",
    "1e-400", "-1e-400", "0e999999999999", "0.000000000000000000000000000001e-300",
    "9007199254740993", "9007199254740992.5", "0.1", "0.3", "35.3145", "706.29",
    "1.000000000000000111022302462515654042363166809082031251",
    "1.00000000000000011102230246251565404236316680908203125",
    "123456789012345678901234567890123456789e-20", "1 2 3", "\t-\n1\t.\n5 e 2", "1e2147483648",
    "1e-2147483649", "00000000000000000000000000000000000001e-330",
};

constexpr char kAlphabet[] = "0123456789012345678901234567890123456789..eE+-  \t\nx,";

// A text from the alphabet, of 0 to 40 characters.
std::string randomText(std::mt19937 &random)
{
    std::string text(random() % 41, ' ');
    for (char &c : text)
        c = kAlphabet[random() % (sizeof kAlphabet - 1)];
    return text;
}

// A well-formed number with up to 40 digits and an exponent near the ends of
// the double range, where rounding is hardest.
std::string randomNumber(std::mt19937 &random)
{
    std::string text = random() % 2 ? "-" : "";
    const unsigned digits = 1 + random() % 40;
    const unsigned point = random() % (digits + 1);
    for (unsigned i = 0; i < digits; ++i) {
        if (i == point)
            text += '.';
        text += static_cast<char>('0' + random() % 10);
    }
    const int exponent = static_cast<int>(random() % 700) - 360;
    return text + "e" + std::to_string(exponent);
}


// The digits of a positive whole number, least significant limb first, nine
// digits to a limb.
using Whole = std::vector<std::uint32_t>;

void multiply(Whole &n, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t &limb : n) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % 1000000000);
        carry = product / 1000000000;
    }
    if (carry)
        n.push_back(static_cast<std::uint32_t>(carry));
}

std::string decimalOf(const Whole &n)
{
    std::string text = std::to_string(n.back());
    for (auto limb = n.rbegin() + 1; limb != n.rend(); ++limb) {
        const std::string digits = std::to_string(*limb);
        text += std::string(9 - digits.size(), '0') + digits;
    }
    return text;
}

// The decimal one unit of its last digit below a whole number's.
std::string oneLess(std::string digits)
{
    std::size_t i = digits.size();
    while (digits[--i] == '0')
        digits[i] = '9';
    --digits[i];
    return digits;
}

// The exact point halfway between a double and the next one up (from the
// double's bits, 0 up to the largest), as a literal; and the literals just
// above it and just below it, by one in the next digit or (pastKeptDigits)
// by one in the thousandth digit after.
std::vector<std::string> halfwayLiterals(std::uint64_t bits, bool pastKeptDigits)
{
    // The double is significand * 2^power; halfway up is (2 significand + 1) * 2^(power - 1).
    const std::uint64_t biased = bits >> 52;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t significand = biased ? fraction | std::uint64_t{1} << 52 : fraction;
    int power = (biased ? static_cast<int>(biased) : 1) - 1075 - 1;
    const std::uint64_t odd = 2 * significand + 1;
    Whole n = {static_cast<std::uint32_t>(odd % 1000000000), static_cast<std::uint32_t>(odd / 1000000000 % 1000000000),
               static_cast<std::uint32_t>(odd / 1000000000000000000)};
    while (n.size() > 1 && n.back() == 0)
        n.pop_back();
    // Below 1, n * 2^-k is n * 5^k * 10^-k. (5^13 and 2^29 fit a limb.)
    for (int k = power < 0 ? -power : power; k > 0; k -= 13) {
        const int step = k < 13 ? k : 13;
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i)
            factor *= power < 0 ? 5 : 2;
        multiply(n, factor);
    }
    const int exponent = power < 0 ? power : 0;
    const std::string digits = decimalOf(n);
    const auto literal = [](const std::string &d, int e) { return d + "e" + std::to_string(e); };
    std::vector<std::string> literals = {literal(digits, exponent), literal(digits + "1", exponent - 1),
                                         literal(oneLess(digits) + "9", exponent - 1)};
    // Past 800 digits, too, where only whether anything non-zero follows counts.
    if (pastKeptDigits) {
        literals.push_back(literal(digits + std::string(1000, '0') + "1", exponent - 1001));
        literals.push_back(literal(oneLess(digits) + std::string(1000, '9'), exponent - 1000));
    }
    return literals;
}

bool isLiteral(const std::string &text)
{
    static const std::regex literal(R"(([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    return std::regex_match(text, literal);
}

// Doubles' bits: a quarter of them subnormal, the rest of any exponent.
std::uint64_t randomBits(std::mt19937 &random)
{
    const std::uint64_t bits = std::uint64_t{random()} << 32 | random();
    return random() % 4 ? bits % 0x7FEFFFFFFFFFFFFFu + 1 : bits % (std::uint64_t{1} << 52);
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned long randomCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 150000;
    std::uint64_t digest = 14695981039346656037ull; // FNV-1a over the readings' bits
    unsigned long count = 0;
    auto agree = [&](const char *reader, const std::string &text, double got, double want) {
        if (bitsOf(got) != bitsOf(want)) {
            std::printf("\"%s\": %s gave %a, the second reading %a\n", text.c_str(), reader, got, want);
            std::exit(1);
        }
        const std::uint64_t bits = bitsOf(got);
        for (int shift = 0; shift < 64; shift += 8)
            digest = (digest ^ ((bits >> shift) & 0xFF)) * 1099511628211ull;
        ++count;
    };
    auto check = [&](const std::string &text) {
        agree("ReadEntry", text, calc::ReadEntry(text), referenceReading(text));
    };
    // A well-formed number without a sign: ReadEntry's reading of it, and
    // DecimalToDouble's.
    auto checkLiteral = [&](const std::string &literal) {
        const double want = referenceConversion(literal);
        agree("ReadEntry", literal, calc::ReadEntry(literal), want);
        agree("DecimalToDouble", literal, calc::DecimalToDouble(literal), want);
    };
    for (const std::string &text : kHardCases)
        isLiteral(text) ? checkLiteral(text) : check(text);
    std::mt19937 random(20261213);
    for (unsigned long i = 0; i < randomCount; ++i) {
        check(randomText(random));
        const std::string number = randomNumber(random);
        check(number);
        checkLiteral(number.substr(number[0] == '-'));
    }
    // The neighbours of 0 and of the largest double, then any.
    for (const std::uint64_t bits : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x7FEFFFFFFFFFFFFF}})
        for (const std::string &literal : halfwayLiterals(bits, true))
            checkLiteral(literal);
    for (unsigned long i = 0; i < randomCount / 40; ++i)
        for (const std::string &literal : halfwayLiterals(randomBits(random), i % 16 == 0))
            checkLiteral(literal);
    std::printf("%lu readings agree, digest %016" PRIx64 "\n", count, digest);
    return 0;
}
