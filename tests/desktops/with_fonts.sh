#!/bin/sh
# Copies font files into a fonts folder, as a user installs fonts, then runs
# a command.
#
#   with_fonts.sh FOLDER SOURCE_FOLDER COMMAND...
set -eu
folder=$1 source=$2
shift 2
rm -rf "$folder"
mkdir -p "$folder"
cp "$source"/*.ttf "$folder"/
exec "$@"
