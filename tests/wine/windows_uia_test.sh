#!/bin/sh
# The Windows program as a keyboard and screen-reader user meets it, under
# Wine on an X11 desktop: the dimensions typed, Tab into the room group with
# nothing chosen, and Down, which must choose Galley (its option drawn
# chosen, Pilothouse's not); then, with Help and About opened, the three
# windows are read from another process through UI Automation by
# uia_client.exe, which checks each one's type, name and id.
#
#   windows_uia_test.sh Ombrix-Metric.exe uia_client.exe
#       (run under desktop_session.sh x11, with WINEPREFIX set)
set -eu
exe=$1
client=$2
# A server left from an earlier run would draw on that run's display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
work=$(mktemp -d)
report=$work/report
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

wine "$exe" &
pid=$!
. "$(dirname "$0")/../desktops/drive_main_window.sh"
await_main_window

# 1 x 1 x 1 m, then Tab into the room group, where nothing is chosen yet,
# and Down: Galley must be chosen, or the result reads 0.
click "$main" 64 68
for key in Tab Tab; do
    xdotool type 1
    xdotool key "$key"
    sleep 0.2
done
xdotool type 1
xdotool key Tab
sleep 0.2
xdotool key Down
sleep 0.5

# The centre of an option's circle, in the window: dark when chosen.
import -window "$main" "$work/rooms.png"
shade() { convert "$work/rooms.png" -colorspace gray -format "%[fx:round(100*p{$1,$2})]" info:; }
pilothouse=$(shade 47 176)
galley=$(shade 47 192)
echo "option centres, percent of white: Pilothouse $pilothouse, Galley $galley"
[ "$galley" -lt 50 ] || { echo "Down from Pilothouse did not choose Galley" >&2; exit 1; }
[ "$pilothouse" -gt 50 ] || { echo "Pilothouse is drawn chosen" >&2; exit 1; }

click "$main" 220 300            # Calculate Cooling Load
press_help "$main"
[ -n "$(window Help)" ] || { echo "Help did not open" >&2; exit 1; }
press_about "$main"
[ -n "$(window "$about_window_title")" ] || { echo "About did not open" >&2; exit 1; }

status=0
wine "$client" >"$report" || status=$?
tr -d '\r' <"$report"

press_exit "$main"
timeout 30 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.2; done" || echo "Exit did not end the program" >&2
exit "$status"
