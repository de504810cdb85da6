#!/bin/sh
# Runs a screen-reader test apart from the desktop session of whoever runs
# it, whose own Orca may be speaking:
#
#   apart_from_the_user.sh COMMAND...
#
# - in a PID namespace of its own, with its own /proc. Orca refuses to start
#   while it sees another Orca process of the same user anywhere on the
#   machine, and with --replace it would end that one; in here it sees only
#   the test's processes, and cannot signal any other. When COMMAND ends,
#   or this script is killed, the kernel ends whatever is left in it.
#   Root makes the namespace itself; a user (or root without CAP_SYS_ADMIN,
#   as in a container) makes it inside a user namespace, keeping the same
#   user id there.
# - without the session's addresses in its environment: the accessibility
#   bus, the speech server and the braille server, which Orca, the program
#   and the services the test's own session bus starts would otherwise use
#   in place of the test's own.
#
# Where the kernel allows neither, it says why in one line and exits 77,
# which CTest takes as skipped. Otherwise COMMAND's exit status is its own.
set -eu

unset AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS SPEECHD_HOST SPEECHD_PORT SPEECHD_SOCKET

apart="--pid --fork --mount-proc --kill-child"
# The namespace's first process is a shell that waits for COMMAND and reaps
# whatever is orphaned on the way, as an init does, without a word.
init='"$@"; exit $?'
if unshare $apart true 2>/dev/null; then
    exec unshare $apart -- sh -c "$init" sh "$@"
fi
if refused=$(unshare --user --map-current-user $apart true 2>&1); then
    exec unshare --user --map-current-user $apart -- sh -c "$init" sh "$@"
fi

setting() { # file: its value, or nothing where the kernel has no such setting
    cat "$1" 2>/dev/null || true
}
if [ "$(setting /proc/sys/user/max_user_namespaces)" = 0 ]; then
    why="user namespaces are off (user.max_user_namespaces is 0)"
elif [ "$(setting /proc/sys/kernel/unprivileged_userns_clone)" = 0 ]; then
    why="user namespaces are off for users (kernel.unprivileged_userns_clone is 0)"
elif [ "$(setting /proc/sys/kernel/apparmor_restrict_unprivileged_userns)" = 1 ]; then
    why="AppArmor restricts user namespaces (kernel.apparmor_restrict_unprivileged_userns is 1)"
else
    why=$(echo "$refused" | tail -n 1)
fi
echo "SKIPPED: the screen-reader test needs a PID namespace, so that its Orca neither sees nor ends the user's own, and this machine refuses one: $why"
exit 77
