#include "windows/design.h"

#include "windows/program_fonts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace design {
namespace {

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
    const QStringList parts = description.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool bold = parts.value(2).trimmed() == QLatin1String("bold");
    QFont result(program_fonts::faceFor(parts.value(0).trimmed(), bold));
    result.setPointSizeF(parts.value(1).trimmed().toDouble());
    result.setBold(bold);
    // Hinted vertically only, as Linux desktops hint by default: the glyphs'
    // widths stay as drawn, so a caption measures the same on every platform
    // (full hinting, as Windows does, widens "Lower Deck Area" past its box).
    result.setHintingPreference(QFont::PreferVerticalHinting);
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
