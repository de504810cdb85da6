#!/bin/sh
# Runs COMMAND on the processor time no other process wants, for work in the
# background that must not slow the work in front (CI's build of Qt for
# Windows).
#
#   tools/idle-priority.sh COMMAND...
#
# A low priority is not enough. The kernel schedules each session as a group
# of its own (autogroup), and apt runs dpkg in a session of its own, as
# mmdebstrap, the browsers and the desktops the tests start run theirs.
# Between groups, a process that wakes waits for the running one's time
# slice, whatever the nice value or policy of the processes inside: beside a
# busy background group of the lowest priority, a thousand short programs
# took six times as long to run, and a Debian chroot five times as long to
# make. Only a whole group made idle (the cpu controller's cpu.idle) gives
# way at once. So COMMAND goes, in the first of these that works, into:
#   - a systemd scope of the user's own with CPUWeight=idle (systemd 252),
#     where the user's session has a systemd manager;
#   - a cgroup of the cpu controller with cpu.idle set, where this user may
#     make one (root, cgroup v1 or v2), removed when COMMAND ends;
#   - otherwise the idle policy alone (SCHED_IDLE), which gives way to the
#     processes of its own session only.
set -eu
[ $# -gt 0 ] || { echo "usage: $0 COMMAND..." >&2; exit 2; }

if command -v systemd-run >/dev/null && systemd-run --user --scope --quiet -p CPUWeight=idle true 2>/dev/null; then
    exec systemd-run --user --scope --quiet --collect -p CPUWeight=idle -- chrt --idle 0 "$@"
fi

# cgroup v1's cpu hierarchy, or the unified one where it has the cpu controller.
for base in /sys/fs/cgroup/cpu /sys/fs/cgroup; do
    [ -f "$base/cgroup.procs" ] || continue
    if [ ! -f "$base/cpu.idle" ] && ! grep -qw cpu "$base/cgroup.subtree_control" 2>/dev/null; then
        continue
    fi
    group=$base/ombrix-metric-idle-$$
    mkdir "$group" 2>/dev/null || continue
    if echo 1 >"$group/cpu.idle" 2>/dev/null && echo $$ >"$group/cgroup.procs" 2>/dev/null; then
        status=0
        chrt --idle 0 "$@" &
        child=$!
        trap 'kill "$child" 2>/dev/null || true' INT TERM
        wait "$child" || status=$?
        # Out of the group, which can then go once COMMAND's processes have.
        echo $$ >"$base/cgroup.procs"
        tries=50
        while [ -s "$group/cgroup.procs" ] && [ "$tries" -gt 0 ]; do
            sleep 0.2
            tries=$((tries - 1))
        done
        rmdir "$group" 2>/dev/null || true
        exit "$status"
    fi
    rmdir "$group" 2>/dev/null || true
done

exec chrt --idle 0 "$@"
