#pragma once

#include <locale.h>
#include <regex>
#include <stdlib.h>
#include <string>

// A second reading of the entry grammar, written differently from ReadEntry:
// the skipped characters are removed first, a regular expression finds the
// number, and the C library's strtod converts it in the C locale.
inline double referenceReading(std::string text)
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
