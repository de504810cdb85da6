#!/bin/sh
# The installed program, started by COMMAND on this session's X11 display
# (this machine's X server; the program in a chroot of a Debian release, and
# for arm64 and armhf under that release's qemu-user): it starts; 1 x 1 x 1 m
# of galley, with the temperatures as they start, gives 706 on the yellow
# result field, drawn as the release's own build draws it
# (tests/packages/references/result-706.png, as Debian 12's Qt 6.4 and faces
# draw it; OMBRIX_RESULT_REFERENCE names another, such as Debian 13's,
# result-706-trixie.png, whose figure sits a pixel apart); Exit ends it with
# status 0.
#
#   smoke_test.sh COMMAND...    (under desktop_session.sh x11)
set -eu
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" &
pid=$!
. "$here/../desktops/drive_main_window.sh"
await_main_window
galley_cube_shows_figure "$main" "$work"

# The figure itself: the result field against the release's drawing of 706,
# a few pixels of antialiasing apart at most.
convert "$work/main.png" -crop 101x21+170+370 +repage "$work/result.png"
if [ -n "${OMBRIX_WRITE_REFERENCE:-}" ]; then
    cp "$work/result.png" "$OMBRIX_WRITE_REFERENCE"
fi
reference=${OMBRIX_RESULT_REFERENCE:-$here/references/result-706.png}
differing=$(compare -metric AE -fuzz 25% "$reference" "$work/result.png" null: 2>&1 || true)
echo "result field: $differing pixels differ from 706 as drawn here"
[ "$differing" -le 8 ] || { echo "the result is not 706" >&2; exit 1; }

exit_ends_program "$main" "$pid"
