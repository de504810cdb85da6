#include "windows/stand_in_fonts.h"

#include <QFontDatabase>
#include <QtGlobal>

namespace stand_in_fonts {

// Text is drawn by FreeType, as on Linux, rather than by GDI: the same faces
// then have the same metrics everywhere, and the captions, fitted to their
// boxes there, fit here too. GDI's hinting makes the 8.25-point Tahoma lines
// 13 pixels high instead of 11, too high for the two-line captions, and
// widens "Lower Deck Area" past its box.
void chooseFontEngine()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

// Windows' own MS Sans Serif is a bitmap face, at a few sizes only; Wine's
// outline copy of it is wider than the original and overruns the boxes.
bool systemMsSansSerifFits()
{
    return false;
}

// Windows has Tahoma and Arial but not Liberation; Wine has Tahoma but
// neither of the others. The faces that may be missing are compiled into
// the executable (see resources/CMakeLists.txt).
QStringList fontFiles()
{
    QStringList files{QStringLiteral(":/fonts/LiberationSansNarrow-Bold.ttf")};
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        files.append(QStringLiteral(":/fonts/tahoma.ttf"));
    if (!QFontDatabase::hasFamily(QStringLiteral("Arial")))
        files.append(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    return files;
}

} // namespace stand_in_fonts
