#!/bin/sh
# Tests run on a busy machine: CTest pinned to the processors CORES, with a
# processor hog on each of them at the tests' own priority, every test run
# RUNS times (or until one run fails). For a test that passes on a quiet
# machine and must pass on a loaded one too.
#
#   tools/under-load.sh CORES RUNS BUILD_DIR [CTEST_ARGUMENTS...]
#   tools/under-load.sh 0,1 10 build-web -R 'orca'
#
# CORES is a taskset list (0,1 or 2-3). The tests run one at a time, as CI
# runs the screen-reader tests; each run's time is in CTest's output.
set -eu
cores=${1:?usage: $0 CORES RUNS BUILD_DIR [CTEST_ARGUMENTS...]}
runs=${2:?usage: $0 CORES RUNS BUILD_DIR [CTEST_ARGUMENTS...]}
build_dir=${3:?usage: $0 CORES RUNS BUILD_DIR [CTEST_ARGUMENTS...]}
shift 3
hogs=
trap 'for pid in $hogs; do kill "$pid" 2>/dev/null || true; done' EXIT INT TERM
# One hog for each processor of the list.
count=$(taskset -c "$cores" nproc)
i=0
while [ "$i" -lt "$count" ]; do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    hogs="$hogs $!"
    i=$((i + 1))
done
echo "$count processor hogs on processors $cores; each test run $runs times"
taskset -c "$cores" ctest --test-dir "$build_dir" --output-on-failure --repeat "until-fail:$runs" "$@"
