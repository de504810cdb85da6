#include "windows/look/colour_scheme.h"

#include "calc/calc_sheet.h"
#include "windows/look/design.h"
#include "windows/look/light_palette.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace colour_scheme {
namespace {

Scheme activeScheme;

} // namespace

QPalette applicationPalette(const Scheme &scheme)
{
    if (!scheme.highContrast)
        return design::lightPalette();
    const SystemColours &c = scheme.system;
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const auto set = [&](QPalette::ColorRole role, const QColor &colour) { palette.setColor(group, role, colour); };
        set(QPalette::Window, c.window);
        set(QPalette::Base, c.window);
        set(QPalette::AlternateBase, c.window);
        set(QPalette::WindowText, disabled ? c.grayText : c.windowText);
        set(QPalette::Text, disabled ? c.grayText : c.windowText);
        set(QPalette::PlaceholderText, c.grayText);
        set(QPalette::Button, c.buttonFace);
        set(QPalette::ButtonText, disabled ? c.grayText : c.buttonText);
        set(QPalette::BrightText, c.windowText);
        set(QPalette::Highlight, c.highlight);
        set(QPalette::HighlightedText, c.highlightText);
        set(QPalette::ToolTipBase, c.window);
        set(QPalette::ToolTipText, c.windowText);
        set(QPalette::Link, c.windowText);
        set(QPalette::LinkVisited, c.windowText);
        // Frames and bevels: the outlines in the text colour, so that they
        // stand out of the window as its text does; the lit edges vanish.
        set(QPalette::Light, c.window);
        set(QPalette::Midlight, c.window);
        set(QPalette::Mid, c.windowText);
        set(QPalette::Dark, c.windowText);
        set(QPalette::Shadow, c.windowText);
    }
    return palette;
}

QList<RoleColour> controlColours(const Scheme &scheme, Kind kind, const QColor &designedBack,
                                 const QColor &designedFore)
{
    if (!designedBack.isValid() && !designedFore.isValid())
        return {}; // the application's colours
    if (!scheme.highContrast) {
        QList<RoleColour> roles;
        if (designedBack.isValid()) {
            const QPalette::ColorRole back = kind == Kind::Entry ? QPalette::Base
                : kind == Kind::Button                           ? QPalette::Button
                                                                 : QPalette::Window;
            roles.append({back, designedBack});
        }
        if (designedFore.isValid())
            roles.append({QPalette::WindowText, designedFore});
        return roles;
    }
    const SystemColours &c = scheme.system;
    switch (kind) {
    case Kind::Entry:
        return {{QPalette::Base, c.window}, {QPalette::Text, c.windowText}};
    case Kind::Button:
        return {{QPalette::Button, c.buttonFace}, {QPalette::ButtonText, c.buttonText}};
    case Kind::Line:
        return {{QPalette::Window, c.windowText}};
    case Kind::Label:
        break;
    }
    if (!designedBack.isValid())
        return {{QPalette::WindowText, c.windowText}};
    if (design::toColour(designedBack) == calc::kYellow)
        return {{QPalette::Window, c.highlight}, {QPalette::WindowText, c.highlightText}};
    return {{QPalette::Window, c.window}, {QPalette::WindowText, c.windowText}};
}

Scheme fromSystem()
{
    Scheme scheme;
#ifdef Q_OS_WIN
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, contrast.cbSize, &contrast, 0)
        && (contrast.dwFlags & HCF_HIGHCONTRASTON)) {
        const auto system = [](int index) { return design::toQColor(GetSysColor(index)); };
        scheme.highContrast = true;
        scheme.system = {system(COLOR_WINDOW),    system(COLOR_WINDOWTEXT),    system(COLOR_BTNFACE),
                         system(COLOR_BTNTEXT),   system(COLOR_HIGHLIGHT),     system(COLOR_HIGHLIGHTTEXT),
                         system(COLOR_GRAYTEXT)};
    }
#endif
    return scheme;
}

const Scheme &active() { return activeScheme; }

void setActive(const Scheme &scheme) { activeScheme = scheme; }

} // namespace colour_scheme
