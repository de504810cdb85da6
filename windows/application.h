#pragma once

class QApplication;

namespace colour_scheme {
struct Scheme;
}

namespace application {

// Names the program to Qt and the desktop (its name, version and desktop
// entry, which the window system uses to find its icon and group its
// windows) and sets its style. Called before the application object exists,
// so that its first window carries the names, and so that Qt, finding a style
// set, does not look through every style plugin for the desktop's own.
void prepare();

// Sets what the windows expect of the application: accessible interfaces,
// palette, window edges and icon. Called before any widget exists.
// The tests set up the same way.
void setUp(QApplication &app);

// Draws every window in a colour scheme: the design's, or High Contrast's
// system colours. Set up takes the system's, and follows it when it changes.
void showColourScheme(const colour_scheme::Scheme &scheme);

} // namespace application
