#include "windows/stand_in_fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace stand_in_fonts {
namespace {

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kTahoma = QStringLiteral("Tahoma");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");

// Adds the stand-ins once, and tells whether the system's MS Sans Serif
// serves instead of them.
bool installAndAskForSystemFace()
{
    static const bool systemFits = [] {
        for (const QString &file : fontFiles())
            QFontDatabase::addApplicationFont(file);
        QFont::insertSubstitution(kTahoma, kNarrow);
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return systemMsSansSerifFits();
    }();
    return systemFits;
}

} // namespace

QString faceFor(const QString &family, bool bold)
{
    const bool systemFits = installAndAskForSystemFace();
    if (family != kMsSansSerif || systemFits)
        return family;
    return bold ? kNarrow : kTahoma;
}

} // namespace stand_in_fonts
