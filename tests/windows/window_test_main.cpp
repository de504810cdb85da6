// Window tests run headless on Qt's offscreen platform unless told otherwise,
// with the application set up as the program sets it up.
#include "windows/application.h"
#include "windows/look/colour_scheme.h"
#include "window_testing.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
#ifndef Q_OS_WIN
    // On Windows (and under Wine) the tests use the Windows platform itself.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    testing::InitGoogleTest(&argc, argv);
    application::prepare();
    QApplication app(argc, argv);
    testing_windows::desktopPalette() = QApplication::palette();
    application::setUp(app);
    // Runs of the look checks with High Contrast on, which Wine cannot turn on.
    if (qEnvironmentVariableIntValue("OMBRIX_HIGH_CONTRAST"))
        application::showColourScheme({true, testing_windows::kHighContrastBlack});
    const int result = RUN_ALL_TESTS();
    // Qt 6.4's Wayland client can deadlock at exit: the display's destructor
    // waits for its event thread, which waits in wl_display_read_events for
    // a read that never comes. The tests have all reported by then, so a
    // Wayland run leaves without taking Qt down (and without LeakSanitizer's
    // check at exit, which the offscreen and X11 runs keep).
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
