#!/usr/bin/env bash
# The program for another Debian architecture, built on this machine and
# judged where it will run, under qemu-user:
#   - the calculation's tables and the main window's design, caption-fit and
#     paint tests, cross-built and run offscreen;
#   - the Debian packages, hardened and with debug symbols, clean under
#     lintian --pedantic, of the right architecture, and byte-identical when
#     built a second time from a clone at another path;
#   - the packaged program, unpacked into a scratch root, started on an X11
#     display, 1 x 1 x 1 m of galley calculated, and Exit.
#
#   tools/cross-checks.sh ARCH     (run by './build.sh cross ARCH', which
#                                   installs what it needs)
set -euo pipefail
cd "$(dirname "$0")/.."
arch=$1
JOBS=$(nproc)
step() { printf '\n=== %s: %s\n' "$arch" "$*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step "Debian packages, and the tests from the same build"
release=build-release-$arch
rm -f "$release"/*.deb "$release"/*.ddeb
RELEASE_DIR=$release PACKAGE_TESTS=ON ./build.sh package "$arch" >/dev/null

step "the calculation's tables and the main window offscreen, under qemu"
# What the design binds on every machine; the desktop, screen-reader and
# font runs drive the program on this machine's own desktops and are not
# repeated here.
ctest --test-dir "$release" --output-on-failure -j "$JOBS" \
    -R '^calc/|^windows/.*(MainWindowDesign|CaptionFit|WindowPaint|MainWindow\.)'

step "what the package holds"
deb=$(ls "$release"/*.deb)
ddeb=$(ls "$release"/*.ddeb)
dpkg-deb --info "$deb" | sed -n 's/^ *\(Package\|Version\|Architecture\|Depends\|Installed-Size\):/&/p'
for package in "$deb" "$ddeb"; do
    [ "$(dpkg-deb --field "$package" Architecture)" = "$arch" ] \
        || { echo "$package is not for $arch" >&2; exit 1; }
done

unpacked=$scratch/root
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/bin/Ombrix-Metric
machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
class=$(readelf -h "$program" | sed -n 's/^ *Class: *//p')
echo "Ombrix-Metric: $class, $machine"
case $arch in
    arm64) [ "$machine" = AArch64 ] && [ "$class" = ELF64 ] ;;
    armhf) [ "$machine" = ARM ] && [ "$class" = ELF32 ] && readelf -A "$program" | grep -q 'Tag_ABI_VFP_args: VFP registers' ;;
    *) true ;;
esac || { echo "Ombrix-Metric is not an $arch program" >&2; exit 1; }
if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then
    echo "the shipped program carries a run path" >&2
    exit 1
fi
# As on amd64 (see release-checks.sh). (This machine's objdump cannot
# disassemble the target's code, so stack-clash probes show as unknown.)
hardening-check --nofortify --nocfprotection "$program"
if readelf -S "$program" | grep -q '\.debug_info\|\.comment'; then
    echo "the shipped program keeps debug information or its .comment section" >&2
    exit 1
fi
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
[ "$(dpkg-deb --field "$ddeb" Build-Ids)" = "$build_id" ]
symbols=$(dpkg-deb --contents "$ddeb")
grep -q "usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug" <<<"$symbols"
echo "no run path, stripped, symbols under build id $build_id"

step "lintian, pedantic: no error and no warning"
lintian --pedantic --display-info --display-experimental --show-overrides \
    --fail-on error,warning "$deb" "$ddeb"
echo "lintian: clean"

step "reproducible: a second build, without the tests, from a clone at another path"
second=$scratch/elsewhere/ombrix-metric
git clone -q . "$second"
(cd "$second" && RELEASE_DIR=$release ./build.sh package "$arch" >/dev/null)
for package in "$deb" "$ddeb"; do
    other=$second/$release/$(basename "$package")
    if ! cmp "$package" "$other"; then
        diffoscope --text - "$package" "$other" | head -n 60 || true
        exit 1
    fi
    echo "$(basename "$package"): identical, $(sha256sum <"$package" | cut -c1-16)"
done
rm -rf "$second"

step "the packaged program under qemu on an X11 display"
qemu=qemu-$([ "$arch" = arm64 ] && echo aarch64 || echo arm)
sh tests/desktops/desktop_session.sh x11 sh tests/packages/cross_smoke_test.sh "$qemu" "$program"
