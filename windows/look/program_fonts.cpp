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
        for (const char *file : {"OmbrixSans.ttf", "OmbrixSansNarrow-Bold.ttf", "OmbrixHeading-Bold.ttf"}) {
            const QResource resource(QStringLiteral(":/fonts/") + QLatin1String(file));
            // Stored uncompressed: the database reads the bytes where they
            // lie in the executable, with no copy.
            const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                : resource.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(bytes) < 0)
                qWarning("Ombrix-Metric: cannot load its font %s", file);
        }
        return true;
    }();
    Q_UNUSED(added);
}

} // namespace

QString faceFor(const QString &designedFamily, bool bold)
{
    addFaces();
    if (designedFamily == QLatin1String("Arial"))
        return QString::fromLatin1(kHeading);
    return QString::fromLatin1(bold ? kBold : kRegular);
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
