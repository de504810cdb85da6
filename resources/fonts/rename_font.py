#!/usr/bin/env python3
"""Gives a font file a family name of the program's own.

    rename_font.py SOURCE OUTPUT FAMILY

Only the naming records change (family, subfamily kept, full name, unique
name, PostScript name); outlines, bitmaps, metrics, hinting and the
copyright and licence records stay as they are. The file's modification
date is kept too, so the same source always gives the same bytes.
"""
import sys

from fontTools.ttLib import TTFont

FAMILY, SUBFAMILY, UNIQUE, FULL, POSTSCRIPT = 1, 2, 3, 4, 6
TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY = 16, 17


def main(source, output, family):
    font = TTFont(source, recalcTimestamp=False)
    names = font["name"]
    subfamily = names.getDebugName(SUBFAMILY) or "Regular"
    full = family if subfamily == "Regular" else f"{family} {subfamily}"
    postscript = family.replace(" ", "") + ("" if subfamily == "Regular" else "-" + subfamily.replace(" ", ""))
    renamed = {
        FAMILY: family,
        UNIQUE: f"Ombrix-Metric: {full}",
        FULL: full,
        POSTSCRIPT: postscript,
    }
    for record in list(names.names):
        if record.nameID in (TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY):
            names.removeNames(nameID=record.nameID)
        elif record.nameID in renamed:
            record.string = renamed[record.nameID]
    # No record may keep the old family under another language.
    for record in names.names:
        if record.nameID == FAMILY and record.toUnicode() != family:
            sys.exit(f"{source}: family record left unrenamed: {record.toUnicode()}")
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
