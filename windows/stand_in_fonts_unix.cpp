#include "windows/stand_in_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace stand_in_fonts {

// Debian's packages: Liberation is in the system's font folders; Wine's free
// Tahoma (fonts-wine) lies outside them, in Wine's own folder.
QStringList fontFiles()
{
    QStringList files;
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        for (const QString &file : {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                                    QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")}) {
            if (QFile::exists(file))
                files.append(file);
        }
    }
    return files;
}

} // namespace stand_in_fonts
