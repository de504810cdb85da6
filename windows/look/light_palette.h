#pragma once

#include <QPalette>

namespace design {

// The palette every window is drawn with: the light desktop the design
// assumes, whatever the desktop's own theme is. The designed back colours
// (light cyan, light red, yellow, green) carry black text, so a dark theme's
// light text on them, or its dark window behind the blue and black captions,
// would leave them unreadable. Every role of every colour group is set, so a
// theme change while the program runs has nothing left to replace.
QPalette lightPalette();

} // namespace design
