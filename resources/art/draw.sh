#!/usr/bin/env bash
# Draws the program's images from their SVG sources: the About window's logo
# (300 x 131 and twice that, as JPEG) and the icon's PNG sizes.
# Needs Debian's librsvg2-bin, imagemagick and icoutils; run it after changing an SVG
# and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")"
out=..
for scale in 1 2; do
    suffix=$([ "$scale" = 2 ] && echo "@2x" || true)
    rsvg-convert -w $((300 * scale)) -h $((131 * scale)) logo.svg -o /tmp/ombrix-logo.png
    convert /tmp/ombrix-logo.png -strip -quality 88 -sampling-factor 4:2:0 "$out/images/logo$suffix.jpg"
done
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" ombrix-metric.svg -o "$out/icons/ombrix-metric-$size.png"
done
cp ombrix-metric.svg "$out/icons/ombrix-metric.svg"
# The window icon's sizes also as raw RGBA bytes, which the program turns into
# images without asking Qt's image plugins.
for size in 16 32 48 64; do
    convert "$out/icons/ombrix-metric-$size.png" -depth 8 "RGBA:$out/icons/ombrix-metric-$size.rgba"
done
# The Windows icon holds every size, the largest PNG-compressed (icoutils).
(cd "$out/icons" && icotool -c -o ombrix-metric.ico ombrix-metric-{16,24,32,48,64,128}.png \
    --raw=ombrix-metric-256.png)
