#include "windows/stand_in_fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace stand_in_fonts {
namespace {

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kTahoma = QStringLiteral("Tahoma");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");

void install()
{
    static const bool installed = [] {
        for (const QString &file : fontFiles())
            QFontDatabase::addApplicationFont(file);
        QFont::insertSubstitution(kTahoma, kNarrow);
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)installed;
}

} // namespace

QString faceFor(const QString &family, bool bold)
{
    install();
    if (family != kMsSansSerif || systemMsSansSerifFits())
        return family;
    return bold ? kNarrow : kTahoma;
}

} // namespace stand_in_fonts
