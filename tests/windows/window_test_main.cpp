// Window tests run headless on Qt's offscreen platform unless told otherwise,
// with the application set up as the program sets it up.
#include "windows/application.h"
#include "windows/look/colour_scheme.h"
#include "window_testing.h"

#include <QApplication>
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
    return RUN_ALL_TESTS();
}
