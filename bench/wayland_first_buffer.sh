#!/usr/bin/env bash
# Times, under a private headless weston, from exec to the first buffer a
# program commits to its window's surface, as the compositor receives it,
# against a baseline; alternate runs, medians and the ratio.
#
#   wayland_first_buffer.sh RUNS PROGRAM BASELINE
#
# weston logs every request it receives (WAYLAND_DEBUG=server), stamped with
# the wall clock in microseconds modulo 2^32, which the start is taken in too.
set -euo pipefail
runs=$1
programs=("$2" "$3")
work=$(mktemp -d)
weston_pid=
trap '[ -n "$weston_pid" ] && kill $weston_pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
WAYLAND_DEBUG=server weston --backend=headless-backend.so --socket=bench --idle-time=0 --no-config \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/bench" ] && break; sleep 0.1; done
sleep 1 # let the shell's own clients settle
export WAYLAND_DISPLAY=bench QT_QPA_PLATFORM=wayland

now_us() { echo $(( 10#$(date +%s%6N) % 4294967296 )); }

# Milliseconds from START (microseconds, 32 bits) to the first commit after
# the first attach of a buffer in the log from line FROM on.
first_commit_ms() { # from start
    tail -n +"$1" "$work/weston.log" | awk -v start="$2" '
        match($0, /wl_surface@[0-9]+\.attach\(wl_buffer@/) && !surface {
            surface = substr($0, RSTART, RLENGTH); sub(/\.attach.*/, "", surface)
        }
        surface && index($0, surface ".commit()") {
            stamp = $0; sub(/^\[ */, "", stamp); sub(/\].*/, "", stamp)
            split(stamp, part, ".")
            us = part[1] * 1000 + part[2]
            d = (us - start) % 4294967296; if (d < 0) d += 4294967296
            printf "%.1f\n", d / 1000; exit
        }'
}

run_once() { # program
    local from start pid ms=
    from=$(($(wc -l <"$work/weston.log") + 1))
    start=$(now_us)
    "$1" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        ms=$(first_commit_ms "$from" "$start")
        [ -n "$ms" ] && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    [ -n "$ms" ] || { echo "$1 committed no buffer within 10 s" >&2; exit 1; }
    echo "$ms"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

run_once "${programs[1]}" >/dev/null # warm the file cache
run_once "${programs[0]}" >/dev/null
: >"$work/program.ms"
: >"$work/baseline.ms"
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 0 ]; then order="0 1"; else order="1 0"; fi
    for which in $order; do
        if [ "$which" = 0 ]; then run_once "${programs[0]}" >>"$work/program.ms"
        else run_once "${programs[1]}" >>"$work/baseline.ms"; fi
    done
done
program=$(median <"$work/program.ms")
baseline=$(median <"$work/baseline.ms")
echo "$runs runs each, medians"
printf '%-10s first buffer %8.1f ms   %s\n' program "$program" "${programs[0]}"
printf '%-10s first buffer %8.1f ms   %s\n' baseline "$baseline" "${programs[1]}"
awk -v p="$program" -v b="$baseline" 'BEGIN {printf "ratio program/baseline: first buffer %.3f\n", p / b}'
