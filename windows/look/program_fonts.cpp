#include "windows/look/program_fonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

namespace program_fonts {
namespace {

void addFaces()
{
    static const bool added = [] {
        for (const program_faces::Face &face : program_faces::kFaces) {
            // Stored uncompressed (see resources/CMakeLists.txt), so these are
            // the bytes where they lie in the executable, not a copy.
            const QByteArray bytes = QResource(QStringLiteral(":/fonts/") + QLatin1String(face.file)).uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(bytes) < 0)
                qWarning("Ombrix-Metric: cannot load its font %s", face.file);
        }
        return true;
    }();
    Q_UNUSED(added);
}

bool matches(const char *pattern, const QString &value)
{
    return qstrcmp(pattern, "*") == 0 || value == QLatin1String(pattern);
}

} // namespace

QString faceFor(const QString &designedFamily, bool bold)
{
    addFaces();
    const QString designedBold = QLatin1String(bold ? "yes" : "no");
    // A face that names the designed family comes before one for any family.
    for (const bool anyFamily : {false, true}) {
        for (const program_faces::Face &face : program_faces::kFaces) {
            const bool family = anyFamily ? qstrcmp(face.designedFamily, "*") == 0
                                          : designedFamily == QLatin1String(face.designedFamily);
            if (family && matches(face.designedBold, designedBold))
                return QString::fromLatin1(face.family);
        }
    }
    return QString::fromLatin1(kRegular);
}

void chooseFontEngine()
{
#ifdef Q_OS_WIN
    // Qt draws text with FreeType on Linux already. On Windows GDI's hinting
    // would make the 8.25-point lines 13 pixels high instead of 11, too high
    // for the two-line captions, and widen "Lower Deck Area" past its box.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

} // namespace program_fonts
