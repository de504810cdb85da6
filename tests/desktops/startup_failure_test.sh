#!/bin/sh
# A start that cannot show the window ends with status 1, not a core dump,
# and says why:
#   no-display        neither DISPLAY nor WAYLAND_DISPLAY: one plain line
#   unknown-platform  QT_QPA_PLATFORM misspelt, a display named: Qt's words
#   missing-plugin    the platform's plugin not installed (the program is
#                     copied beside a qt.conf whose plugin folder is empty)
#   unreachable       a display named that does not answer: Qt's words
#
#   startup_failure_test.sh PROGRAM CASE
set -u
program=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clean="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH -u QT_QPA_PLATFORM_PLUGIN_PATH"
case $case in
no-display)
    output=$($clean "$program" 2>&1); status=$?
    want="cannot open a display" ;;
unknown-platform)
    output=$($clean DISPLAY=:0 QT_QPA_PLATFORM=xbc "$program" 2>&1); status=$?
    want='platform plugin "xbc"' ;;
missing-plugin)
    mkdir "$work/plugins"
    cp "$program" "$work/program"
    printf '[Paths]\nPlugins=%s\n' "$work/plugins" >"$work/qt.conf"
    output=$($clean DISPLAY=:0 QT_QPA_PLATFORM=wayland "$work/program" 2>&1); status=$?
    want='platform plugin "wayland"' ;;
unreachable)
    output=$($clean DISPLAY=:97 QT_QPA_PLATFORM=xcb "$program" 2>&1); status=$?
    want="could not connect to display :97" ;;
*)
    echo "no case $case"; exit 2 ;;
esac
echo "status $status:"
printf '%s\n' "$output"
[ "$status" -eq 1 ] || { echo "expected exit status 1"; exit 1; }
case "$output" in
*"$want"*) ;;
*) echo "expected it to say: $want"; exit 1 ;;
esac
if [ "$case" = no-display ]; then
    [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "expected exactly one line"; exit 1; }
else
    case "$output" in
    *"cannot open a display"*) echo "a named display was blamed for another fault"; exit 1 ;;
    esac
fi
