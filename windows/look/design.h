#pragma once

#include "calc/calc_sheet.h"

#include <QColor>
#include <QFont>

class QWidget;

// The forms describe fonts and colours the way the design does, as dynamic
// properties that Designer keeps: designFont ("MS Sans Serif, 9.75, bold"),
// backColor and foreColor (0x00BBGGRR). These helpers turn them into Qt's.
namespace design {

// The one conversion between the design's 0x00BBGGRR colours and Qt's.
QColor toQColor(calc::Colour bgr);
calc::Colour toColour(const QColor &colour);

// The colour a control is designed to be filled with. It is shown as the
// active colour scheme has it (see colour_scheme.h), and reads back as set.
void setBackColour(QWidget *widget, const QColor &colour);
QColor backColour(const QWidget *widget);

// Shows every control's designed colours again, in the active colour scheme.
void showColours(QWidget *form);

// Builds a font from "family, points[, bold]", in the program's own face for
// the designed family (see program_fonts.h).
QFont font(const QString &description);

// Gives the form and every control in it its designed font and colours.
// Controls without a font of their own get the form's, as in the design,
// rather than inheriting their container's.
void apply(QWidget *form);

} // namespace design
