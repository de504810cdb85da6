#!/bin/sh
# Started where no display can be opened, the program says so in one line and
# exits with a failure status, rather than aborting with a core dump.
program=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
lines=$(printf '%s\n' "$output" | wc -l)
echo "status $status, $lines line(s): $output"
[ "$status" -eq 1 ] || { echo "expected exit status 1"; exit 1; }
[ "$lines" -eq 1 ] || { echo "expected exactly one line"; exit 1; }
case "$output" in
*"cannot open a display"*) exit 0 ;;
*) echo "expected it to say that no display could be opened"; exit 1 ;;
esac
