#!/bin/sh
# The Windows program as a user meets it, under Wine on an X11 desktop: in a
# fresh Wine prefix with nothing on the path, it starts; 1 x 1 x 1 metres of
# galley give a figure on a yellow field; Help and About open; Exit ends it
# with status 0.
#
#   windows_smoke_test.sh Ombrix-Metric.exe      (run under desktop_session.sh x11)
set -eu
exe=$1
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
. "$(dirname "$0")/wine_helpers.sh"
wine_init_prefix  # its server has no display: it is let end

cp "$exe" "$work/Ombrix-Metric.exe"
wine "$work/Ombrix-Metric.exe" &
pid=$!

. "$(dirname "$0")/../desktops/drive_main_window.sh"

await_main_window
galley_cube_shows_figure "$main" "$work"

press_help "$main"
[ -n "$(window Help)" ] || { echo "Help did not open" >&2; exit 1; }
echo "help window shown"
press_about "$main"
[ -n "$(window "$about_window_title")" ] || { echo "About did not open" >&2; exit 1; }
echo "About window shown"

exit_ends_program "$main" "$pid"
