#!/bin/sh
# Runs COMMAND as root of a user namespace of its own, with a mount and a
# PID namespace: root there is the user who runs it (so COMMAND reads and
# writes what the user may), and the user's subordinate ids (/etc/subuid,
# /etc/subgid) are its other users, as in sbuild's and autopkgtest's
# namespaces. piuparts runs in it as root, and so skips a namespace of its
# own, in which the user would be nobody.
#
#   tools/debian/namespace-root.sh [--arm] COMMAND...
#
# With --arm, arm64 and armhf programs run there as if they were the
# machine's own: qemu-user-static is registered for them in that
# namespace's own binfmt_misc (qemu-user-static's own lines, from
# /usr/lib/binfmt.d, with the F flag: the kernel opens the emulator once,
# so it runs inside any chroot). Linux 6.7 and later give each user
# namespace a binfmt_misc of its own, so nothing is registered with the
# machine, and no root is needed. On an older kernel (Debian 12's is 6.1)
# the machine's own registrations serve, where its administrator made them
# (as root: apt-get install qemu-user-static binfmt-support); without them
# the script says so, and fails.
set -eu
export PATH=$PATH:/usr/sbin:/sbin
if [ -z "${OMBRIX_NAMESPACE_ROOT:-}" ]; then
    exec env OMBRIX_NAMESPACE_ROOT=1 unshare --user --map-root-user --map-auto \
        --mount --pid --fork --kill-child --mount-proc "$0" "$@"
fi
if [ "${1:-}" = --arm ]; then
    shift
    binfmt=/proc/sys/fs/binfmt_misc
    if mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
        for emulator in aarch64 arm; do
            grep -v '^#' "/usr/lib/binfmt.d/qemu-$emulator.conf" >"$binfmt/register"
        done
    elif [ ! -e "$binfmt/qemu-aarch64" ] || [ ! -e "$binfmt/qemu-arm" ]; then
        echo "ARM programs cannot run here: this kernel ($(uname -r)) gives a user namespace no binfmt_misc" \
            "of its own (Linux 6.7 and later do), and the machine has no qemu-user-static registered for" \
            "arm64 and armhf (as root: apt-get install qemu-user-static binfmt-support)." >&2
        exit 1
    fi
fi
exec "$@"
