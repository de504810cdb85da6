#!/bin/sh
# Runs a command on a real, private desktop and ends the desktop after it.
#
#   desktop_session.sh x11 COMMAND...
#       Xvfb with openbox, the window manager that rounds window sizes to
#       the steps Qt asks for; Qt on its X11 platform.
#   desktop_session.sh wayland [--app-id ID] COMMAND...
#       a headless weston, with its own runtime folder; Qt on Wayland. With
#       --app-id, the command must have made at least one toplevel window
#       and every toplevel it made must carry that application id, as the
#       compositor saw it.
#
# Anything else the command needs (a scale, a theme) comes from the
# environment. The command's exit status is the script's.
set -eu

kind=$1
shift
app_id=
if [ "${1:-}" = --app-id ]; then
    app_id=$2
    shift 2
fi

work=$(mktemp -d)
pids=
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

wait_for() { # seconds, test...
    tries=$(($1 * 10))
    shift
    while ! "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

fail() { # message, log
    echo "$1" >&2
    tail -20 "$2" >&2
    exit 1
}

case $kind in
x11)
    # Xvfb picks a free display itself and writes its number: several
    # sessions may run at once. Large enough for the main window at twice
    # its size. No reset when the last client leaves, or a client starting
    # just then finds no server.
    Xvfb -displayfd 5 -screen 0 2560x1600x24 -dpi 96 -nolisten tcp -noreset \
        5>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids="$pids $!"
    wait_for 30 test -s "$work/display" || fail "Xvfb did not start" "$work/xvfb.log"
    export DISPLAY=":$(cat "$work/display")"
    wait_for 30 xdpyinfo >/dev/null || fail "Xvfb does not answer on $DISPLAY" "$work/xvfb.log"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids="$pids $!"
    wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || fail "openbox did not start on $DISPLAY" "$work/openbox.log"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    ;;
wayland)
    # The compositor logs every request it receives, to read the app ids.
    WAYLAND_DEBUG=server weston --backend=headless-backend.so --socket=wayland-test \
        --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
    pids="$pids $!"
    export WAYLAND_DISPLAY=wayland-test
    wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-test" || fail "weston did not start" "$work/weston.log"
    export QT_QPA_PLATFORM=wayland
    unset DISPLAY
    ;;
*)
    echo "usage: $0 x11|wayland [--app-id ID] COMMAND..." >&2
    exit 2
    ;;
esac

status=0
"$@" || status=$?

if [ -n "$app_id" ]; then
    ids=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\([^"]*\)").*/\1/p' "$work/weston.log")
    if [ -z "$ids" ]; then
        echo "no toplevel window reached the compositor with an application id" >&2
        status=1
    elif echo "$ids" | grep -qvx "$app_id"; then
        echo "toplevel windows with another application id than $app_id:" >&2
        echo "$ids" | sort | uniq -c >&2
        status=1
    else
        echo "$(echo "$ids" | wc -l) toplevel windows reached the compositor as $app_id"
    fi
fi
if [ "$status" -ne 0 ] && [ "$kind" = wayland ]; then
    grep -v '^\[' "$work/weston.log" | tail -20 >&2 || true
fi
exit "$status"
