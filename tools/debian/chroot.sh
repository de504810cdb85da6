#!/usr/bin/env bash
# Clean chroots of a Debian release, made with mmdebstrap from the Debian
# archive this machine installs from, and kept as tarballs in
# the cache's chroots folder (tools/cache-folder.sh) under a key of
# what goes into them: the release, the kind, the packages and this script
# (and, for a build chroot, debian/control's build dependencies). Nothing of
# this machine's own packages goes in.
#
#   chroot.sh tarball build|test|wine|reader RELEASE
#       prints the tarball's path, making it first when it is not cached:
#         build  the release's build-essential and the program's build
#                dependencies, for amd64 and, cross, for arm64 and armhf
#                (apt-get build-dep -a ARCH on debian/control)
#         test   apt alone, with arm64 and armhf beside amd64, lintian and
#                the release's qemu-user: a Debian of that release as a user
#                has it, into which the checks install the program with apt
#         wine   the release's Wine for 64-bit programs alone (amd64): the
#                Windows program and its UI Automation client run there
#                under that release's Wine, drawing on the machine's X
#                display
#         reader the release's Orca, speech-dispatcher with espeak-ng, the
#                accessibility bus, a sound server (PipeWire) and the
#                browsers a blind user reads the web edition in (Chromium,
#                Firefox ESR, WebKitGTK through the tests' own small
#                browser, with node for the page's server), for amd64:
#                the web edition's screen-reader table runs there, on the
#                machine's X display
#   chroot.sh run TARBALL COMMAND...
#       unpacks the tarball into a scratch folder in the cache, runs COMMAND
#       on the machine with ROOT set to that folder (with /proc, /dev and
#       /tmp's X sockets mounted into it), and removes the folder afterwards
#   chroot.sh mirror
#       the Debian archive's address, from apt's own sources (or
#       $OMBRIX_DEBIAN_MIRROR)
#
# RELEASE is bookworm (Debian 12) or trixie (Debian 13).
#
# No root is needed. mmdebstrap makes a chroot as an ordinary user in a user
# namespace (its unshare mode), and 'run' enters one too: the user is root
# there, and the user's subordinate ids (/etc/subuid, /etc/subgid, which
# adduser gives every new user) are the chroot's other users. Run as root,
# the same steps run without the user namespace.
set -euo pipefail
# chroot lives in /usr/sbin, which an ordinary user's PATH lacks.
export PATH=$PATH:/usr/sbin:/sbin
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
cache=$("$here/../cache-folder.sh")/chroots

ARCHITECTURES=amd64,arm64,armhf
TEST_PACKAGES=lintian,qemu-user,ca-certificates
WINE_PACKAGES=wine,wine64
READER_PACKAGES=orca,speech-dispatcher-espeak-ng,at-spi2-core,dbus-daemon,libglib2.0-bin,pipewire,pipewire-pulse,wireplumber,xdotool,x11-utils,x11-xkb-utils,procps,python3,chromium,firefox-esr,gir1.2-webkit2-4.1,python3-gi,nodejs,fonts-dejavu-core

mirror() {
    if [ -n "${OMBRIX_DEBIAN_MIRROR:-}" ]; then
        echo "$OMBRIX_DEBIAN_MIRROR"
        return
    fi
    apt-get indextargets --format '$(LABEL) $(REPO_URI)' 'Identifier: Packages' 'Origin: Debian' \
        | awk '$1 == "Debian" { print $2; exit }' | grep . \
        || { echo "apt names no Debian archive; set OMBRIX_DEBIAN_MIRROR" >&2; return 1; }
}

check_release() {
    case $1 in
    bookworm | trixie) ;;
    *) echo "unknown Debian release '$1' (bookworm or trixie)" >&2; exit 2 ;;
    esac
}

# Namespaces of their own for COMMAND: a mount namespace for the chroot's
# mounts, a PID namespace for its /proc and, for an ordinary user, the user
# namespace. Where the kernel or the user's ids forbid it, one line says so.
namespaces_allowed() {
    [ "$(id -u)" -eq 0 ] && return
    unshare --user --map-root-user --map-auto true 2>/dev/null && return
    echo "The Debian chroots need a user namespace with subordinate ids, which this machine refuses to $(id -un):" \
        "the kernel must allow user namespaces and /etc/subuid and /etc/subgid must give $(id -un) a range (usermod --add-subuids)." >&2
    exit 1
}
in_namespaces() { # COMMAND...
    namespaces_allowed
    local options=(--mount --propagation private --pid --fork --kill-child)
    [ "$(id -u)" -eq 0 ] || options=(--user --map-root-user --map-auto "${options[@]}")
    unshare "${options[@]}" "$@"
}

tarball() { # build|test|wine|reader RELEASE
    local kind=$1 release=$2
    check_release "$release"
    local what=("$kind" "$release" "$ARCHITECTURES" "$(cat "$here/chroot.sh")")
    case $kind in
    build) what+=("$(sed -n '/^Build-Depends/,/^[A-Z]/p' "$source_dir/debian/control")") ;;
    test) what+=("$TEST_PACKAGES") ;;
    wine) what+=("$WINE_PACKAGES") ;;
    reader) what+=("$READER_PACKAGES") ;;
    *) echo "a chroot is 'build', 'test', 'wine' or 'reader'" >&2; exit 2 ;;
    esac
    local key
    key=$(printf '%s\n' "${what[@]}" | sha256sum | cut -c1-16)
    local file=$cache/$release-$kind-$key.tar
    mkdir -p "$cache"
    # One maker at a time for each tarball: a command that asks while
    # another makes it (CI makes them ahead of the stages that use them)
    # waits for that one, then finds it made.
    local lock
    exec {lock}>"$file.lock"
    flock "$lock"
    if [ ! -f "$file" ]; then
        # mmdebstrap needs the same namespace, and would fail in its own words.
        namespaces_allowed
        local start=$SECONDS archive
        archive=$(mirror)
        echo "Making a clean $release $kind chroot (cached as $file)" >&2
        local options=(--variant=apt --architectures="$ARCHITECTURES")
        if [ "$kind" = build ]; then
            # The build dependencies of debian/control, for each
            # architecture: the cross builds take the target's libraries
            # and Qt beside the machine's own, through multiarch.
            local control
            control=$(mktemp -d)
            # Readable by the namespace's users, to whom this user is nobody.
            chmod 755 "$control"
            mkdir "$control/debian"
            cp "$source_dir/debian/control" "$source_dir/debian/changelog" "$control/debian/"
            # Nothing is read there but what builds: no manual pages, no
            # translations, no documentation but the copyright files.
            options=(--variant=buildd --architectures="$ARCHITECTURES"
                --include=debhelper,crossbuild-essential-arm64,crossbuild-essential-armhf
                --dpkgopt='path-exclude=/usr/share/man/*' --dpkgopt='path-exclude=/usr/share/locale/*'
                --dpkgopt='path-include=/usr/share/locale/locale.alias'
                --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-include=/usr/share/doc/*/copyright'
                --customize-hook="mkdir -p \"\$1/tmp/source\" && cp -r '$control/debian' \"\$1/tmp/source/\""
                --customize-hook='for arch in amd64 arm64 armhf; do chroot "$1" apt-get build-dep -y -qq --no-install-recommends -a $arch /tmp/source >/dev/null || exit 1; done'
                --customize-hook='rm -rf "$1/tmp/source"')
        elif [ "$kind" = wine ]; then
            # The Windows build is 64-bit only: no 32-bit Wine, and no other
            # architecture's package lists to fetch.
            options=(--variant=apt --architectures=amd64 --include="$WINE_PACKAGES")
        elif [ "$kind" = reader ]; then
            options=(--variant=apt --architectures=amd64 --include="$READER_PACKAGES")
        else
            options+=(--include="$TEST_PACKAGES")
        fi
        # dpkg without a sync after each file it writes (mmdebstrap's own
        # eatmydata hooks, which take eatmydata out again at the end): the
        # chroot is packed into a tarball once it is made, and a chroot half
        # made is thrown away, so a sync protects nothing.
        # The same for what the checks install there later, with apt, into
        # a chroot that goes when they end.
        options+=(--hook-dir=/usr/share/mmdebstrap/hooks/eatmydata --dpkgopt=force-unsafe-io)
        mmdebstrap -q --format=tar "${options[@]}" "$release" "$file.part" "deb $archive $release main" >&2
        [ -z "${control:-}" ] || rm -rf "$control"
        mv "$file.part" "$file"
        # Older tarballs of the same kind and release are of no more use.
        find "$cache" -maxdepth 1 \( -name "$release-$kind-*.tar" -o -name "$release-$kind-*.tar.lock" \) \
            ! -path "$file" ! -path "$file.lock" -delete
        echo "The $release $kind chroot took $((SECONDS - start)) s to make" >&2
    fi
    exec {lock}>&-
    echo "$file"
}

run() { # TARBALL COMMAND...
    if [ -z "${OMBRIX_IN_CHROOT_NAMESPACES:-}" ]; then
        OMBRIX_IN_CHROOT_NAMESPACES=1 in_namespaces "$0" run "$@"
        return
    fi
    local file=$1
    shift
    # In the cache, whose file system has room for a chroot: the user of
    # the namespace alone can remove what its other users own there.
    mkdir -p "$cache"
    ROOT=$(mktemp -d "$cache/unpacked.XXXXXX")
    export ROOT
    mounted=()
    cleanup() {
        local i
        for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
            umount -l "${mounted[i]}" 2>/dev/null || true
        done
        rm -rf --one-file-system "$ROOT"
    }
    trap cleanup EXIT
    # Its device nodes, which only the machine's root could make, are the
    # machine's own /dev, mounted over them.
    tar -xf "$file" -C "$ROOT" --exclude='./dev/*'
    mount -t proc proc "$ROOT/proc" && mounted+=("$ROOT/proc")
    mount --rbind /dev "$ROOT/dev" && mount --make-rslave "$ROOT/dev" && mounted+=("$ROOT/dev")
    mkdir -p "$ROOT/tmp/.X11-unix"
    if [ -d /tmp/.X11-unix ]; then
        mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix" && mounted+=("$ROOT/tmp/.X11-unix")
    fi
    local status=0
    "$@" || status=$?
    cleanup
    trap - EXIT
    return "$status"
}

case ${1:-} in
tarball) tarball "$2" "$3" ;;
run) shift; run "$@" ;;
mirror) mirror ;;
*) sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
esac
