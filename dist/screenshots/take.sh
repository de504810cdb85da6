#!/bin/sh
# Takes the metainfo's screenshots of the three windows from the real program,
# on a private X11 desktop at scale 1: the main window after 1 x 1 x 1 metres
# of galley are calculated, the help window and the About window.
#
#   dist/screenshots/take.sh [PROGRAM]     (default: build/app/Ombrix-Metric)
#
# Needs xvfb, x11-utils, openbox, xdotool and imagemagick. Writes the PNGs
# beside this script.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/app/Ombrix-Metric}")

if [ -z "${OMBRIX_IN_SESSION:-}" ]; then
    OMBRIX_IN_SESSION=1 exec sh "$here/../../tests/desktop_session.sh" x11 sh "$0" "$program"
fi

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
# Clicks a control at its place in the window, in the design's pixels.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
shoot() { sleep 0.5; import -window "$1" "$here/$2"; echo "$here/$2"; }

main=$(window "Kestrova Cooling Load Tallwick  Metric")
xdotool windowmove --sync "$main" 40 40
for entry in 64 216 368; do   # length, width, height
    click "$main" "$entry" 68
    xdotool type 1
done
click "$main" 48 192          # Galley
click "$main" 220 300         # Calculate Cooling Load
shoot "$main" main-window.png

click "$main" 372 488         # Help
help=$(window Help)
xdotool windowmove --sync "$help" 520 40
shoot "$help" help-window.png

click "$main" 60 488          # About
about=$(window "About Kestrova Cooling Load Tallwick")
xdotool windowmove --sync "$about" 520 360
shoot "$about" about-window.png
