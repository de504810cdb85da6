#pragma once

#include "resources/program_faces.h"

#include <QString>

// The windows are designed in MS Sans Serif, with one Arial heading. They are
// drawn in the program's own faces instead, compiled into the executable under
// family names no installed font uses, so a "Tahoma" or "Arial" of other
// metrics on the user's machine cannot cut a caption: every caption was
// fitted to these faces and is tested in them. Which faces, and which designed
// font each draws, is resources/fonts/faces.tsv.
// A system MS Sans Serif is never used: nothing shows that an installed one
// fits the boxes (Windows' own is a bitmap face at a few sizes only).
namespace program_fonts {

using program_faces::kBold;
using program_faces::kHeading;
using program_faces::kRegular;

// The program's face for a designed family, regular or bold. The first call
// adds the faces to the application's font database.
QString faceFor(const QString &designedFamily, bool bold);

// Text is drawn by FreeType on every platform, so a face has the same metrics
// everywhere. Called before the application exists.
void chooseFontEngine();

} // namespace program_fonts
