#!/usr/bin/env bash
# The checks CI runs after the test suite: the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run of
# entry reading, the installed desktop files through their validators, and the
# Debian package: built, listed, unpacked and installed, its program started.
# Called by './build.sh check', which installs what these need.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

step() { printf '\n=== %s\n' "$*"; }

step "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_TESTS=ON \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
cmake --build build-sanitize -j "$JOBS"
# use_tls=0: LeakSanitizer (GCC 12) crashes reading the thread-local blocks
# glibc 2.36 gives libraries loaded at run time, such as Qt's plugins.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=use_tls=0:suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"

step "Fuzzing entry reading for ${FUZZ_SECONDS}s against a second reading of the same grammar"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIX_WINDOWS=OFF -DOMBRIX_TESTS=OFF -DOMBRIX_FUZZ=ON
cmake --build build-fuzz -j "$JOBS"
corpus=$(mktemp -d)
cp tests/fuzz/corpus/* "$corpus/"
./build-fuzz/tests/fuzz/read_entry_fuzz -max_len=512 -max_total_time="$FUZZ_SECONDS" \
    -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
rm -rf "$corpus"

step "Installed files and their validators"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
stage=$(mktemp -d)
DESTDIR="$stage" cmake --install build --prefix /usr
(cd "$stage" && find . -type f | sort)
desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
rm -rf "$stage"

step "Debian package"
rm -f build/*.deb
(cd build && cpack -G DEB)
deb=$(ls build/*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# Runs a just-unpacked or installed executable headless for a few seconds:
# still running then means it started, built its window and sat in its loop.
smoke() {
    local status=0
    QT_QPA_PLATFORM=offscreen timeout 3 "$1" || status=$?
    if [ "$status" -ne 124 ]; then
        echo "$1 ended early with status $status" >&2
        return 1
    fi
    echo "$1 started and kept running"
}

unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
smoke "$unpacked/usr/bin/Ombrix-Metric"
rm -rf "$unpacked"

if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb"
    smoke /usr/bin/Ombrix-Metric
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ombrix-metric
fi
