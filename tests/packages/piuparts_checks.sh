#!/usr/bin/env bash
# The packages under piuparts, Debian's own install and upgrade tester, run
# as root of a user namespace in which root is the user
# (tools/debian/namespace-root.sh; piuparts' own namespace would make the
# user nobody there, unable to read the user's files or write the logs):
#   install   each release's package installed into a minimal system of
#             that release and purged, leaving nothing behind;
#   upgrade   the version in the signed repository (tools/debian/repository.sh),
#             added with its deb822 source file as users add it, installed
#             by apt, then upgraded to a newer version of the package;
#   release   Debian 12 with the Debian 12 build from the repository,
#             upgraded to Debian 13 with the source file changed from
#             bookworm to trixie as docs/packaging.md tells users: the
#             Debian 13 build must replace it, its libraries all found.
#
#   tests/packages/piuparts_checks.sh [--arch ARCH] [install|upgrade|release...]
#       (from the project's root, after ./build.sh package for ARCH;
#        all three steps by default, for amd64 by default)
#   tests/packages/piuparts_checks.sh [--arch ARCH] bases
#       only the base systems of both releases, made into the cache
#       (./build.sh chroots makes amd64's ahead of the checks)
#
# ARCH is amd64, arm64 or armhf. For arm64 and armhf the base and every
# program piuparts runs in it are ARM programs, which qemu-user-static runs
# in that namespace (namespace-root.sh --arm).
#
# piuparts is Debian 13's (1.6): the machine's own when it is 1.5 or later,
# else Debian 13's package unpacked into the cache (it is pure Python).
# Its base system is a minimal Debian (mmdebstrap --variant=minbase) without
# device nodes, which a user namespace cannot unpack, kept in the cache's
# chroots folder. The logs are in build-debian/piuparts/, named by step,
# release and, but for amd64, architecture.
set -euo pipefail
export PATH=$PATH:/usr/sbin:/sbin
cache=$(tools/cache-folder.sh)
mirror=$(tools/debian/chroot.sh mirror)
logs=build-debian/piuparts
mkdir -p "$logs" "$cache/chroots"
arch=amd64
if [ "${1:-}" = --arch ]; then
    arch=${2:?--arch needs amd64, arm64 or armhf}
    shift 2
fi
case $arch in amd64 | arm64 | armhf) ;; *) echo "unknown architecture '$arch'" >&2; exit 2 ;; esac
# ARM's, under emulation, its logs named by the architecture.
as_root=(tools/debian/namespace-root.sh)
suffix=
if [ "$arch" != amd64 ]; then
    as_root+=(--arm)
    suffix=-$arch
fi
steps=("$@")
[ $# -gt 0 ] || steps=(install upgrade release)
scratch=$(mktemp -d)
# Readable by the namespace's root, to whom this user may be nobody.
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
step() { printf '\n=== piuparts: %s\n' "$*"; }

# piuparts itself (but for making the bases alone).
piuparts=(piuparts)
if [ "${steps[*]}" != bases ]; then
    version=$(piuparts --version 2>/dev/null | awk '{ print $NF }' || true)
    if [ -z "$version" ] || dpkg --compare-versions "$version" lt 1.5; then
        # Debian 13's, fetched once by apt in the Debian 13 test chroot.
        unpacked=$cache/piuparts-trixie
        if [ ! -x "$unpacked/usr/bin/piuparts" ]; then
            echo "Fetching Debian 13's piuparts into $unpacked" >&2
            test_chroot=$(tools/debian/chroot.sh tarball test trixie)
            mkdir -p "$scratch/debs"
            chmod 777 "$scratch/debs"
            tools/debian/chroot.sh run "$test_chroot" sh -c \
                'chroot "$ROOT" sh -c "apt-get -qq update && cd /tmp && apt-get -qq download piuparts piuparts-common" >&2 \
                 && cp "$ROOT"/tmp/piuparts*.deb "$1"' sh "$scratch/debs"
            rm -rf "$unpacked.part"
            for deb in "$scratch/debs"/*.deb; do dpkg-deb -x "$deb" "$unpacked.part"; done
            mv "$unpacked.part" "$unpacked"
        fi
        # The machine's python3 with python3-apt, not another on the PATH.
        export PYTHONPATH=$unpacked/usr/lib/python3/dist-packages
        piuparts=(/usr/bin/python3 "$unpacked/usr/bin/piuparts")
    fi
    "${piuparts[@]}" --version
    # piuparts' own scripts (its checks of leftovers, permissions and
    # copyright files), all but one as they are. In a user namespace
    # piuparts cannot make device nodes, and mounts the machine's over empty
    # files in the chroot's /dev; pre_remove_50_find_bad_permissions (1.6.0)
    # then finds them world-writable, as its find takes the type of the
    # empty file beneath and the mode of the device above. The copy leaves
    # character devices out as it meant to.
    cp -r "${unpacked:-}/etc/piuparts/scripts" "$scratch/piuparts-scripts"
    permissions=$scratch/piuparts-scripts/pre_remove_50_find_bad_permissions
    sed -i 's/ -perm -1000)$/ -perm -1000 ! -exec test -c {} \\; -print)/' "$permissions"
    grep -q 'exec test -c' "$permissions" || { echo "piuparts' permissions check has changed: see $0" >&2; exit 1; }
    piuparts+=(--scriptsdir "$scratch/piuparts-scripts")
fi

base() { # RELEASE: the path of its minimal base tarball of $arch, made once
    local options=(--variant=minbase --architectures="$arch" --skip=output/dev)
    local key
    key=$(printf '%s\n' "$1" "${options[*]}" | sha256sum | cut -c1-16)
    local file=$cache/chroots/$1-piuparts$suffix-$key.tar lock
    exec {lock}>"$file.lock"
    flock "$lock"
    if [ ! -f "$file" ]; then
        echo "Making the $1 $arch piuparts base (cached as $file)" >&2
        local start=$SECONDS
        if [ "$arch" = amd64 ]; then
            mmdebstrap -q --format=tar "${options[@]}" "$1" "$file.part" "deb $mirror $1 main" >&2
        else
            # As root of the namespace, where the ARM programs run; it
            # cannot mount the machine's /sys there, which mmdebstrap says
            # and goes on without.
            "${as_root[@]}" mmdebstrap -q --format=tar "${options[@]}" "$1" "$file.part" "deb $mirror $1 main" \
                2> >(grep -v -e 'sys: permission denied' -e 'dmesg(1) may have more' >&2)
        fi
        mv "$file.part" "$file"
        echo "--- the $1 $arch piuparts base took $((SECONDS - start)) s to make" >&2
    fi
    exec {lock}>&-
    echo "$file"
}

run_piuparts() { # NAME PIUPARTS-ARGUMENT...: its log in $logs/NAME.log
    local name=$1 start=$SECONDS
    shift
    rm -f "$logs/$name.log"
    if "${as_root[@]}" "${piuparts[@]}" -m "$mirror" -l "$logs/$name.log" "$@" >/dev/null 2>&1; then
        echo "$name: $(grep -E 'INFO: PASS' "$logs/$name.log" | tail -n 1 | sed 's/.*PASS: //')"
        echo "--- piuparts $name took $((SECONDS - start)) s"
    else
        grep -E 'ERROR|FAIL' "$logs/$name.log" | tail -n 20 >&2
        echo "$name: piuparts failed, its log is $logs/$name.log" >&2
        return 1
    fi
}

deb() { ls build-debian/"$1"/ombrix-metric_*_"$arch".deb; }

# The signed repository, made for the run with a throwaway key, and served
# from its folder, which piuparts mounts into its chroot. The package lists
# are added in a scripts folder of this run's own: the source file as
# published, with the folder for its address, before apt's first update.
repository=$scratch/repository
make_repository() { # PACKAGES-FOLDER
    rm -rf "$repository"
    OMBRIX_PACKAGES=$1 tools/debian/repository.sh "$repository" >"$scratch/repository.log" 2>&1 \
        || { cat "$scratch/repository.log" >&2; return 1; }
    chmod -R a+rX "$repository"
}
scripts() { # RELEASE: a scripts folder that adds the repository's source file of RELEASE
    local dir=$scratch/scripts-$1
    rm -rf "$dir"
    mkdir -p "$dir"
    sed "s|^URIs: .*|URIs: file:$repository|" "$repository/ombrix-metric-$1.sources" >"$dir/ombrix-metric.sources"
    cat >"$dir/post_chroot_unpack_ombrix_metric_repository" <<EOF
#!/bin/sh
set -e
cat >/etc/apt/sources.list.d/ombrix-metric.sources <<'SOURCES'
$(cat "$dir/ombrix-metric.sources")
SOURCES
EOF
    chmod 755 "$dir"/post_*
    echo "$dir"
}

for what in "${steps[@]}"; do
    case $what in
    install)
        for release in bookworm trixie; do
            step "$release: install and purge"
            run_piuparts "install-$release$suffix" -b "$(base "$release")" -d "$release" "$(deb "$release")"
        done
        ;;
    upgrade)
        for release in bookworm trixie; do
            step "$release: the version in the signed repository upgraded to a newer one"
            make_repository build-debian
            # The same package under a higher version: the upgrade, not
            # the program, is what is checked.
            version=$(dpkg-deb --field "$(deb "$release")" Version)
            newer_version=${version%%+*}.1+${version#*+}
            rm -rf "$scratch/tree"
            dpkg-deb -R "$(deb "$release")" "$scratch/tree"
            sed -i "s/^Version: .*/Version: $newer_version/" "$scratch/tree/DEBIAN/control"
            newer=$scratch/ombrix-metric_${newer_version}_$arch.deb
            dpkg-deb --root-owner-group -b "$scratch/tree" "$newer" >/dev/null
            run_piuparts "upgrade-$release$suffix" -b "$(base "$release")" -d "$release" \
                --bindmount "$repository" --scriptsdir "$(scripts "$release")" "$newer"
            grep -q "Installation, upgrade and purging tests" "$logs/upgrade-$release$suffix.log" \
                || { echo "piuparts did not test the upgrade from the repository" >&2; exit 1; }
        done
        ;;
    release)
        step "Debian 12 upgraded to Debian 13, the source file changed to trixie"
        make_repository build-debian
        dir=$(scripts bookworm)
        # As the user does, before the system's upgrade; and after it, the
        # Debian 13 build must be the one installed, every library found.
        cat >"$dir/pre_distupgrade_ombrix_metric_trixie" <<'EOF'
#!/bin/sh
set -e
sed -i 's/^Suites: bookworm$/Suites: trixie/' /etc/apt/sources.list.d/ombrix-metric.sources
EOF
        cat >"$dir/post_distupgrade_ombrix_metric_is_debian_13s" <<'EOF'
#!/bin/sh
set -e
[ "$PIUPARTS_PHASE" = distupgrade ] || exit 0
version=$(dpkg-query -W -f '${Version}' ombrix-metric 2>/dev/null || true)
echo "ombrix-metric after the upgrade: ${version:-not installed}"
case $version in *+deb13) ;; *) echo "ERROR: not the Debian 13 build" >&2; exit 1 ;; esac
if ldd /usr/bin/Ombrix-Metric | grep 'not found'; then
    echo "ERROR: libraries missing" >&2
    exit 1
fi
EOF
        chmod 755 "$dir"/p*
        run_piuparts "release-bookworm-trixie$suffix" -b "$(base bookworm)" -d bookworm -d trixie \
            --bindmount "$repository" --scriptsdir "$dir" "$(deb trixie)"
        grep "ombrix-metric after the upgrade" "$logs/release-bookworm-trixie$suffix.log" | tail -n 1
        ;;
    bases)
        for release in bookworm trixie; do base "$release" >/dev/null; done
        ;;
    *) echo "unknown step '$what' (install, upgrade, release or bases)" >&2; exit 2 ;;
    esac
done
