#!/bin/sh
# The Windows program as a keyboard and screen-reader user meets it, under
# Wine on an X11 desktop: the dimensions typed, Tab into the room group with
# nothing chosen, and Down, which must choose Galley (its option drawn
# chosen, Pilothouse's not); then, with Help and About opened, the three
# windows are read from another process through UI Automation by
# uia_client.exe, which checks each one's type, name and id.
#
# With 'controls', for a Wine whose UI Automation reaches a window's
# controls (Debian 13's Wine 10, not Debian 12's 8.0), a reader's whole
# view: the focus followed as Tab moves it from the room group to Calculate,
# every control of the main window read after Calculate (pressed with Space)
# and, after Reset (Tab, Space), of all three windows, each with its name and
# control type.
#
#   windows_uia_test.sh Ombrix-Metric.exe uia_client.exe [controls]
#       (run under desktop_session.sh x11, with WINEPREFIX set)
set -eu
exe=$1
client=$2
mode=${3:-windows}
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

status=0
# The client's report, shown; its status kept, the first failure's.
read_with_client() {
    code=0
    wine "$client" "$@" >"$report" || code=$?
    tr -d '\r' <"$report"
    [ "$status" -ne 0 ] || status=$code
}

if [ "$mode" = controls ]; then
    # From the room group, Tab goes to the two temperatures and Calculate.
    wine "$client" focus txtTempInside txtTempOutside cmdCalcLoad >"$work/focus" &
    listener=$!
    tries=600
    until grep -q '^listening' "$work/focus" 2>/dev/null || ! kill -0 "$listener" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || break
        sleep 0.1
    done
    for key in Tab Tab Tab; do
        xdotool key "$key"
        sleep 0.3
    done
    code=0
    wait "$listener" || code=$?
    tr -d '\r' <"$work/focus"
    [ "$status" -ne 0 ] || status=$code
    # The client waits for the result to read as the command writes it.
    xdotool key space                # Calculate Cooling Load
    read_with_client controls calculate Form1
    xdotool key Tab space            # Reset
else
    click "$main" 220 300            # Calculate Cooling Load
fi
press_help "$main"
[ -n "$(window Help)" ] || { echo "Help did not open" >&2; exit 1; }
press_about "$main"
[ -n "$(window "$about_window_title")" ] || { echo "About did not open" >&2; exit 1; }

if [ "$mode" = controls ]; then
    read_with_client controls reset
else
    read_with_client
fi

press_exit "$main"
timeout 30 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.2; done" || echo "Exit did not end the program" >&2
exit "$status"
