#!/usr/bin/env bash
# The amd64 packages under piuparts, Debian's own install and upgrade
# tester, run as the user (piuparts 1.5 and later re-run themselves in a
# user namespace; as root they run as root):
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
#   tests/packages/piuparts_checks.sh [install|upgrade|release...]
#       (from the project's root, after ./build.sh package for amd64;
#        all three by default)
#
# piuparts is Debian 13's (1.6): the machine's own when it is 1.5 or later,
# else Debian 13's package unpacked into the cache (it is pure Python).
# Its base system is a minimal Debian (mmdebstrap --variant=minbase) without
# device nodes, which a user namespace cannot unpack, kept in the cache's
# chroots folder. The logs are in build-debian/piuparts/.
set -euo pipefail
export PATH=$PATH:/usr/sbin:/sbin
cache=$(tools/cache-folder.sh)
mirror=$(tools/debian/chroot.sh mirror)
logs=build-debian/piuparts
mkdir -p "$logs" "$cache/chroots"
steps=("$@")
[ $# -gt 0 ] || steps=(install upgrade release)
scratch=$(mktemp -d)
# Readable by the namespace's root, to whom this user may be nobody.
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
step() { printf '\n=== piuparts: %s\n' "$*"; }

# piuparts itself.
piuparts=(piuparts)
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
    piuparts=(/usr/bin/python3 "$unpacked/usr/bin/piuparts" --scriptsdir "$unpacked/etc/piuparts/scripts")
fi
"${piuparts[@]}" --version

base() { # RELEASE: the path of its minimal base tarball, made once
    local options=(--variant=minbase --architectures=amd64 --skip=output/dev)
    local key
    key=$(printf '%s\n' "$1" "${options[*]}" | sha256sum | cut -c1-16)
    local file=$cache/chroots/$1-piuparts-$key.tar lock
    exec {lock}>"$file.lock"
    flock "$lock"
    if [ ! -f "$file" ]; then
        echo "Making the $1 piuparts base (cached as $file)" >&2
        mmdebstrap -q --format=tar "${options[@]}" "$1" "$file.part" "deb $mirror $1 main" >&2
        mv "$file.part" "$file"
    fi
    exec {lock}>&-
    echo "$file"
}

run_piuparts() { # NAME PIUPARTS-ARGUMENT...: its log in $logs/NAME.log
    local name=$1 start=$SECONDS
    shift
    rm -f "$logs/$name.log"
    if "${piuparts[@]}" -m "$mirror" -l "$logs/$name.log" "$@" >/dev/null 2>&1; then
        echo "$name: $(grep -E 'INFO: PASS' "$logs/$name.log" | tail -n 1 | sed 's/.*PASS: //') ($((SECONDS - start)) s)"
    else
        grep -E 'ERROR|FAIL' "$logs/$name.log" | tail -n 20 >&2
        echo "$name: piuparts failed, its log is $logs/$name.log" >&2
        return 1
    fi
}

deb() { ls build-debian/"$1"/ombrix-metric_*_amd64.deb; }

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
            run_piuparts "install-$release" -b "$(base "$release")" -d "$release" "$(deb "$release")"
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
            newer=$scratch/ombrix-metric_${newer_version}_amd64.deb
            dpkg-deb --root-owner-group -b "$scratch/tree" "$newer" >/dev/null
            run_piuparts "upgrade-$release" -b "$(base "$release")" -d "$release" \
                --bindmount "$repository" --scriptsdir "$(scripts "$release")" "$newer"
            grep -q "Installation, upgrade and purging tests" "$logs/upgrade-$release.log" \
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
        run_piuparts "release-bookworm-trixie" -b "$(base bookworm)" -d bookworm -d trixie \
            --bindmount "$repository" --scriptsdir "$dir" "$(deb trixie)"
        grep "ombrix-metric after the upgrade" "$logs/release-bookworm-trixie.log" | tail -n 1
        ;;
    *) echo "unknown step '$what' (install, upgrade or release)" >&2; exit 2 ;;
    esac
done
