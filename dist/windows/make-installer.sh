#!/bin/sh
# Makes the Windows installer from the files the build installs.
#
#   make-installer.sh BUILD_DIR INSTALLER_SCRIPT OUTPUT
#
# Installs the build (stripped) into a staging folder, lists its files and
# folders for the installer to write and the uninstaller to remove, and runs
# Debian's makensis on the script configured by CMake.
set -eu
build=$1 script=$2 output=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
cmake --install "$build" --prefix "$stage" --strip >/dev/null

windows_path() { printf '%s' "$1" | tr / '\\'; }

# (printf, not echo: the shell's echo reads "\r" in "\relink" as a return.)
# Folders in order for writing, then files; removal in reverse, deepest first.
(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort) >"$work/folders"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$work/files"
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
    sort -r "$work/folders" | while read -r folder; do
        printf 'RMDir "$INSTDIR\\%s"\n' "$(windows_path "$folder")"
    done
} >"$work/unfiles.nsh"

size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -NOCD \
    -DSTAGE="$stage" -DOUTFILE="$(realpath -m "$output")" -DSIZE_KB="$size_kb" \
    -DFILES="$work/files.nsh" -DUNFILES="$work/unfiles.nsh" "$script"
