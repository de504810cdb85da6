#pragma once

class QApplication;

namespace x11 {

// On X11, a window manager may size a window in steps of whole device
// pixels that, on a screen scaled by a fraction, do not come out as a whole
// number of Qt's pixels: at 1.75, a 284-pixel window asked for as 497 device
// pixels may be given 496, which Qt takes as 283 and paints as 495, leaving
// the last row as the server found it, black. Each top-level window is given
// its palette's window colour as its X background, so that whatever Qt does
// not paint the server fills in the window's own colour. The filter sees
// every event of the application; what it costs to the first frame is within
// the start-up bench's noise (0.95 to 1.01 without it, in four runs).
//
// Does nothing on other window systems.
void fillUnpaintedEdges(QApplication &app);

} // namespace x11
