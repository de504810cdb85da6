#include "windows/design.h"

#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace design {
namespace {

// The design's faces are Windows fonts. Where a system lacks MS Sans Serif,
// two free faces stand in, chosen by what fits the designed boxes: regular
// text takes Tahoma, the face Windows itself put in its place, whose compact
// lines keep the two-line captions within their two lines; Debian has a free
// Tahoma in fonts-wine, outside the system's font folders, so it is added
// here. Bold text takes Liberation Sans Narrow, since a bold Tahoma is too
// wide for the longest button caption. Liberation Sans has Arial's metrics.
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kTahoma = QStringLiteral("Tahoma");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");

void installStandIns()
{
    static const bool installed = [] {
        if (!QFontDatabase::hasFamily(kTahoma)) {
            for (const QString &file : {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                                        QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")}) {
                if (QFile::exists(file))
                    QFontDatabase::addApplicationFont(file);
            }
        }
        QFont::insertSubstitution(kTahoma, kNarrow);
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)installed;
}

QString faceFor(const QString &family, bool bold)
{
    if (family != kMsSansSerif || QFontDatabase::isSmoothlyScalable(family))
        return family;
    return bold ? kNarrow : kTahoma;
}

QColor colourProperty(const QWidget *widget, const char *name)
{
    const QVariant value = widget->property(name);
    if (!value.isValid())
        return {};
    bool ok = false;
    const uint bgr = value.toString().toUInt(&ok, 16);
    return ok ? toQColor(bgr) : QColor();
}

QPalette::ColorRole backRole(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return QPalette::Base;
    if (qobject_cast<const QPushButton *>(widget))
        return QPalette::Button;
    return QPalette::Window;
}

void applyColours(QWidget *widget)
{
    const QColor back = colourProperty(widget, "backColor");
    if (back.isValid())
        setBackColour(widget, back);
    const QColor fore = colourProperty(widget, "foreColor");
    if (fore.isValid()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, fore);
        widget->setPalette(palette);
    }
}

} // namespace

QColor toQColor(calc::Colour bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

calc::Colour toColour(const QColor &colour)
{
    return calc::Colour(colour.red()) | calc::Colour(colour.green()) << 8
        | calc::Colour(colour.blue()) << 16;
}

void setBackColour(QWidget *widget, const QColor &colour)
{
    const QPalette::ColorRole role = backRole(widget);
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
    if (role == QPalette::Window)
        widget->setAutoFillBackground(true);
}

QColor backColour(const QWidget *widget)
{
    return widget->palette().color(backRole(widget));
}

QFont font(const QString &description)
{
    installStandIns();
    const QStringList parts = description.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool bold = parts.value(2).trimmed() == QLatin1String("bold");
    QFont result(faceFor(parts.value(0).trimmed(), bold));
    result.setPointSizeF(parts.value(1).trimmed().toDouble());
    result.setBold(bold);
    return result;
}

void apply(QWidget *form)
{
    const QFont formFont = font(form->property("designFont").toString());
    form->setFont(formFont);
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        const QVariant own = widget->property("designFont");
        widget->setFont(own.isValid() ? font(own.toString()) : formFont);
        applyColours(widget);
    }
}

} // namespace design
