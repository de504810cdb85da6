#!/usr/bin/env python3
"""Writes the icon's home-screen variants into a folder, from the one
drawing (ombrix-metric.svg), for draw.sh to render:

  ombrix-metric-opaque.svg    the tile's blue to every edge, with no
                              transparent pixel: iOS rounds the corners
                              itself and shows transparent ones black
  ombrix-metric-maskable.svg  the same, with the drawing inside the circle
                              every launcher's mask keeps (80 % of the side)

    icon_variants.py OUTPUT_DIR
"""
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The wave's ends reach 132 units from the centre of the 256-unit side; the
# maskable safe zone is a circle of radius 102.4 (40 % of the side).
MASKABLE_SCALE = 0.74


def variants(svg):
    tile = re.search(r'<rect [^>]*fill="url\(#sea\)"/>', svg)
    if not tile:
        sys.exit("ombrix-metric.svg: the tile (a rect filled with url(#sea)) is not found")
    full = '<rect width="256" height="256" fill="url(#sea)"/>'
    opaque = svg[:tile.start()] + full + svg[tile.end():]
    drawing_end = svg.rindex("</svg>")
    maskable = (svg[:tile.start()] + full
                + f'\n  <g transform="translate(128 128) scale({MASKABLE_SCALE}) translate(-128 -128)">'
                + svg[tile.end():drawing_end] + "  </g>\n</svg>\n")
    return {"opaque": opaque, "maskable": maskable}


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    source = (HERE / "ombrix-metric.svg").read_text()
    for name, text in variants(source).items():
        (Path(sys.argv[1]) / f"ombrix-metric-{name}.svg").write_text(text)
