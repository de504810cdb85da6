#include "windows/stand_in_fonts.h"

#include <QFontDatabase>

namespace stand_in_fonts {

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
