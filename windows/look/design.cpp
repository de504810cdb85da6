#include "windows/look/design.h"

#include "windows/look/colour_scheme.h"
#include "windows/look/program_fonts.h"

#include <QFrame>
#include <QLabel>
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

colour_scheme::Kind kindOf(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return colour_scheme::Kind::Entry;
    if (qobject_cast<const QPushButton *>(widget))
        return colour_scheme::Kind::Button;
    if (qobject_cast<const QLabel *>(widget))
        return colour_scheme::Kind::Label;
    // A plain frame with a colour of its own is one of the drawn lines.
    if (qobject_cast<const QFrame *>(widget))
        return colour_scheme::Kind::Line;
    return colour_scheme::Kind::Label;
}

QPalette::ColorRole backRole(const QWidget *widget)
{
    switch (kindOf(widget)) {
    case colour_scheme::Kind::Entry: return QPalette::Base;
    case colour_scheme::Kind::Button: return QPalette::Button;
    default: return QPalette::Window;
    }
}

// Shows a control's designed colours in the active scheme. Its palette holds
// only the roles set here, over the application's, so a change of scheme
// leaves none of the last one's behind.
void showOwnColours(QWidget *widget)
{
    const QColor back = colourProperty(widget, "backColor");
    const QColor fore = colourProperty(widget, "foreColor");
    if (!back.isValid() && !fore.isValid())
        return;
    QPalette palette;
    for (const colour_scheme::RoleColour &entry :
         colour_scheme::controlColours(colour_scheme::active(), kindOf(widget), back, fore))
        palette.setColor(entry.role, entry.colour);
    widget->setPalette(palette);
    if (back.isValid() && backRole(widget) == QPalette::Window)
        widget->setAutoFillBackground(true);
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

// The designed colour is kept where the form keeps it, as the form writes it,
// so that it reads back as set whatever colour the scheme shows for it.
void setBackColour(QWidget *widget, const QColor &colour)
{
    widget->setProperty("backColor", QLatin1String("0x") + QString::number(toColour(colour), 16).rightJustified(8, QLatin1Char('0')).toUpper());
    showOwnColours(widget);
}

QColor backColour(const QWidget *widget)
{
    const QColor designed = colourProperty(widget, "backColor");
    return designed.isValid() ? designed : widget->palette().color(backRole(widget));
}

void showColours(QWidget *form)
{
    for (QWidget *widget : form->findChildren<QWidget *>())
        showOwnColours(widget);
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
    }
    showColours(form);
}

} // namespace design
