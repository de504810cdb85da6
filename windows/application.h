#pragma once

class QApplication;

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

} // namespace application
