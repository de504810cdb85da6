#!/usr/bin/env bash
# The Debian package, judged as Debian judges it: the installed files through
# their validators; the release build with Debian's hardening flags, listed;
# lintian --pedantic with no error and no warning; hardening-check; debug
# symbols that gdb finds by build id; a second build from a clone at another
# path, byte for byte the same; the program started from the unpacked
# package and, as root, from the installed one.
# Run on this machine's architecture by tools/release-checks.sh ('./build.sh
# check', which installs what these need), from the project's root.
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

# What the checks unpack or build on the side goes in here, and goes with it
# when they end, passed or failed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step "Installed files and their validators"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
stage=$(mktemp -d -p "$scratch")
DESTDIR="$stage" cmake --install build --prefix /usr
(cd "$stage" && find . -type f | sort)
desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
rm -rf "$stage"

step "Debian package: release build with Debian's hardening flags"
rm -f build-release/*.deb build-release/*.ddeb
RELEASE_DIR=build-release ./build.sh package
deb=$(ls build-release/*.deb)
ddeb=$(ls build-release/*.ddeb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "lintian, pedantic: no error and no warning"
lintian --pedantic --display-info --display-experimental --show-overrides \
    --fail-on error,warning "$deb" "$ddeb"
echo "lintian: clean"

step "Hardening of the shipped program"
unpacked=$(mktemp -d -p "$scratch")
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/bin/Ombrix-Metric
# Fortify protects only the calls whose buffer sizes the compiler knows, and
# this program's few calls to such functions are not among them, so the
# check can only see that it was asked for; control-flow protection is not
# among Debian 12's hardening flags.
hardening-check --nofortify --nocfprotection "$program"
grep -q -- '-D_FORTIFY_SOURCE=2' build-release/app/CMakeFiles/Ombrix-Metric.dir/flags.make
echo "Fortify source: asked for (-D_FORTIFY_SOURCE=2)"
if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then
    echo "the shipped program carries a run path" >&2
    exit 1
fi
if readelf -S "$program" | grep -q '\.comment'; then
    echo "the shipped program keeps its .comment section" >&2
    exit 1
fi
echo "no run path, no .comment section"

step "Debug symbols match the shipped program"
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
symbols=$(mktemp -d -p "$scratch")
dpkg-deb -x "$ddeb" "$symbols"
debug_file=$symbols/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug
test -f "$debug_file"
dpkg-deb --field "$ddeb" Build-Ids | grep -qx "$build_id"
# gdb finds them by build id and maps the program back to its sources.
line=$(gdb -batch -nx -iex "set debug-file-directory $symbols/usr/lib/debug" -ex 'info line main' "$program")
echo "$line"
echo "$line" | grep -q 'app/main.cpp'
echo "build id $build_id: symbols found and read by gdb"
rm -rf "$symbols"

step "Reproducible: a second build, from a clone at another path"
second=$(mktemp -d -p "$scratch")
git clone -q . "$second/elsewhere/ombrix-metric"
(cd "$second/elsewhere/ombrix-metric" && RELEASE_DIR=build-release ./build.sh package >/dev/null)
for package in "$deb" "$ddeb"; do
    other=$second/elsewhere/ombrix-metric/build-release/$(basename "$package")
    if ! cmp "$package" "$other"; then
        diffoscope --text - "$package" "$other" | head -n 60 || true
        exit 1
    fi
    echo "$(basename "$package"): identical, $(sha256sum <"$package" | cut -c1-16)"
done
rm -rf "$second"

# Runs a just-unpacked or installed executable headless for a few seconds:
# still running then means it started, built its window and sat in its loop.
smoke() {
    QT_QPA_PLATFORM=offscreen sh tests/desktops/keeps_running_test.sh "$1"
    echo "$1 started and kept running"
}

smoke "$program"
rm -rf "$unpacked"

if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb"
    smoke /usr/bin/Ombrix-Metric
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ombrix-metric
fi
