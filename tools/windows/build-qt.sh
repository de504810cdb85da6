#!/usr/bin/env bash
# Builds Qt for Windows from Debian's own qt6-base source, the same version
# as the Linux build, cross-compiled with MinGW-w64, once: the result is
# kept in a cache outside the clone, keyed by Qt's version and the configure
# options, and a second run finds it there. (The toolchain file is not in the
# key: what it says of Qt, the compilers, does not change.)
#
#   tools/windows/build-qt.sh      prints the prefix of the built Qt
#
# The cache is tools/cache-folder.sh's (OMBRIX_CACHE, else the user's own).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$("$here/../cache-folder.sh")
jobs=$(nproc)

# This machine's own: the package may be installed for other architectures too.
version=$(dpkg-query -W -f='${Version}' "qt6-base-dev:$(dpkg --print-architecture)")
options=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/qt-configure-options")
key=$(printf '%s\n%s\n' "$version" "$options" | sha256sum | cut -c1-12)
prefix=$cache/qt6-windows-${version%%+*}-$key

mkdir -p "$cache"
# One build at a time: a second run (CI starts one in the background early)
# waits for the first and then finds its result.
exec 9>"$cache/.qt6-windows-$key.lock"
flock 9

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/qt6-windows-build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"

# Debian's source, matching the installed qt6-base-dev exactly.
(cd "$work" && "$here/../debian/source.sh" --only-source -qq "qt6-base=$version" >&2)
source=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

# shellcheck disable=SC2086 # one option or option and value a line
(
    mkdir -p "$work/build" && cd "$work/build"
    "$source/configure" -prefix "$prefix" $options -- \
        -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    cmake --build . --parallel "$jobs"
    cmake --install .
) >&2

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
