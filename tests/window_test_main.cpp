// Window tests run headless on Qt's offscreen platform unless told otherwise,
// with the application set up as the program sets it up.
#include "windows/application.h"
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
    return RUN_ALL_TESTS();
}
