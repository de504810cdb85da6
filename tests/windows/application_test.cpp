// What the program tells Qt and the desktop about itself before its first window.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(Application, NamesItselfWithVersionAndDesktopEntry)
{
    EXPECT_EQ(QCoreApplication::applicationName(), "Ombrix-Metric");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "1.00") << "version 1.0.0.0 is shown as 1.00";
    EXPECT_EQ(QGuiApplication::desktopFileName(), "example.kestrova.OmbrixMetric");
}

// The window icon is kept as raw pixels; they must be the icon's drawings.
TEST(Application, WindowIconIsTheDrawnIcon)
{
    const QIcon icon = QApplication::windowIcon();
    for (const int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QImage drawn(QStringLiteral(OMBRIX_SOURCE_DIR "/resources/icons/ombrix-metric-%1.png").arg(size));
        ASSERT_FALSE(drawn.isNull());
        const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage();
        // A pixmap keeps its pixels premultiplied: compare them so.
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    == drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}
