#!/bin/sh
# Runs a Windows program under Wine (through wine_run.sh) in a copy of the
# tests' prefix, first set up as a user's Windows may be:
#
#   wine_as_user.sh fonts FOLDER COMMAND...
#       the fonts in FOLDER installed as Windows installs fonts: copied into
#       its Fonts folder and registered under their full names
#   wine_as_user.sh scale DPI COMMAND...
#       the display scale set to DPI (120 is 125 %, 192 is 200 %), where
#       Windows keeps it for the user and for the display
#
# The tests' prefix is $WINEPREFIX; it is left as it was.
set -eu
what=$1 value=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

. "$here/wine_helpers.sh"
reg_add() { wine_reg add "$@" /f >/dev/null; }

case $what in
fonts)
    fonts_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
    for file in "$value"/*.ttf; do
        name=$(basename "$file")
        cp "$file" "$WINEPREFIX/drive_c/windows/Fonts/$name"
        reg_add "$fonts_key" /v "$(fc-scan --format '%{fullname}' "$file") (TrueType)" /t REG_SZ /d "$name"
    done
    ;;
scale)
    reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$value"
    reg_add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$value"
    ;;
*)
    echo "usage: $0 fonts FOLDER|scale DPI COMMAND..." >&2
    exit 2
    ;;
esac
# wine_run.sh starts the prefix's server afresh, so the program sees the change.
# Not exec'd: the copy of the prefix is removed on exit.
sh "$here/wine_run.sh" "$@"
