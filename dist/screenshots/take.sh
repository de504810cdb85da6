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
    OMBRIX_IN_SESSION=1 exec sh "$here/../../tests/desktops/desktop_session.sh" x11 sh "$0" "$program"
fi

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

. "$here/../../tests/desktops/drive_main_window.sh"
shoot() { sleep 0.5; import -window "$1" "$here/$2"; echo "$here/$2"; }

main=$(window "$main_window_title")
xdotool windowmove --sync "$main" 40 40
calculate_galley_cube "$main"
shoot "$main" main-window.png

press_help "$main"
help=$(window Help)
xdotool windowmove --sync "$help" 520 40
shoot "$help" help-window.png

press_about "$main"
about=$(window "$about_window_title")
xdotool windowmove --sync "$about" 520 360
shoot "$about" about-window.png
