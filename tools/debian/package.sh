#!/usr/bin/env bash
# The Debian packages of the last commit for one Debian release, built the
# Debian way, by sbuild in its unshare mode, from the clean build chroot of
# that release (tools/debian/chroot.sh): the source package made from the
# commit (git archive) with the release's own changelog entry on top, then
# each architecture built from it by sbuild, which runs dpkg-buildpackage as
# an ordinary user of the chroot: natively for amd64 (with the tests that
# need no desktop, against the release's own Qt) and cross (--host) for
# arm64 and armhf. No root is needed; the user needs subordinate ids.
#
#   tools/debian/package.sh RELEASE [ARCH...]    (ARCH amd64 arm64 armhf; no root needed)
#
# RELEASE is bookworm (Debian 12) or trixie (Debian 13). The packages, the
# source package and the build records (sbuild's logs as
# ombrix-metric_ARCH.build, for blhc) go to build-debian/RELEASE/. The
# version is CHANGELOG.md's with the release's suffix, +deb12 or +deb13,
# which sorts the Debian 13 build above the Debian 12 one (and both above
# the bare version), so that a dist-upgrade upgrades the program.
#
# Settings: OMBRIX_BUILD_PATH, where in the chroot the package is built
# (default: /build and this checkout's own path, so a clone elsewhere builds
# elsewhere, as the reproducibility check wants); OMBRIX_BUILD_TZ, the time
# zone the build runs in (default: sbuild's, UTC), which the second build of
# the checks varies.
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

# The source package, made here from that tree, by this machine's
# dpkg-source.
(cd "$source" && dpkg-source -q -b ombrix-metric)
cp "$source"/*.dsc "$source"/*.tar.xz "$out/"

# Each architecture built by sbuild in its unshare mode from the build
# chroot's tarball: sbuild unpacks it in a user namespace (the user's
# subordinate ids, which build.sh gives it, are the chroot's other users),
# runs dpkg-buildpackage there as its own ordinary user, and removes it.
# Its settings are tools/debian/sbuild.conf.
export SBUILD_CONFIG=$PWD/tools/debian/sbuild.conf
# sbuild.conf passes it to the build.
[ -z "${OMBRIX_BUILD_TZ:-}" ] || export OMBRIX_BUILD_TZ
for arch in "$@"; do
    options=(--chroot-mode=unshare --chroot="$tarball" --dist="$release"
        --no-apt-update --no-apt-upgrade --no-apt-distupgrade
        --no-run-lintian --no-run-piuparts --no-run-autopkgtest
        --no-source --arch-any --no-arch-all --jobs="$(nproc)" --build-path="$build_path")
    if [ "$arch" != amd64 ]; then
        # The tests of a cross build run under qemu, from tools/cross-checks.sh.
        options+=(--host="$arch" --profiles=cross,nocheck)
        export DEB_BUILD_OPTIONS=nocheck
    else
        unset DEB_BUILD_OPTIONS
    fi
    echo "=== Debian $number, $arch: sbuild" >&2
    log=$out/ombrix-metric_${version}_$arch.build
    (cd "$out" && sbuild "${options[@]}" "$out/ombrix-metric_$version.dsc" >/dev/null 2>"$out/sbuild-$arch.err") \
        || { tail -n 80 "$log" "$out/sbuild-$arch.err" 2>/dev/null; echo "sbuild failed for $release $arch" >&2; exit 1; }
    rm -f "$out/sbuild-$arch.err"
    # sbuild names its log by the time; the log keeps the architecture's
    # name, which blhc and the checks read.
    mv "$(readlink -f "$log")" "$out/ombrix-metric_$arch.build"
    rm -f "$log"
    tail -n 3 "$out/ombrix-metric_$arch.build"
done
ls -l "$out"
