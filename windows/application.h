#pragma once

class QApplication;

namespace application {

// What the program sets on the application before its first window: its
// names, style, palette and icon. The tests set up the same way.
void setUp(QApplication &app);

} // namespace application
