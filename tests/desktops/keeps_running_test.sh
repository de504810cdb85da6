#!/bin/sh
# Starts the program, lets it map its window, and checks that it is still
# running a few seconds later; then ends it.
set -u
program=$1
"$program" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the program ended by itself, with status $?" >&2
    exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
