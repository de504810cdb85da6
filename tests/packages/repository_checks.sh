#!/usr/bin/env bash
# The packages of one Debian release as a user of that release gets them, in
# a clean chroot of it (tools/debian/chroot.sh's test chroot, unpacked in
# ROOT):
#   - lintian of that release, pedantic: no error and no warning, on the
#     source package and every binary package;
#   - the signed repository (build-debian/repository, tools/debian/repository.sh)
#     added with its deb822 source file: apt-get update checks its signature,
#     and the program and its debug symbols install with apt, Qt coming from
#     Debian's archive;
#   - the installed program started on an X11 display under the release's
#     qemu-user, for arm64 and armhf: 1 x 1 x 1 m of galley gives 706
#     (smoke_test.sh); for amd64 the package's own tests (debian/tests) do
#     that and more, under autopkgtest (debian_package_checks.sh);
#   - a newer version put into the repository is taken by apt-get upgrade;
#   - the same repository signed with another key is refused.
#
#   ROOT=... repository_checks.sh RELEASE    (from tools/debian/chroot.sh run,
#                                             from the project's root)
set -euo pipefail
release=$1
root=$ROOT
out=build-debian/$release
step() { printf '\n=== %s: %s\n' "$release" "$*"; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# apt's words are shown when it fails.
apt_get() {
    in_root apt-get -q -y -o APT::Install-Recommends=false "$@" >"$scratch/apt.log" 2>&1 \
        || { tail -n 40 "$scratch/apt.log" >&2; echo "apt-get $* failed" >&2; return 1; }
}

# The packages into the chroot, where its own tools read them.
mkdir -p "$root/srv/packages"
cp "$out"/*.dsc "$out"/*.tar.xz "$out"/*.deb "$root/srv/packages/"

step "lintian, pedantic: no error and no warning"
in_root lintian --version
# (Not --show-overrides: with it, Debian 12's lintian fails on the tags its
# overrides silence. The overrides and their reasons are in debian/source/.)
in_root sh -c 'lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning /srv/packages/*.dsc /srv/packages/*.deb' \
    || { echo "lintian: errors or warnings" >&2; exit 1; }
echo "lintian: clean"

# Two keys of the check's own: the repository is signed with the first, as
# a release is with the release key; the second is another's.
keys=$scratch/gnupg
mkdir -m 700 "$keys"
for name in release other; do
    GNUPGHOME=$keys gpg --batch --quiet --passphrase '' --quick-gen-key "$name <$name@kestrova.example>" ed25519 sign 1d
    GNUPGHOME=$keys gpg --batch --armor --export-secret-keys "$name@kestrova.example" >"$scratch/$name.key"
done
GNUPGHOME=$keys gpgconf --kill all
repository() { # KEY PACKAGES: the repository of those packages, signed with that key
    rm -rf "$root/srv/repository"
    OMBRIX_APT_SIGNING_KEY=$(cat "$scratch/$1.key") OMBRIX_PACKAGES=$2 \
        tools/debian/repository.sh "$root/srv/repository" >"$scratch/repository.log"
}

step "the repository added with its source file, its signature checked by apt-get update"
repository release build-debian
# As published, but served from the chroot's own folder.
sed "s|^URIs: .*|URIs: file:/srv/repository|" "$root/srv/repository/ombrix-metric-$release.sources" \
    >"$root/etc/apt/sources.list.d/ombrix-metric.sources"
for arch in arm64 armhf; do in_root dpkg --add-architecture "$arch"; done
apt_get update --error-on=any
in_root apt-cache policy ombrix-metric

version=$(dpkg-deb --field "$out"/ombrix-metric_*_amd64.deb Version)
installed() { in_root dpkg-query -W -f '${Version} ${Architecture}' "ombrix-metric:$1"; }
started() { # ARCH: the installed program, 706 on an X11 display
    # In the chroot, with the display desktop_session.sh names.
    local command=(sh -c 'root=$1; shift; exec chroot "$root" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME=/root LC_ALL=C.UTF-8 "$@"' sh "$root")
    case $1 in
    arm64) command+=(qemu-aarch64 -L /) ;;
    armhf) command+=(qemu-arm -L /) ;;
    esac
    # 706 as the release's own Qt and faces draw it.
    local reference=tests/packages/references/result-706-$release.png
    [ -f "$reference" ] || reference=tests/packages/references/result-706.png
    OMBRIX_RESULT_REFERENCE=$reference \
        sh tests/desktops/desktop_session.sh x11 sh tests/packages/smoke_test.sh "${command[@]}" /usr/bin/Ombrix-Metric
}
for arch in amd64 arm64 armhf; do
    step "ombrix-metric:$arch and its debug symbols installed with apt$([ "$arch" = amd64 ] || echo ", and started")"
    apt_get install "ombrix-metric:$arch" "ombrix-metric-dbgsym:$arch"
    [ "$(installed "$arch")" = "$version $arch" ] || { echo "installed: $(installed "$arch")" >&2; exit 1; }
    # autopkgtest cannot run a testbed of another architecture: ARM's
    # programs start here, under qemu-user.
    [ "$arch" = amd64 ] || started "$arch"
    [ "$arch" = amd64 ] || apt_get purge "ombrix-metric:$arch" "ombrix-metric-dbgsym:$arch"
    if [ "$arch" = amd64 ]; then
        step "a newer version in the repository is taken by apt-get upgrade"
        # The same program and symbols under a higher version (the upgrade,
        # not the program, is what is checked), signed with the same key.
        newer_version=${version%%+*}.1+${version#*+}
        mkdir -p "$scratch/newer/$release"
        cp "$out"/*.deb "$scratch/newer/$release/"
        for deb in "$scratch/newer/$release"/*_amd64.deb; do
            rm -rf "$scratch/tree"
            dpkg-deb -R "$deb" "$scratch/tree"
            sed -i "s/^Version: .*/Version: $newer_version/; s/(= $version)/(= $newer_version)/" \
                "$scratch/tree/DEBIAN/control"
            rm "$deb"
            dpkg-deb --root-owner-group -b "$scratch/tree" "${deb/$version/$newer_version}" >/dev/null
        done
        repository release "$scratch/newer"
        apt_get update --error-on=any
        apt_get upgrade
        [ "$(installed amd64)" = "$newer_version amd64" ] || { echo "after the upgrade: $(installed amd64)" >&2; exit 1; }
        echo "upgraded from $version to $newer_version"
        apt_get purge ombrix-metric ombrix-metric-dbgsym
    fi
done

step "the repository signed with another key is refused"
repository other build-debian
if in_root apt-get -q update --error-on=any >"$scratch/update.log" 2>&1; then
    cat "$scratch/update.log"
    echo "apt-get update took a repository signed with another key" >&2
    exit 1
fi
grep -E "NO_PUBKEY|not signed|signature" "$scratch/update.log"
