#pragma once

#include <QString>

// The windows are designed in MS Sans Serif, with one Arial heading. They are
// drawn in the program's own faces instead, compiled into the executable under
// family names no installed font uses, so a "Tahoma" or "Arial" of other
// metrics on the user's machine cannot cut a caption: every caption was
// fitted to these faces and is tested in them.
//   regular text  Ombrix Sans, Wine's Tahoma renamed: compact lines that keep
//                 the two-line captions on two lines
//   bold text     Ombrix Sans Narrow, Liberation Sans Narrow Bold renamed: a
//                 bold Tahoma is too wide for the longest button caption
//   Arial         Ombrix Heading, Liberation Sans Bold renamed, Arial's metric twin
// A system MS Sans Serif is never used: nothing shows that an installed one
// fits the boxes (Windows' own is a bitmap face at a few sizes only).
namespace program_fonts {

inline constexpr char kRegular[] = "Ombrix Sans";
inline constexpr char kBold[] = "Ombrix Sans Narrow";
inline constexpr char kHeading[] = "Ombrix Heading";

// The program's face for a designed family, regular or bold. The first call
// adds the faces to the application's font database.
QString faceFor(const QString &designedFamily, bool bold);

// Text is drawn by FreeType on every platform, so a face has the same metrics
// everywhere. Called before the application exists.
void chooseFontEngine();

} // namespace program_fonts
