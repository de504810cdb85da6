#!/bin/sh
# Makes one of the Windows downloads from the files the build installs.
#
#   make-download.sh zip|installer BUILD_DIR OUTPUT [UNSIGNED_PROGRAM]
#
# Installs the build (stripped; the program signed) into a staging folder
# and packs it: the ZIP, its files under one folder named like it, or the
# installer, made by Debian's makensis from BUILD_DIR/installer.nsi, which
# signs the uninstaller and itself (sign.sh). With UNSIGNED_PROGRAM, that
# program takes the signed one's place and nothing is signed: the files the
# reproducibility check compares.
#
# The same commit gives the same bytes wherever it is built: every file is
# dated by the last commit (BUILD_DIR/source-date-epoch, which build.sh
# keeps), and the files go in by name.
set -eu
kind=$1 build=$2 output=$(realpath -m "$3") unsigned=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
cmake --install "$build" --prefix "$stage" --strip >/dev/null
[ -z "$unsigned" ] || cp "$unsigned" "$stage/Ombrix-Metric.exe"

epoch=$(cat "$build/source-date-epoch")
find "$stage" -exec touch -h -d "@$epoch" {} +
# Folders in order for writing, then files; removal in reverse, deepest first.
(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/folders"
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"

case $kind in
zip)
    # Python's zipfile, not cpack: cpack takes the files' own dates and its
    # own order. Dates are the ZIP's local time, read as UTC here.
    top=$(basename "$output" .zip)
    rm -f "$output"
    python3 - "$stage" "$top" "$output" "$epoch" "$work/folders" "$work/files" <<'EOF'
import os, sys, time, zipfile
stage, top, output, epoch, folders, files = sys.argv[1:]
date = time.gmtime(max(int(epoch), 315532800))[:6]  # a ZIP's dates start in 1980
def entry(name, mode):
    info = zipfile.ZipInfo(name, date)
    info.create_system = 3  # Unix, for the modes below
    info.external_attr = mode << 16
    return info
with zipfile.ZipFile(output + ".new", "w", zipfile.ZIP_DEFLATED) as archive:
    names = [(f"{top}/", 0o40755, None)]
    names += [(f"{top}/{d}/", 0o40755, None) for d in open(folders).read().split("\n") if d]
    names += [(f"{top}/{f}", 0o100644, f) for f in open(files).read().split("\n") if f]
    for name, mode, source in sorted(names):
        info = entry(name, mode)
        if source is None:
            archive.writestr(info, b"")
        else:
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(f"{stage}/{source}", "rb") as f:
                archive.writestr(info, f.read())
os.replace(output + ".new", output)
EOF
    ;;
installer)
    windows_path() { printf '%s' "$1" | tr / '\\'; }
    # (printf, not echo: the shell's echo reads "\r" in "\relink" as a return.)
    {
        echo 'SetOutPath "$INSTDIR"'
        while read -r file; do
            folder=$(dirname "$file")
            [ "$folder" = . ] && folder= || folder="\\$(windows_path "$folder")"
            printf 'SetOutPath "$INSTDIR%s"\n' "$folder"
            printf 'File "%s"\n' "$stage/$file"
        done <"$work/files"
        echo 'SetOutPath "$INSTDIR"'
    } >"$work/files.nsh"
    {
        while read -r file; do
            printf 'Delete "$INSTDIR\\%s"\n' "$(windows_path "$file")"
        done <"$work/files"
        LC_ALL=C sort -r "$work/folders" | while read -r folder; do
            printf 'RMDir "$INSTDIR\\%s"\n' "$(windows_path "$folder")"
        done
    } >"$work/unfiles.nsh"
    # The files' own sizes, which do not hang on the file system they lie on.
    size_kb=$(find "$stage" -type f -printf '%s\n' | awk '{ n += $1 } END { print int((n + 1023) / 1024) }')
    signing=-DSIGN=$here/sign.sh
    [ -z "$unsigned" ] || signing=-DUNSIGNED
    # Written beside the output and moved there once signed: a failed build
    # leaves no installer that a second build would take for made.
    rm -f "$output.new"
    OMBRIX_SIGN_THROWAWAY_DIR=${OMBRIX_SIGN_THROWAWAY_DIR:-$build/signing} \
        makensis -V2 -NOCD "$signing" \
        -DSTAGE="$stage" -DOUTFILE="$output.new" -DSIZE_KB="$size_kb" \
        -DFILES="$work/files.nsh" -DUNFILES="$work/unfiles.nsh" "$build/installer.nsi"
    mv "$output.new" "$output"
    ;;
*)
    echo "usage: $0 zip|installer BUILD_DIR OUTPUT [UNSIGNED_PROGRAM]" >&2
    exit 2
    ;;
esac
