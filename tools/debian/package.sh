#!/usr/bin/env bash
# The Debian packages of the last commit for one Debian release, built the
# Debian way in a clean chroot of that release (tools/debian/chroot.sh): the
# source package made from the commit (git archive) with the release's own
# changelog entry on top, unpacked again, and dpkg-buildpackage run on it as
# an unprivileged user, natively for amd64 (with the tests that need no
# desktop, against the release's own Qt) and cross (-a) for arm64 and armhf.
#
#   tools/debian/package.sh RELEASE [ARCH...]    (ARCH amd64 arm64 armhf; no root needed)
#
# RELEASE is bookworm (Debian 12) or trixie (Debian 13). The packages, the
# source package and the build records go to build-debian/RELEASE/. The
# version is CHANGELOG.md's with the release's suffix, +deb12 or +deb13,
# which sorts the Debian 13 build above the Debian 12 one (and both above
# the bare version), so that a dist-upgrade upgrades the program.
#
# Settings: OMBRIX_BUILD_PATH, where in the chroot the package is built
# (default: /build and this checkout's own path, so a clone elsewhere builds
# elsewhere, as the reproducibility check wants).
set -euo pipefail
cd "$(dirname "$0")/../.."
release=${1:?usage: $0 RELEASE [ARCH...]}
shift
[ $# -gt 0 ] || set -- amd64 arm64 armhf
case $release in
bookworm) number=12 ;;
trixie) number=13 ;;
*) echo "unknown Debian release '$release' (bookworm or trixie)" >&2; exit 2 ;;
esac
for arch in "$@"; do
    case $arch in amd64 | arm64 | armhf) ;; *) echo "unknown architecture '$arch'" >&2; exit 2 ;; esac
done

tools/debian/changelog.sh --check >/dev/null
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Note: the package is made from the last commit; uncommitted changes are not in it" >&2
fi

version=$(dpkg-parsechangelog -l debian/changelog -SVersion)+deb$number
out=$PWD/build-debian/$release
build_path=${OMBRIX_BUILD_PATH:-/build$PWD}
tarball=$(tools/debian/chroot.sh tarball build "$release")
rm -rf "$out"
mkdir -p "$out"

# The source tree: the commit, with the release's entry above CHANGELOG.md's
# notes, dated a minute after the release's own entry (an entry must be
# newer than the one below it), so that builds of one commit agree.
source=$(mktemp -d)
trap 'rm -rf "$source"' EXIT
git archive --format=tar --prefix=ombrix-metric/ HEAD | tar -x -C "$source"
changelog=$source/ombrix-metric/debian/changelog
{
    printf 'ombrix-metric (%s) %s; urgency=medium\n\n' "$version" "$release"
    printf '  * Built for Debian %s "%s".\n\n' "$number" "$release"
    printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -l "$changelog" -SMaintainer)" \
        "$(LC_ALL=C date -u -R -d "@$(($(dpkg-parsechangelog -l "$changelog" -STimestamp) + 60))")"
    cat "$changelog"
} >"$changelog.new"
mv "$changelog.new" "$changelog"

build() { # in the unpacked chroot, ROOT; the architectures
    set -euo pipefail
    local dir=$ROOT$build_path
    mkdir -p "$dir"
    cp -a "$source/ombrix-metric" "$dir/"
    chown -R 65534:65534 "$ROOT/build"
    local script='
        set -e
        cd "$1"
        shift
        export HOME=$PWD/home LC_ALL=C.UTF-8
        dpkg-source -q -b ombrix-metric
        for arch in "$@"; do
            rm -rf ombrix-metric
            dpkg-source -q -x ombrix-metric_*.dsc ombrix-metric
            options=
            if [ "$arch" != amd64 ]; then
                # The tests of a cross build run under qemu, from tools/cross-checks.sh.
                export DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)"
                options="-Pcross,nocheck"
            else
                export DEB_BUILD_OPTIONS="parallel=$(nproc)"
            fi
            echo "=== Debian '"$number"', $arch: dpkg-buildpackage" >&2
            (cd ombrix-metric && dpkg-buildpackage -a"$arch" -b -us -uc $options) >ombrix-metric_$arch.build 2>&1 \
                || { tail -n 80 ombrix-metric_$arch.build; exit 1; }
            tail -n 3 ombrix-metric_$arch.build
        done'
    chroot --userspec=65534:65534 "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        sh -c "$script" build "$build_path" "$@"
    cp "$dir"/*.dsc "$dir"/*.tar.xz "$dir"/*.deb "$dir"/*.buildinfo "$dir"/*.changes "$dir"/*.build "$out/"
}
export -f build
export source build_path out number
tools/debian/chroot.sh run "$tarball" bash -c 'build "$@"' build "$@"
ls -l "$out"
