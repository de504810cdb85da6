#!/usr/bin/env bash
# The Debian packages, judged as Debian judges them: the installed files
# through their validators; the packages of Debian 12 and 13 for amd64, arm64
# and armhf built by sbuild from clean chroots of each release
# (tools/debian/package.sh), every compiler call in its log hardened (blhc);
# each one of its architecture, hardened, stripped, with no run path, its
# debug symbols under its build id (and read by gdb, for amd64); a second
# build of each release's packages from a clone at another path, byte for
# byte the same; the signed repository made of them; and, in a clean chroot of
# each release, its lintian, the repository added and the program installed
# with apt, started, upgraded, and a repository signed with another key
# refused (repository_checks.sh); the amd64 packages under piuparts
# (piuparts_checks.sh), when both releases are checked.
# Run by tools/release-checks.sh ('./build.sh check', which installs what
# these need), from the project's root.
#
# Settings: OMBRIX_RELEASES, the Debian releases (default "bookworm trixie").
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=$(nproc)
read -r -a releases <<<"${OMBRIX_RELEASES:-bookworm trixie}"

step() { printf '\n=== %s\n' "$*"; }
timed() { # what, command...: the command's status
    local start=$SECONDS status=0
    "${@:2}" || status=$?
    echo "--- $1 took $((SECONDS - start)) s" >&2
    return "$status"
}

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

for release in "${releases[@]}"; do
    step "Debian packages for $release, built in a clean chroot of it"
    timed "the $release build chroot" tools/debian/chroot.sh tarball build "$release" >/dev/null
    timed "the $release packages" tools/debian/package.sh "$release"
done

# The second build, for reproducibility, runs in the background beside the
# checks below, at a lower priority (nice): they wait on the archive, on the
# desktops they start and on Orca more than they compute. Not at idle
# priority: on a cold run the background Qt build for Windows takes all the
# idle time, and the checks then waited on a second build that hardly ran.
# It starts as soon as the first builds are done. Job control gives it a
# process group of its own, which goes with the checks if they fail.
second=$scratch/elsewhere/ombrix-metric
git clone -q . "$second"
second_builds() {
    local release start
    for release in "${releases[@]}"; do
        # Another build path and another time zone (UTC+14), two of
        # reprotest's variations; sbuild fixes the others (dpkg-buildpackage
        # sets the umask and the locale, the changelog the date,
        # SOURCE_DATE_EPOCH).
        start=$SECONDS
        OMBRIX_BUILD_TZ='<+14>-14' "$second/tools/debian/package.sh" "$release" >/dev/null \
            || { echo "the second $release build failed" >&2; return 1; }
        echo "--- the second $release build took $((SECONDS - start)) s (in the background)"
    done
}
set -m
nice -n 10 bash -c "$(declare -f second_builds); releases=(${releases[*]}); second=$second; second_builds" \
    >"$scratch/second-builds.log" 2>&1 &
second_pid=$!
# piuparts, beside it and at the same priority: the amd64 packages
# installed and purged, upgraded from the signed repository, and taken from
# Debian 12 to 13 (piuparts_checks.sh). It waits on the archive more than it
# computes.
piuparts_pid=
if [ "${releases[*]}" = "bookworm trixie" ]; then
    nice -n 10 tests/packages/piuparts_checks.sh >"$scratch/piuparts.log" 2>&1 &
    piuparts_pid=$!
fi
set +m
trap 'kill -- -"$second_pid" ${piuparts_pid:+-"$piuparts_pid"} 2>/dev/null || true; rm -rf "$scratch"' EXIT

# What each package holds, read with this machine's tools.
check_package() { # the program's package
    local deb=$1
    local arch ddeb
    arch=$(dpkg-deb --field "$deb" Architecture)
    ddeb=$(dirname "$deb")/ombrix-metric-dbgsym_$(dpkg-deb --field "$deb" Version)_$arch.deb
    step "$(basename "$deb")"
    dpkg-deb --info "$deb" | sed -n 's/^ *\(Package\|Version\|Architecture\|Depends\|Recommends\|Installed-Size\):/&/p'
    [ "$(dpkg-deb --field "$ddeb" Architecture)" = "$arch" ] || { echo "$ddeb is not for $arch" >&2; exit 1; }
    local unpacked=$scratch/unpacked
    rm -rf "$unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    local program=$unpacked/usr/bin/Ombrix-Metric
    local machine class
    machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
    class=$(readelf -h "$program" | sed -n 's/^ *Class: *//p')
    echo "Ombrix-Metric: $class, $machine"
    case $arch in
    amd64) [ "$machine" = "Advanced Micro Devices X86-64" ] && [ "$class" = ELF64 ] ;;
    arm64) [ "$machine" = AArch64 ] && [ "$class" = ELF64 ] ;;
    armhf) [ "$machine" = ARM ] && [ "$class" = ELF32 ] && readelf -A "$program" | grep -q 'Tag_ABI_VFP_args: VFP registers' ;;
    esac || { echo "Ombrix-Metric is not an $arch program" >&2; exit 1; }
    # Fortify protects only the calls whose buffer sizes the compiler knows,
    # and this program's few calls to such functions are not among them, so
    # the check can only see that it was asked for (blhc, on the build log,
    # below).
    # Control-flow protection (-fcf-protection, amd64) is not among Debian
    # 12's flags; Debian 13's hardening=+all asks for it, but no Debian 13
    # program can carry its mark: the linker marks a program only when every
    # object in it is marked, and the C library's start files (crt1.o,
    # crti.o) of Debian 13 are not, so an empty main() built there with the
    # flag is unmarked too. It too is checked as asked for, in the log.
    # (This machine's objdump cannot disassemble ARM code, so stack-clash
    # probes show as unknown there.)
    hardening-check --nofortify --nocfprotection "$program"
    if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then
        echo "the shipped program carries a run path" >&2
        exit 1
    fi
    if readelf -S "$program" | grep -q '\.debug_info'; then
        echo "the shipped program keeps its debug information" >&2
        exit 1
    fi
    local build_id symbols
    build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
    dpkg-deb --field "$ddeb" Build-Ids | grep -qw "$build_id"
    symbols=$scratch/symbols
    rm -rf "$symbols"
    dpkg-deb -x "$ddeb" "$symbols"
    test -f "$symbols/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug"
    if [ "$arch" = amd64 ]; then
        # gdb finds them by build id and maps the program back to its sources.
        local line
        line=$(gdb -batch -nx -iex "set debug-file-directory $symbols/usr/lib/debug" -ex 'info line main' "$program")
        echo "$line"
        echo "$line" | grep -q 'app/main.cpp'
    fi
    echo "no run path, stripped, symbols under build id $build_id"
}
for release in "${releases[@]}"; do
    for deb in build-debian/"$release"/ombrix-metric_*.deb; do
        check_package "$deb"
    done
    # What every compiler and linker call of each build was given, read from
    # sbuild's log by blhc: the release's hardening flags (stack protector,
    # fortify, format checks, read-only relocations, immediate binding, PIE)
    # on each one. Two kinds of line are not compiler calls of the program:
    # CMake's progress lines ("Building CXX object ..."), which parallel make
    # prints apart from the command they announce (blhc would take them for
    # a quiet build; a quiet build has no compiler calls at all in the log,
    # which blhc fails on by itself), and the compiler asked for its
    # predefined macros (-dM -E) by CMake's AUTOMOC, for moc.
    for log in build-debian/"$release"/*.build; do
        blhc --debian --line-numbers \
            --ignore-line '\[ *\d+%\] Building CXX object .*' \
            --ignore-line '\S*[gc]\+\+(-\d+)? (-std=\S+ )?-dM -E -c \S*/CMakeCXXCompilerABI\.cpp .*' \
            "$log" || { echo "blhc: $log: flags missing (above)" >&2; exit 1; }
        echo "blhc: $(basename "$log"): every compiler call hardened"
    done
    # Debian 12's blhc knows nothing of control-flow protection, which
    # Debian 13's hardening=+all asks for on amd64: it is looked for in the
    # log.
    if [ "$release" != bookworm ]; then
        grep -q -- '-fcf-protection' build-debian/"$release"/ombrix-metric_amd64.build \
            || { echo "$release: amd64 built without -fcf-protection" >&2; exit 1; }
        echo "$release: control-flow protection asked for on amd64 (-fcf-protection)"
    fi
done

step "The signed repository"
tools/debian/repository.sh

for release in "${releases[@]}"; do
    tarball=$(timed "the $release test chroot" tools/debian/chroot.sh tarball test "$release")
    step "Debian $release: the installed program's tests (debian/tests), by autopkgtest"
    # The packages as built, in a clean system of the release (the test
    # chroot, unpacked by autopkgtest-virt-unshare, with the archive's
    # package lists, -U); the tests from the source package itself. Debian
    # 12's Orca reads the program in the suite's own screen-reader tests.
    tests=$scratch/tests-$release
    dpkg-source -q -x build-debian/"$release"/ombrix-metric_*.dsc "$tests"
    only=()
    [ "$release" != bookworm ] || only=(--skip-test screen-reader)
    rm -rf build-debian/autopkgtest-"$release"
    timed "autopkgtest on $release" autopkgtest -q -U "${only[@]}" -o build-debian/autopkgtest-"$release" \
        build-debian/"$release"/ombrix-metric_*_amd64.deb "$tests/" -- unshare -t "$tarball" \
        || { echo "autopkgtest on $release failed (its summary above; its logs in build-debian/autopkgtest-$release)" >&2; exit 1; }
    rm -rf "$tests"
    step "Debian $release as a user has it: lintian, the repository, apt, the program"
    timed "the $release checks" tools/debian/chroot.sh run "$tarball" tests/packages/repository_checks.sh "$release"
done

if [ -n "$piuparts_pid" ]; then
    step "piuparts: install and purge, the upgrade from the repository, Debian 12 to 13 (amd64)"
    timed "waiting for piuparts" wait "$piuparts_pid" || { cat "$scratch/piuparts.log"; exit 1; }
    grep -v '^=== \|^$' "$scratch/piuparts.log"
fi

step "Reproducible: each release's packages built again, from a clone at another path, in another time zone"
timed "waiting for the second builds" wait "$second_pid" || { cat "$scratch/second-builds.log"; exit 1; }
cat "$scratch/second-builds.log"
for release in "${releases[@]}"; do
    for file in build-debian/"$release"/*.deb build-debian/"$release"/*.dsc build-debian/"$release"/*.tar.xz; do
        other=$second/$file
        if ! cmp "$file" "$other"; then
            diffoscope --text - "$file" "$other" | head -n 60 || true
            exit 1
        fi
        echo "$(basename "$file"): identical, $(sha256sum <"$file" | cut -c1-16)"
    done
done
rm -rf "$second"
