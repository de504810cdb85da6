#!/usr/bin/env bash
# Draws the program's images from their SVG sources: the About window's logo
# (300 x 131 and twice that, as JPEG) and the icon's PNG sizes.
# Needs Debian's librsvg2-bin, imagemagick, icoutils and python3; run it after changing an SVG
# and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")"
out=..
for scale in 1 2; do
    suffix=$([ "$scale" = 2 ] && echo "@2x" || true)
    rsvg-convert -w $((300 * scale)) -h $((131 * scale)) logo.svg -o /tmp/ombrix-logo.png
    convert /tmp/ombrix-logo.png -strip -quality 88 -sampling-factor 4:2:0 "$out/images/logo$suffix.jpg"
done
for size in 16 24 32 48 64 128 192 256 512; do
    rsvg-convert -w "$size" -h "$size" ombrix-metric.svg -o "$out/icons/ombrix-metric-$size.png"
done
# The home screens' icons: iOS's touch icon, opaque at 180 px, and the
# launchers' maskable one, from the same drawing.
variants=$(mktemp -d)
python3 icon_variants.py "$variants"
rsvg-convert -w 180 -h 180 -b '#0b3d91' "$variants/ombrix-metric-opaque.svg" -o /tmp/ombrix-touch.png
convert /tmp/ombrix-touch.png -alpha off "$out/icons/ombrix-metric-touch-180.png"
rsvg-convert -w 512 -h 512 "$variants/ombrix-metric-maskable.svg" -o /tmp/ombrix-maskable.png
convert /tmp/ombrix-maskable.png -alpha off "$out/icons/ombrix-metric-maskable-512.png"
rm -rf "$variants" /tmp/ombrix-touch.png /tmp/ombrix-maskable.png
cp ombrix-metric.svg "$out/icons/ombrix-metric.svg"
# The window icon's sizes also as raw RGBA bytes, which the program turns into
# images without asking Qt's image plugins.
for size in 16 32 48 64; do
    convert "$out/icons/ombrix-metric-$size.png" -depth 8 "RGBA:$out/icons/ombrix-metric-$size.rgba"
done
# The Windows icon holds every size, the largest PNG-compressed (icoutils).
(cd "$out/icons" && icotool -c -o ombrix-metric.ico ombrix-metric-{16,24,32,48,64,128}.png \
    --raw=ombrix-metric-256.png)
