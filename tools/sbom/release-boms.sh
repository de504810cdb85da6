#!/usr/bin/env bash
# The bills of materials of the downloads in a release folder: one CycloneDX
# 1.6 JSON file beside each download (NAME.cdx.json), made by
# tools/sbom/sbom.py from what each build used, then checked against the
# schema by tools/sbom/validate.mjs. Called by tools/release-files.sh.
#
#   tools/sbom/release-boms.sh FOLDER
#
# Where each one's components come from:
#   Debian packages   the build's .buildinfo (build-debian/RELEASE/), and for
#                     each package's source and licence, the dpkg database and
#                     copyright files of the release's build chroot
#                     (tools/debian/chroot.sh), which must have the versions
#                     the .buildinfo records
#   Windows files     Qt for Windows as built (the prefix build-windows's
#                     CMake cache names) and Debian's qt6-base source it was built from
#                     (FOLDER/qt6-base-source/), the runtime libraries the
#                     build's compiler links in statically and the NSIS stub
#                     the installer's script asks for, by the packages of
#                     this machine that hold them
#   the web site      the emscripten that build-web's CMake cache names, by
#                     its package, with the libc and C++ library it carries
# and in each, the faces compiled in (resources/fonts/faces.tsv), by the
# package that holds each.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:?usage: $0 FOLDER}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
made=()
# Dated as the release folder is: by the last commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
sbom() { python3 tools/sbom/sbom.py "$@" --faces resources/fonts/faces.tsv; }
# The C++ compiler a build folder was configured with, as CMake found it.
compiler_of() {
    sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1 | grep . \
        || { echo "no C++ compiler in $1's CMake files" >&2; exit 1; }
}

# Debian: each release's chroot, in part: its dpkg database and copyright files.
for folder in "$out"/debian/*/; do
    [ -d "$folder" ] || continue
    release=$(basename "$folder")
    root=$scratch/$release
    mkdir -p "$root"
    tar -xf "$(tools/debian/chroot.sh tarball build "$release")" -C "$root" --wildcards --no-same-owner \
        './var/lib/dpkg/status' './var/lib/dpkg/info/*.list' './usr/share/doc/*' './usr/lib/os-release' './etc/os-release'
    for deb in "$folder"*.deb; do
        # ombrix-metric[-dbgsym]_VERSION_ARCH.deb, from ombrix-metric_VERSION_ARCH.buildinfo
        name=$(basename "$deb" .deb)
        buildinfo=build-debian/$release/ombrix-metric_${name#*_}.buildinfo
        [ -f "$buildinfo" ] || { echo "no $buildinfo for $deb" >&2; exit 1; }
        sbom deb --root "$root" --buildinfo "$buildinfo" --deb "$deb" --out "$deb.cdx.json"
        made+=("$deb.cdx.json")
    done
done

# Windows: the ZIP and the installer.
windows=("$out"/Ombrix-Metric-*-windows-x64.zip "$out"/Ombrix-Metric-*-windows-x64.exe)
if [ -f "${windows[0]}" ]; then
    # The Qt and the compiler the Windows build was configured with.
    qt=$(sed -n 's/^OMBRIX_WINDOWS_PREFIXES:[A-Z]*=//p' build-windows/CMakeCache.txt)
    compiler=$(compiler_of build-windows)
    runtime=()
    for library in libstdc++.a libgcc.a libgcc_eh.a libwinpthread.a libmingw32.a libmsvcrt.a; do
        runtime+=(--runtime "$(readlink -f "$("$compiler" -print-file-name="$library")")")
    done
    for file in "${windows[@]}"; do
        [ -f "$file" ] || continue
        tools=()
        if [ "${file##*.}" = exe ]; then
            # The stub makensis puts before the installer's data: the one
            # its script's Target and SetCompressor choose.
            target=$(awk '$1 == "Target" { print $2 }' dist/windows/installer.nsi.in)
            compressor=$(awk '$1 == "SetCompressor" { print ($2 == "/SOLID" ? $3 "_solid" : $2) }' dist/windows/installer.nsi.in)
            tools=(--tool "/usr/share/nsis/Stubs/$compressor-$target")
        fi
        sbom windows --root / --qt-prefix "$qt" --qt-source "$out/qt6-base-source" --file "$file" \
            --copyright debian/copyright "${runtime[@]}" "${tools[@]}" --out "$file.cdx.json"
        made+=("$file.cdx.json")
    done
fi

# The web site, as its tar.
for file in "$out"/Ombrix-Metric-*-web.tar.gz; do
    [ -f "$file" ] || continue
    compiler=$(compiler_of build-web)
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-web/CMakeCache.txt)
    sbom web --root / --emscripten "$(dirname "$(readlink -f "$compiler")")" --site build-web/web/site \
        --version "$version" --file "$file" --copyright debian/copyright --out "$file.cdx.json"
    made+=("$file.cdx.json")
done

[ ${#made[@]} -gt 0 ] || { echo "no downloads to make a bill of materials for" >&2; exit 1; }
node tools/sbom/validate.mjs "${made[@]}"
