#pragma once

#include <QString>
#include <QStringList>

// The design's faces are Windows fonts. Where a system lacks a smoothly
// scalable MS Sans Serif, two free faces stand in, chosen by what fits the
// designed boxes: regular text takes Tahoma, the face Windows itself put in
// its place, whose compact lines keep the two-line captions within their two
// lines; bold text takes Liberation Sans Narrow, since a bold Tahoma is too
// wide for the longest button caption. Liberation Sans stands in for Arial,
// whose metrics it shares.
namespace stand_in_fonts {

// The face to ask for in place of a designed family, regular or bold.
QString faceFor(const QString &family, bool bold);

// What differs between platforms (stand_in_fonts_<platform>.cpp): the font
// engine, asked for before the application exists; whether the system's own
// MS Sans Serif may be used; and where the stand-in faces are found when the
// system does not list them.
void chooseFontEngine();
bool systemMsSansSerifFits();
QStringList fontFiles();

} // namespace stand_in_fonts
