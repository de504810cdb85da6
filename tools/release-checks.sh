#!/usr/bin/env bash
# The checks CI runs after the test suite: the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run of
# entry reading, and the Debian packages' checks (the installed desktop files
# through their validators; the packages built in chroots of each Debian
# release, judged, built again, put into their signed repository, installed
# from it with apt and started: tests/packages/).
# Called by './build.sh check', which installs what these need.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

step() { printf '\n=== %s\n' "$*"; }
timed() { # what, command...
    local start=$SECONDS
    "${@:2}"
    echo "--- $1 took $((SECONDS - start)) s" >&2
}

# What the checks unpack or build on the side goes in here, and goes with it
# when they end, passed or failed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_TESTS=ON \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
timed "building the tests with the sanitizers" cmake --build build-sanitize -j "$JOBS"
# use_tls=0: LeakSanitizer (GCC 12) crashes reading the thread-local blocks
# glibc 2.36 gives libraries loaded at run time, such as Qt's plugins.
sanitized_tests() { # ASAN_OPTIONS_EXTRA CTEST_ARGUMENTS...
    local extra=$1
    shift
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1$extra \
    LSAN_OPTIONS=use_tls=0:suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" "$@"
}
timed "the tests under the sanitizers" sanitized_tests "" -E '^wayland/'
# On Wayland, Qt's client starts Mesa's EGL where Mesa is installed, which
# keeps an allocation the leak checker reports; Mesa has no frame pointers,
# so the quick unwinding stops short of naming it for tools/lsan.supp. These
# few tests unwind in full.
sanitized_tests :fast_unwind_on_malloc=0 -R '^wayland/'

step "Fuzzing entry reading for ${FUZZ_SECONDS}s against a second reading of the same grammar"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIX_WINDOWS=OFF -DOMBRIX_TESTS=OFF -DOMBRIX_FUZZ=ON
timed "building the fuzzer" cmake --build build-fuzz -j "$JOBS"
corpus=$(mktemp -d -p "$scratch")
cp tests/fuzz/corpus/* "$corpus/"
./build-fuzz/tests/fuzz/read_entry_fuzz -max_len=512 -max_total_time="$FUZZ_SECONDS" \
    -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
rm -rf "$corpus"

rm -rf "$scratch"
trap - EXIT
exec tests/packages/debian_package_checks.sh
