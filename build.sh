#!/usr/bin/env bash
# Builds Ombrix-Metric and runs it, its tests or the release checks.
#
#   ./build.sh run     build, then start the program
#   ./build.sh test    build, then run the test suite
#   ./build.sh check   the release checks CI adds (sanitizers, fuzzing,
#                      desktop files, and the Debian packages of Debian 12
#                      and 13 built, judged, installed from their signed
#                      repository and started, in chroots of each release,
#                      and the amd64 ones put through piuparts)
#   ./build.sh package [RELEASE [ARCH...]]
#                      the Debian packages, source and binary, with their
#                      debug symbols (sbuild, from a clean chroot of the
#                      release): RELEASE bookworm (Debian 12) or trixie
#                      (Debian 13), both by default; ARCH amd64, arm64,
#                      armhf, all three by default; into build-debian/RELEASE
#   ./build.sh chroots the clean Debian chroots that check, web and windows
#                      use, made into the cache ahead of them (CI starts it in
#                      the background)
#   ./build.sh piuparts [--arch ARCH] [STEP...]
#                      after 'package': the packages of ARCH (amd64 by
#                      default; arm64 and armhf under qemu-user) under
#                      piuparts (tests/packages/piuparts_checks.sh): STEP
#                      install (install and purge), upgrade (from the signed
#                      repository) or release (Debian 12 to 13), all three by
#                      default; 'check' runs them for amd64
#   ./build.sh repository
#                      the signed apt repository of the packages built, in
#                      build-debian/repository (tools/debian/repository.sh
#                      for the signing key's setting)
#   ./build.sh cross ARCH...
#                      for each architecture: the calculation's tables and
#                      the main window's tests cross-built and run under qemu
#   ./build.sh windows the Windows program and its 64-bit installer,
#                      cross-built with Qt for Windows (built once from
#                      Debian's source, then cached), its tests under Wine,
#                      and its ZIP, all signed (dist/windows/sign.sh), and
#                      checked to be reproducible
#   ./build.sh windows-unsigned QT_PREFIX DIR
#                      the Windows downloads unsigned, for the check that
#                      they are reproducible (tools/windows/)
#   ./build.sh windows-qt
#                      only Qt for Windows, into its cache (CI starts it in
#                      the background, on idle processor time)
#   ./build.sh release [FOLDER]
#                      after the other builds: every download they made, in
#                      build-release-files, listed in SHA256SUMS, which is
#                      signed (see docs/releases.md for the keys' settings)
#   ./build.sh bench [RUNS]
#                      the start-up benchmark against a minimal Qt window
#                      (21 runs by default)
#   ./build.sh web     the web edition: the site in build-web/web/site (static
#                      files), then its tests: the calculation in WebAssembly
#                      under node, and the page in Chromium, Firefox ESR and
#                      WebKitGTK
#   ./build.sh serve [PORT]
#                      builds the site and serves it on 127.0.0.1 (port 8080)
#   ./build.sh web-bench [RUNS]
#                      the web edition's figures: its size, its first frame
#                      in Chromium and Firefox ESR against its static copy
#                      and a one-label floor page, and Lighthouse, offline
#   ./build.sh web-trace [RUNS]
#                      where that first frame's time goes, phase by phase,
#                      from Chromium's performance traces
#   ./build.sh web-bench-link [RUNS]
#                      cold first visits in Chromium over a slow link with a
#                      real delay (round trips of 50 and 600 ms, 2 Mbit/s and
#                      512 kbit/s), behind Debian 12's nginx and Debian 13's
#                      (in a chroot) over HTTP/2 and HTTP/3 (5 runs each)
#
# Each command first installs the Debian packages it needs that are missing.
set -euo pipefail
cd "$(dirname "$0")"
COMMAND=${1:-}
# Some tools the builds run (chroot, nginx) live where Debian keeps the
# system's, which an ordinary user's PATH lacks.
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin

# Everything is built as the user the clone belongs to: run as root in
# someone else's clone, the build would leave files there that its owner
# cannot change or remove. Only installing packages needs root, and the
# commands ask sudo for that themselves.
owner=$(stat -c %u .)
if [ "$(id -u)" -eq 0 ] && [ "$owner" -ne 0 ]; then
    owner=$(id -nu "$owner" 2>/dev/null || echo "user $owner")
    echo "This clone belongs to $owner: run '$0 $*' as $owner, not as root or through sudo." >&2
    echo "It asks sudo itself for the Debian packages it installs; nothing else needs root." >&2
    exit 1
fi

# What the desktops and tools the builds start keep of their own (fontconfig's
# and Mesa's caches, openbox's log, the accessibility bus's folder) goes into
# the clone, not the user's home: the cache folder is fixed first, then the
# user's cache folder is one in build-home/. The program itself, started by
# 'run', keeps the user's.
if [ "$COMMAND" != run ]; then
    OMBRIX_CACHE=$(tools/cache-folder.sh)
    export OMBRIX_CACHE XDG_CACHE_HOME=$PWD/build-home/cache
fi

# The Debian packages, by what needs them. What the program's build and its
# tests need is debian/control's Build-Depends, the one list the Debian
# packages are built from too (install_build_depends); the rest is here.
# The tests also run on real desktops: X11 with a window manager, Wayland,
# and dark themes through the platform themes Debian's Qt users have.
TEST_PACKAGES=(xvfb x11-utils openbox weston qt6-wayland qt6-gtk-platformtheme qt6ct
    orca speech-dispatcher-espeak-ng at-spi2-core dbus-daemon libglib2.0-bin xdotool)
# The Debian packages are built by sbuild, in its unshare mode (uidmap's
# newuidmap), from chroots of each Debian release, which mmdebstrap makes
# (tools/debian/chroot.sh); what they need comes from debian/control there,
# not from this machine. For a cross build sbuild copies this machine's apt
# solver (apt-utils) into the chroot, even where it does not use it. The
# repository is reprepro's, signed with gpg.
PACKAGE_PACKAGES=(dpkg-dev git python3 mmdebstrap sbuild uidmap apt-utils)
REPOSITORY_PACKAGES=(reprepro gnupg)
# piuparts is Debian 13's (1.5 and later run as a user): installed there,
# and on Debian 12 unpacked from Debian 13's package, with what it needs.
PIUPARTS_PACKAGES=(debsums lsof lsb-release python3-debian python3-apt python3-distro-info python3-urllib3 mmdebstrap uidmap
    "${REPOSITORY_PACKAGES[@]}")
grep -qx 'VERSION_CODENAME=bookworm' /etc/os-release || PIUPARTS_PACKAGES+=(piuparts)
# For arm64 and armhf, the emulator registered in a namespace of its own
# (tools/debian/namespace-root.sh), which mmdebstrap checks with arch-test.
PIUPARTS_ARM_PACKAGES=(qemu-user-static arch-test)
# The checks also read the build logs with blhc, and run the package's own
# tests with autopkgtest.
CHECK_PACKAGES=(clang libclang-rt-14-dev desktop-file-utils appstream file devscripts blhc autopkgtest diffoscope-minimal gdb binutils
    imagemagick "${REPOSITORY_PACKAGES[@]}")
# The benchmark also runs with the Qt packages an ordinary desktop has.
BENCH_PACKAGES=(libx11-dev libxdamage-dev libxext-dev dbus-daemon xvfb weston qt6-gtk-platformtheme libqt6svg6 qt6-wayland qt6ct)
# Cross-building for another Debian architecture (@ is the architecture):
# its cross compilers and, through multiarch, its Qt and X libraries beside
# this machine's; its tests run under qemu-user.
CROSS_PACKAGES=(crossbuild-essential-@ qt6-base-dev:@ libxcb1-dev:@)
CROSS_TEST_PACKAGES=(libgtest-dev:@ qemu-user fonts-dejavu-core)
# The web edition: Emscripten (with node's acorn module, which its optimiser
# needs), terser, which makes the page's script small, the faces and their
# tools, and the browsers its tests drive
# (Chromium, Firefox ESR, and WebKitGTK with its WebDriver and the GTK
# bindings of the small browser the WebKit tests start, and weston, a
# touch screen for WebKit), and nginx with its brotli_static module, which
# the page's cases also run behind, and vde2, whose switch and wirefilter
# make the web bench's slow link (checked by a test). The tests' npm
# packages are pinned in package-lock.json.
WEB_PACKAGES=(cmake make g++ emscripten node-acorn node-terser python3-fonttools python3-brotli fonts-wine fonts-liberation)
# The web bench's slow link: vde2's switch and wirefilter between two
# network namespaces, tcpdump on the server's end, nginx (with brotli) and a
# certificate made with openssl; Debian 13's nginx comes in a chroot, which
# mmdebstrap makes.
WEB_LINK_BENCH_PACKAGES=(chromium nginx libnginx-mod-http-brotli-static openssl vde2 tcpdump iproute2 util-linux mmdebstrap)
WEB_TEST_PACKAGES=(libgtest-dev chromium firefox-esr webkit2gtk-driver gir1.2-webkit2-4.1 python3-gi weston
    nginx libnginx-mod-http-brotli-static
    fonts-dejavu-core iproute2 util-linux vde2
    orca speech-dispatcher-espeak-ng at-spi2-core dbus-daemon libglib2.0-bin xvfb x11-utils openbox xdotool)
# The Windows build: the cross compiler, Debian's own sources of Qt and
# GoogleTest, Wine to run the results on a private X11 desktop (and mmdebstrap
# for Debian 13's Wine, in a chroot), and the tools that read the executable
# back, make the installer and sign them.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev qt6-base-dev qt6-base-dev-tools
    googletest fonts-wine fonts-liberation python3-fonttools wine wine64 xvfb x11-utils openbox xdotool imagemagick
    icoutils nsis unzip fonts-dejavu-core fontconfig file osslsigncode openssl git diffoscope-minimal mmdebstrap)

# The release folder: reading the Windows files' signatures, signing the
# list of downloads, fetching the Qt source the Windows program carries, and
# the bills of materials (tools/sbom/, with a validator from npm).
RELEASE_PACKAGES=(osslsigncode gnupg gpgv unzip git python3 dpkg-dev)

# Installing what is missing: tools/install-packages.sh, which asks sudo
# for root, says what to run when it cannot, and waits only for apt's lock.
. tools/install-packages.sh

# The packages of a list, for one architecture.
for_arch() { # arch, package...
    local arch=$1
    shift
    printf '%s\n' "${@//@/$arch}"
}

BUILD_DIR=${BUILD_DIR:-build}
JOBS=$(nproc)

build() {
    # Options given later override the default build type.
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$BUILD_DIR" -j "$JOBS"
}

# The Windows program, its tests, ZIP and installer, signed (see
# dist/windows/sign.sh for the settings), into DIR with the Qt in QT_PREFIX.
# The files are dated by the last commit (SOURCE_DATE_EPOCH), kept in
# DIR/source-date-epoch; rcc dates the resources it compiles by it, so they
# are compiled again when it changes.
windows_build() { # DIR QT_PREFIX [TARGET...]
    local dir=$1 qt=$2
    shift 2
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
        export SOURCE_DATE_EPOCH
    fi
    if [ "$(cat "$dir/source-date-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
        [ ! -d "$dir" ] || find "$dir" -path '*/.rcc/qrc_*.cpp' -delete
        mkdir -p "$dir"
        echo "$SOURCE_DATE_EPOCH" >"$dir/source-date-epoch"
    fi
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
        -DOMBRIX_WINDOWS_PREFIXES="$qt" -DCMAKE_PREFIX_PATH="$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$dir" -j "$JOBS" "${targets[@]}"
}

# The site, built with Emscripten into build-web/web/site.
# The tests keep to their build folder, with a home of their own there
# (cmake/test_environment.cmake). CTest is run with an empty home, and the
# run fails if anything was written into it.
run_tests() { # ctest arguments...
    local home status=0
    home=$(mktemp -d)
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        HOME="$home" XDG_RUNTIME_DIR="$home/runtime" ctest "$@" || status=$?
    if [ -n "$(ls -A "$home")" ]; then
        echo "The tests wrote outside their build folder, into the home of whoever ran them:" >&2
        find "$home" -mindepth 1 | head -n 20 >&2
        status=1
    fi
    rm -rf "$home"
    return "$status"
}

# The tests' npm packages, as package-lock.json pins them; npm's own cache
# is kept with the others rather than in the user's home.
npm_install() {
    npm ci --no-audit --no-fund --loglevel=error --cache "$(tools/cache-folder.sh)/npm"
}

build_site() {
    install_missing "${WEB_PACKAGES[@]}"
    command -v node >/dev/null || install_missing nodejs
    # Emscripten's optimiser loads acorn, which Debian keeps out of node's path.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DOMBRIX_TESTS="$1" \
        -DOMBRIX_FONT_PYTHON=/usr/bin/python3
    cmake --build build-web -j "$JOBS"
}

case "${1:-}" in
run)
    install_build_depends nocheck
    build -DOMBRIX_TESTS=OFF
    exec "$BUILD_DIR/app/Ombrix-Metric"
    ;;
test)
    install_build_depends
    install_missing "${TEST_PACKAGES[@]}"
    build -DOMBRIX_TESTS=ON
    run_tests --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    ;;
package)
    shift
    install_missing "${PACKAGE_PACKAGES[@]}"
    subordinate_ids
    for release in ${1:-bookworm trixie}; do
        tools/debian/package.sh "$release" "${@:2}"
    done
    ;;
chroots)
    install_missing "${PACKAGE_PACKAGES[@]}"
    # In the order the stages come to them: check's build chroots, then its
    # test chroots, then the web edition's Debian 13 readers and Windows's
    # Debian 13 Wine.
    releases=(${OMBRIX_RELEASES:-bookworm trixie})
    for what in "${releases[@]/#/build }" "${releases[@]/#/test }"; do
        tools/debian/chroot.sh tarball $what >/dev/null
    done
    # piuparts' minimal bases, for check too.
    tests/packages/piuparts_checks.sh bases
    for what in "reader trixie" "wine trixie"; do
        tools/debian/chroot.sh tarball $what >/dev/null
    done
    ;;
piuparts)
    shift
    install_missing "${PIUPARTS_PACKAGES[@]}"
    [ "${1:-}" != --arch ] || [ "${2:-}" = amd64 ] || install_missing "${PIUPARTS_ARM_PACKAGES[@]}"
    subordinate_ids
    exec tests/packages/piuparts_checks.sh "$@"
    ;;
repository)
    install_missing "${REPOSITORY_PACKAGES[@]}"
    tools/debian/repository.sh
    ;;
cross)
    shift
    [ $# -gt 0 ] || { echo "usage: $0 cross ARCH..." >&2; exit 2; }
    install_build_depends nocheck
    for arch in "$@"; do
        add_architecture "$arch"
        mapfile -t cross < <(for_arch "$arch" "${CROSS_PACKAGES[@]}" "${CROSS_TEST_PACKAGES[@]}")
        install_missing "${cross[@]}"
    done
    for arch in "$@"; do
        tools/cross-checks.sh "$arch"
    done
    ;;
check)
    install_build_depends
    install_missing "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" "${PIUPARTS_PACKAGES[@]}"
    subordinate_ids
    exec ./tools/release-checks.sh
    ;;
windows-qt)
    install_missing "${WINDOWS_PACKAGES[@]}"
    nice -n 19 tools/windows/build-qt.sh
    ;;
windows)
    install_missing "${WINDOWS_PACKAGES[@]}"
    # Signing with a PKCS#11 token goes through OpenSSL's engine for it.
    [ -z "${OMBRIX_SIGN_PKCS11_MODULE:-}" ] || install_missing libengine-pkcs11-openssl
    qt=$(tools/windows/build-qt.sh)
    windows_build build-windows "$qt"
    # One Wine prefix for the tests; the smoke test makes a fresh one.
    export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    . tests/wine/wine_helpers.sh
    wine_init_prefix
    run_tests --test-dir build-windows --output-on-failure
    # What a user unpacks: the ZIP's program, started in a fresh Wine prefix.
    unpacked=$(mktemp -d)
    trap 'rm -rf "$unpacked"' EXIT
    unzip -q build-windows/Ombrix-Metric-*-windows-x64.zip -d "$unpacked"
    sh tests/desktops/desktop_session.sh x11 sh tests/wine/windows_smoke_test.sh "$unpacked"/*/Ombrix-Metric.exe
    rm -rf "$unpacked"
    trap - EXIT
    # The same files from a clone at another path, byte for byte.
    tools/windows/reproducible-check.sh "$qt"
    ls -l build-windows/Ombrix-Metric-*-windows-x64.*
    ;;
windows-unsigned)
    # For tools/windows/reproducible-check.sh: the downloads unsigned, in
    # DIR/unsigned, with the Qt in QT_PREFIX, and the program signed.
    install_missing "${WINDOWS_PACKAGES[@]}"
    windows_build "$3" "$2" unsigned_downloads signed_program
    ;;
release)
    install_missing "${RELEASE_PACKAGES[@]}"
    # The bills of materials' validator, pinned in package-lock.json.
    command -v npm >/dev/null || install_missing npm
    npm_install
    exec tools/release-files.sh "${2:-build-release-files}"
    ;;
web)
    install_missing "${WEB_TEST_PACKAGES[@]}"
    command -v npm >/dev/null || install_missing npm
    build_site ON
    # What the page is held to: this machine's own build of the calculation.
    cmake -S . -B build-web/native -DOMBRIX_WINDOWS=OFF -DOMBRIX_TESTS=ON -DCMAKE_BUILD_TYPE=Release
    cmake --build build-web/native -j "$JOBS" --target load_table read_entry_agreement
    grep -v '^#' web/tests/load_cases.tsv | build-web/native/tests/calc/load_table >build-web/native-load-results.tsv
    build-web/native/tests/calc/read_entry_agreement >build-web/native-readings.txt
    npm_install
    run_tests --test-dir build-web --output-on-failure -j "$JOBS"
    echo "The site: $PWD/build-web/web/site (screenshots in build-web/web/screenshots)"
    ;;
web-bench)
    install_missing chromium firefox-esr iproute2 util-linux
    command -v npm >/dev/null || install_missing npm
    build_site OFF
    npm_install
    node bench/web_bench.mjs "$PWD/build-web/web/site" "$PWD/build-web/web/static-window" "${2:-21}"
    exec sh web/tests/lighthouse.sh "$PWD/build-web/web/site" "$PWD/build-web/web/lighthouse"
    ;;
web-trace)
    install_missing chromium firefox-esr imagemagick
    command -v npm >/dev/null || install_missing npm
    build_site OFF
    npm_install
    exec node bench/web_trace.mjs "$PWD/build-web/web/site" "$PWD/build-web/web/static-window" "${2:-9}"
    ;;
web-bench-link)
    install_missing "${WEB_LINK_BENCH_PACKAGES[@]}"
    command -v npm >/dev/null || install_missing npm
    build_site OFF
    npm_install
    exec node bench/web_link_bench.mjs "$PWD/build-web/web/site" "$PWD/build-web/web/nginx" "${2:-5}"
    ;;
serve)
    build_site OFF
    exec node web/serve.mjs "$PWD/build-web/web/site" "${2:-8080}"
    ;;
bench)
    install_build_depends nocheck
    install_missing "${BENCH_PACKAGES[@]}"
    BUILD_DIR=build-bench
    # Without a run path, as the package installs it: the loader then looks
    # for the libraries where the system keeps them and nowhere else.
    build -DCMAKE_BUILD_TYPE=Release -DOMBRIX_TESTS=OFF -DCMAKE_SKIP_RPATH=ON
    exec bench/run.sh "$BUILD_DIR" "${2:-21}"
    ;;
*)
    echo "usage: $0 run|test|package [RELEASE [ARCH...]]|chroots|piuparts [--arch ARCH] [STEP...]|repository|cross ARCH...|check|windows|windows-unsigned QT_PREFIX DIR|windows-qt|release [FOLDER]|bench [RUNS]|web|serve [PORT]|web-bench [RUNS]|web-trace [RUNS]|web-bench-link [RUNS]" >&2
    exit 2
    ;;
esac
