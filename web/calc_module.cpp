// The calculation as the page calls it. The page copies its controls into
// the sheet by their names, runs a command, and reads the sheet back: the
// same binding the desktop window makes, through a C interface that
// JavaScript can call.
#include "calc/calc_load.h"
#include "calc/calc_sheet.h"
#include "calc/sheet_fields.h"

#include <cstring>
#include <string>

namespace {

calc::CalcSheet sheet;

std::string *textOf(const char *control)
{
    for (const sheet_fields::TextField &entry : sheet_fields::kTexts) {
        if (std::strcmp(entry.control, control) == 0)
            return &(sheet.*entry.field);
    }
    return nullptr;
}

bool *flagOf(const char *control)
{
    for (const sheet_fields::Room &entry : sheet_fields::kRooms) {
        if (std::strcmp(entry.control, control) == 0)
            return &(sheet.*entry.field);
    }
    return nullptr;
}

} // namespace

extern "C" {

// Starts a new exchange: every field at the value the window opens with.
void ombrix_begin() { sheet = calc::CalcSheet{}; }

// The text of an entry or of the result (lblLoad), UTF-8. Returns 0 for a
// name that is not one of the sheet's texts.
int ombrix_set_text(const char *control, const char *text)
{
    std::string *field = textOf(control);
    if (field)
        *field = text;
    return field != nullptr;
}

const char *ombrix_text(const char *control)
{
    const std::string *field = textOf(control);
    return field ? field->c_str() : "";
}

// Whether a room type's option is chosen; the same rule for names.
int ombrix_set_flag(const char *control, int chosen)
{
    bool *field = flagOf(control);
    if (field)
        *field = chosen != 0;
    return field != nullptr;
}

int ombrix_flag(const char *control)
{
    const bool *field = flagOf(control);
    return field && *field;
}

// The result's back colour, 0x00BBGGRR.
unsigned ombrix_back_colour() { return sheet.lblLoadBackColour; }
void ombrix_set_back_colour(unsigned colour) { sheet.lblLoadBackColour = colour; }

void ombrix_calc_load() { calc::CalcLoad(sheet); }
void ombrix_reset_sheet() { calc::ResetSheet(sheet); }

} // extern "C"
