#!/usr/bin/env bash
# The calculation's tables and the main window's design, caption-fit, paint
# and behaviour tests for another Debian architecture, cross-built on this
# machine with Debian's multiarch (cmake/debian-cross.cmake) and run offscreen
# under qemu-user, where the program will run. The packages of that
# architecture are built, installed and started in chroots of each Debian
# release by './build.sh check' (tests/packages/).
#
#   tools/cross-checks.sh ARCH     (run by './build.sh cross ARCH', which
#                                   installs what it needs)
set -euo pipefail
cd "$(dirname "$0")/.."
arch=$1
JOBS=$(nproc)
step() { printf '\n=== %s: %s\n' "$arch" "$*"; }

step "the tests, cross-built"
eval "$(dpkg-architecture -a"$arch" -s 2>/dev/null)"
dir=build-cross-$arch
CC=$DEB_HOST_GNU_TYPE-gcc CXX=$DEB_HOST_GNU_TYPE-g++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIX_TESTS=ON -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" \
    -DOMBRIX_DEB_HOST_MULTIARCH="$DEB_HOST_MULTIARCH" -DQT_HOST_PATH=/usr >/dev/null
cmake --build "$dir" -j "$JOBS" --target calc_tests read_entry_agreement window_tests >/dev/null

step "the calculation's tables and the main window offscreen, under qemu"
# What the design binds on every machine; the desktop, screen-reader and
# font runs drive the program on this machine's own desktops and are not
# repeated here.
ctest --test-dir "$dir" --output-on-failure -j "$JOBS" \
    -R '^calc/|^windows/.*(MainWindowDesign|CaptionFit|WindowPaint|MainWindow\.)'
