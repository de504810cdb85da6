#!/usr/bin/env python3
"""Makes a decoy font: a face renamed to a family the program might take
from the system, with every glyph a quarter wider, so that a caption set in
it can never fit where the program's own face fits.

    make_decoy_font.py SOURCE OUTPUT FAMILY
"""
import os
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "fonts"))
import rename_font  # noqa: E402

WIDER = 1.25


def main(source, output, family):
    rename_font.main(source, output, family)
    font = TTFont(output, recalcTimestamp=False)
    metrics = font["hmtx"].metrics
    for glyph, (advance, left_side_bearing) in metrics.items():
        metrics[glyph] = (round(advance * WIDER), left_side_bearing)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
