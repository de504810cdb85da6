#pragma once

class QWidget;

namespace design {

// Keeps a fixed-size window at its designed size, so that its edges cannot
// be dragged, while letting it survive a desktop that insists on maximizing
// it or showing it full screen.
//
// A Wayland compositor that maximizes a window requires it to take the
// maximized size exactly and ends the connection of a client that does not
// (and Qt's own title bar there offers maximize even on a fixed window);
// Qt clamps a window to its size limits, so a fixed-size window would be
// cut off there. While maximized or full screen the window therefore lifts
// its limits and takes the size it is given, its contents staying where the
// design puts them, at the top left on the window's colour. Once it is back
// to normal and to its designed size, it is fixed again.
//
// The window's designed size is its fixed size when this is called.
void holdDesignSize(QWidget *window);

} // namespace design
