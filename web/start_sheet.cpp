// Prints the sheet the main window opens with, as JSON, for the page to be
// made with the same starting values as the desktop window; and the
// characters the result can show, for the page to carry their glyphs.
#include "calc/calc_sheet.h"
#include "calc/load_text.h"
#include "calc/sheet_fields.h"

#include <cstdio>
#include <string>

namespace {

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace

int main()
{
    const calc::CalcSheet sheet;
    std::string json = "{";
    for (const sheet_fields::TextField &entry : sheet_fields::kTexts)
        json += quoted(entry.control) + ": " + quoted(sheet.*entry.field) + ", ";
    for (const sheet_fields::Room &entry : sheet_fields::kRooms)
        json += quoted(entry.control) + ": " + (sheet.*entry.field ? "true" : "false") + ", ";
    // LoadText writes a whole number or the overflow text.
    json += "\"resultCharacters\": " + quoted("-0123456789" + std::string(calc::kOverflowText)) + ", ";
    json += "\"backColour\": " + std::to_string(sheet.lblLoadBackColour) + "}";
    std::puts(json.c_str());
    return 0;
}
