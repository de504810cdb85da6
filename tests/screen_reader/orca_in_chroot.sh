#!/usr/bin/env bash
# What a blind user of another Debian release hears: the screen-reader table
# (orca_test.py) run in the chroot in ROOT, with that release's Orca,
# speech-dispatcher and espeak-ng, speaking through a sound server with a
# null sink as on a user's desktop (sound_server.py), on an X11 desktop of
# this machine (desktop_session.sh), apart from the session of whoever runs
# it (apart_from_the_user.sh), so that a tester's own Orca is left alone.
# Orca's debug log is the judge.
#
#   ROOT=... orca_in_chroot.sh PROGRAM [NAME=VALUE...]
#
# PROGRAM is a path in the chroot; each NAME=VALUE goes into the test's
# environment there. Run in chroot.sh's namespaces (tools/debian/chroot.sh
# run), whose mount namespace takes the mounts made here with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$ROOT
program=$1
shift
# The chroot's root made a mount point of its own, with its mounts (/proc,
# /dev, the X sockets) beneath: apart_from_the_user.sh's mount namespace
# makes / private there, which needs it to be one.
mount --rbind "$root" "$root"
# What the test keeps of a failure (Orca's log, the program's output) is
# written on this machine, outside the chroot, which goes when it ends.
logs=$(mktemp -d -t orca-in-chroot.XXXXXX)
mkdir -p "$root/srv/screen_reader" "$root/srv/logs"
mount --bind "$logs" "$root/srv/logs"
trap 'umount -l "$root/srv/logs" "$root"' EXIT
cp "$here/orca_test.py" "$here/sound_server.py" "$here/apart_from_the_user.sh" "$root/srv/screen_reader/"
# In the chroot, with the display desktop_session.sh names.
status=0
sh "$here/../desktops/desktop_session.sh" x11 sh -c 'root=$1 program=$2; shift 2
    exec chroot "$root" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME=/root LC_ALL=C.UTF-8 \
        TMPDIR=/srv/logs OMBRIX_ORCA_SOUND=1 ${OMBRIX_KEEP_ORCA_LOG:+OMBRIX_KEEP_ORCA_LOG=1} "$@" \
        sh /srv/screen_reader/apart_from_the_user.sh dbus-run-session -- \
        python3 /srv/screen_reader/orca_test.py "$program"' sh "$root" "$program" "$@" \
    || status=$?
# The browsers leave files of their own there too (TMPDIR): what a passed
# run leaves is of no use.
if [ "$status" -ne 0 ] || [ -n "${OMBRIX_KEEP_ORCA_LOG:-}" ]; then
    echo "(/srv/logs in the chroot is $logs on this machine)"
else
    rm -rf "$logs"
fi
exit "$status"
