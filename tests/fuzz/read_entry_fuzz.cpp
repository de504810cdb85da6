// Feeds arbitrary bytes to ReadEntry and checks it against a second reading
// of the same grammar, written differently: the skipped characters are
// removed first, a regular expression finds the number, and the C library's
// strtod converts it in the C locale.
#include "calc/read_entry.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <regex>
#include <string>

namespace {

double referenceReading(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    static const std::regex number(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    std::smatch match;
    if (!std::regex_search(text, match, number, std::regex_constants::match_continuous))
        return 0.0;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string literal = match.str();
    return strtod_l(literal.c_str(), nullptr, cLocale);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const double got = calc::ReadEntry(text);
    const double want = referenceReading(text);
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
        std::fprintf(stderr, "ReadEntry gave %a, the reference %a\n", got, want);
        std::abort();
    }
    return 0;
}
