#pragma once

#include <locale.h>
#include <regex>
#include <stdlib.h>
#include <string>

// The C library's strtod of a well-formed literal, in the C locale.
inline double referenceConversion(const std::string &literal)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(literal.c_str(), nullptr, cLocale);
}

// The number a second reading of the entry grammar finds, written
// differently from ReadEntry: the skipped characters are removed first, and a
// regular expression finds the number. Empty when there is none.
inline std::string referenceLiteral(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    static const std::regex number(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    std::smatch match;
    if (!std::regex_search(text, match, number, std::regex_constants::match_continuous))
        return {};
    return match.str();
}

// That second reading: the C library's strtod converts the number found.
inline double referenceReading(const std::string &text)
{
    const std::string literal = referenceLiteral(text);
    return literal.empty() ? 0.0 : referenceConversion(literal);
}
