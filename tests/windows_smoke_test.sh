#!/bin/sh
# The Windows program as a user meets it, under Wine on an X11 desktop: in a
# fresh Wine prefix with nothing on the path, it starts; 1 x 1 x 1 metres of
# galley give a figure on a yellow field; Help and About open; Exit ends it
# with status 0.
#
#   windows_smoke_test.sh Ombrix-Metric.exe      (run under desktop_session.sh x11)
set -eu
exe=$1
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
wineboot --init >/dev/null 2>&1
wineserver -w  # the server wineboot started has no display: let it end

cp "$exe" "$work/Ombrix-Metric.exe"
wine "$work/Ombrix-Metric.exe" &
pid=$!

. "$(dirname "$0")/drive_main_window.sh"

main=$(window "$main_window_title")
[ -n "$main" ] || { echo "the main window never showed" >&2; exit 1; }
echo "main window shown"
calculate_galley_cube "$main"
sleep 1
import -window "$main" "$work/main.png"
# The result field, 105 x 25 at 168, 368: yellow, with the figure in dark text.
field=$(convert "$work/main.png" -crop 101x21+170+370 +repage -format '%[pixel:p{2,10}]' info:)
dark=$(convert "$work/main.png" -crop 101x21+170+370 +repage -colorspace gray -threshold 50% \
    -negate -format '%[fx:round(mean*w*h)]' info:)
echo "result field: $field, $dark dark pixels"
case $field in
    "srgb(255,255,0)"|yellow) ;;
    *) echo "the result field is not yellow" >&2; exit 1 ;;
esac
[ "$dark" -gt 20 ] || { echo "no figure in the result field" >&2; exit 1; }

press_help "$main"
[ -n "$(window Help)" ] || { echo "Help did not open" >&2; exit 1; }
echo "help window shown"
press_about "$main"
[ -n "$(window "$about_window_title")" ] || { echo "About did not open" >&2; exit 1; }
echo "About window shown"

press_exit "$main"
status=0
timeout 30 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.2; done" || { echo "Exit did not end the program" >&2; exit 1; }
wait "$pid" || status=$?
echo "ended with status $status"
[ "$status" -eq 0 ]
