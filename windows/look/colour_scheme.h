#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

// Which colours the windows are drawn in: the design's, or, when the user
// has turned High Contrast on in Windows, the system's colour pairs that the
// user chose there. A low-vision user who chose white on black must get
// white on black, not the designed grey, cyan, red and yellow. Positions,
// sizes, fonts and texts stay as designed either way.
namespace colour_scheme {

// The system colours High Contrast draws with (Windows' COLOR_WINDOW and
// COLOR_WINDOWTEXT, COLOR_BTNFACE and COLOR_BTNTEXT, COLOR_HIGHLIGHT and
// COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT).
struct SystemColours {
    QColor window, windowText;
    QColor buttonFace, buttonText;
    QColor highlight, highlightText;
    QColor grayText;
    friend bool operator==(const SystemColours &, const SystemColours &) = default;
};

struct Scheme {
    bool highContrast = false;
    SystemColours system; // read only with High Contrast on
    friend bool operator==(const Scheme &, const Scheme &) = default;
};

// The kinds of control that carry colours of their own in the design.
enum class Kind {
    Entry,  // text on its base
    Button, // text on its face
    Label,  // text on the window, or on its own fill
    Line,   // a filled area with no text: the blue lines
};

struct RoleColour {
    QPalette::ColorRole role;
    QColor colour;
    friend bool operator==(const RoleColour &, const RoleColour &) = default;
};

// The application's palette: the designed light palette, or one made of the
// system's pairs.
QPalette applicationPalette(const Scheme &scheme);

// The roles a control sets in its own palette, over the application's, for
// its designed back and text colours (either may be invalid: not designed).
// In the design's scheme, the designed colours; with High Contrast, the pair
// for its kind, the yellow of a calculated result becoming the highlight.
QList<RoleColour> controlColours(const Scheme &scheme, Kind kind, const QColor &designedBack,
                                 const QColor &designedFore);

// What the system asks for now: on Windows, High Contrast's flag and
// colours; elsewhere the design's scheme (Qt reads no desktop's contrast
// setting on Linux).
Scheme fromSystem();

// The scheme the windows are drawn in, which controls follow when their
// colours are shown.
const Scheme &active();
void setActive(const Scheme &scheme);

} // namespace colour_scheme
