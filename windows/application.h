#pragma once

class QApplication;

namespace application {

// Names the program to Qt and the desktop: its name, version and desktop
// entry, which the window system uses to find its icon and group its windows.
// Called before the application object exists, so that its first window
// carries them.
void setNames();

// Sets what the windows expect of the application: style, palette and icon.
// The tests set up the same way.
void setUp(QApplication &app);

} // namespace application
