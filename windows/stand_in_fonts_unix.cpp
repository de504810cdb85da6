#include "windows/stand_in_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace stand_in_fonts {

// Qt draws text with FreeType here already.
void chooseFontEngine() {}

// A scalable MS Sans Serif installed by the user is the designed face itself.
bool systemMsSansSerifFits()
{
    return QFontDatabase::isSmoothlyScalable(QStringLiteral("MS Sans Serif"));
}

// Debian's packages: Liberation is in the system's font folders; Wine's free
// Tahoma (fonts-wine) lies outside them, in Wine's own folder. Only its
// regular face: bold text takes Liberation Sans Narrow.
QStringList fontFiles()
{
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")) || !QFile::exists(tahoma))
        return {};
    return {tahoma};
}

} // namespace stand_in_fonts
