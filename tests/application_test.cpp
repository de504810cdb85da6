// What the program tells Qt and the desktop about itself before its first window.
#include <QApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(Application, NamesItselfWithVersionAndDesktopEntry)
{
    EXPECT_EQ(QCoreApplication::applicationName(), "Ombrix-Metric");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.00") << "version 1.0.0.0 is shown as 1.00";
    EXPECT_EQ(QGuiApplication::desktopFileName(), "example.kestrova.OmbrixMetric");
}
