// The windows are drawn in the program's own faces, whatever fonts the
// machine has. Run also with decoys installed: fonts of other metrics under
// every family name the program might otherwise take from the system.
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/look/program_fonts.h"
#include "window_testing.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <memory>

namespace {

using namespace testing_windows;

class ProgramFonts : public testing::TestWithParam<WindowCase> {};

TEST_P(ProgramFonts, EveryControlDrawsInTheProgramsOwnFace)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    const QStringList own{program_fonts::kRegular, program_fonts::kBold, program_fonts::kHeading};
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        const QFontInfo info(widget->font());
        EXPECT_TRUE(own.contains(info.family()))
            << qPrintable(widget->objectName()) << " is drawn in " << qPrintable(info.family());
        EXPECT_TRUE(info.exactMatch()) << qPrintable(widget->objectName());
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllWindows, ProgramFonts,
    testing::ValuesIn(kWindows), windowName);

// A run with decoys proves nothing unless they are really there: each
// family name must lead to a decoy (beside any real face of that name, which
// Qt on Linux tells apart by foundry). Wine keeps one of two faces with the
// same full name, so on Windows a real face may hide the decoy of one weight:
// a family passes with a decoy in either weight.
TEST(ProgramFonts, DecoysAreInstalledWhenAskedFor)
{
    if (qEnvironmentVariableIsEmpty("OMBRIX_EXPECT_DECOYS"))
        GTEST_SKIP() << "no decoy fonts asked for";
    const QString sample = QStringLiteral("Lower Deck Area");
    const QStringList installed = QFontDatabase::families();
    for (const char *name : {"Tahoma", "Arial", "MS Sans Serif", "Liberation Sans", "Liberation Sans Narrow"}) {
        SCOPED_TRACE(name);
        const QString family = QString::fromLatin1(name);
        bool decoyFound = false;
        QStringList seen;
        for (const bool bold : {false, true}) {
            QFont own(program_fonts::faceFor(QStringLiteral("MS Sans Serif"), bold), 10);
            own.setBold(bold);
            const qreal ownWidth = QFontMetricsF(own).horizontalAdvance(sample);
            for (const QString &entry : installed) {
                if (entry != family && !entry.startsWith(family + QLatin1String(" [")))
                    continue;
                QFont font(entry, 10);
                font.setBold(bold);
                // The decoys' widened letters: wider than any face the windows use.
                const qreal width = QFontMetricsF(font).horizontalAdvance(sample);
                decoyFound |= QFontInfo(font).bold() == bold && width > 1.15 * ownWidth;
                seen.append(QStringLiteral("%1%2 %3 wide, the program's %4").arg(entry, bold ? " bold" : "")
                                .arg(width).arg(ownWidth));
            }
        }
        EXPECT_TRUE(decoyFound) << qPrintable(seen.join(QLatin1String("; ")));
    }
}

} // namespace
