#include "windows/look/light_palette.h"

#include <iterator>

namespace design {
namespace {

struct RoleColour {
    QPalette::ColorRole role;
    QRgb active;   // also the inactive group's
    QRgb disabled;
};

// Fusion's light palette, the look every caption was fitted and checked in.
constexpr RoleColour kRoles[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Qt 6.6's accent, which Qt takes from the highlight where none is set.
    {QPalette::Accent, 0xff308cc6, 0xff919191},
#endif
};
// Every role but NoRole, which names none.
static_assert(std::size(kRoles) == QPalette::NColorRoles - 1, "every role has its colour");

} // namespace

QPalette lightPalette()
{
    QPalette palette;
    for (const RoleColour &entry : kRoles) {
        const QColor active = QColor::fromRgba(entry.active);
        palette.setColor(QPalette::Active, entry.role, active);
        palette.setColor(QPalette::Inactive, entry.role, active);
        palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    return palette;
}

} // namespace design
