// ReadEntry against the fuzzer's second reading, on texts made the same way
// in every build: hard cases, then pseudo-random texts from std::mt19937,
// whose output the standard fixes. Prints how many texts were read and a
// digest of the bits of every reading; two builds that read alike print the
// same line. Exits 1 at the first disagreement.
#include "calc/read_entry.h"
#include "tests/calc/double_bits.h"
#include "tests/fuzz/reference_reading.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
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

} // namespace

int main(int argc, char **argv)
{
    const unsigned long randomCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 150000;
    std::uint64_t digest = 14695981039346656037ull; // FNV-1a over the readings' bits
    unsigned long count = 0;
    auto check = [&](const std::string &text) {
        const double got = calc::ReadEntry(text);
        const double want = referenceReading(text);
        if (bitsOf(got) != bitsOf(want)) {
            std::printf("\"%s\": ReadEntry gave %a, the second reading %a\n", text.c_str(), got, want);
            std::exit(1);
        }
        const std::uint64_t bits = bitsOf(got);
        for (int shift = 0; shift < 64; shift += 8)
            digest = (digest ^ ((bits >> shift) & 0xFF)) * 1099511628211ull;
        ++count;
    };
    for (const std::string &text : kHardCases)
        check(text);
    std::mt19937 random(20261213);
    for (unsigned long i = 0; i < randomCount; ++i) {
        check(randomText(random));
        check(randomNumber(random));
    }
    std::printf("%lu readings agree, digest %016" PRIx64 "\n", count, digest);
    return 0;
}
