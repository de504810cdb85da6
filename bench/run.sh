#!/usr/bin/env bash
# Starts a private Xvfb at 96 dpi and runs the start-up benchmark on it.
#   bench/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-15}
runtime=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$runtime/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 50); do [ -s "$runtime/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$runtime/display")"
export XDG_RUNTIME_DIR="$runtime"
"$build/bench/startup_bench" "$runs" "$build/app/Ombrix-Metric" "$build/bench/startup_baseline"
