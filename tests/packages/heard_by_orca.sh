#!/usr/bin/env bash
# What a blind user of a Debian release hears of the installed program: the
# screen-reader table (tests/screen_reader/orca_test.py), run in the chroot in
# ROOT with that release's Orca, speech-dispatcher and espeak-ng, speaking
# through a sound server with a null sink as on a user's desktop
# (sound_server.py), on an X11 display of this machine; Orca's debug log is
# the judge. Run apart from the user's session, as the suite's Orca tests are
# (apart_from_the_user.sh), so that a tester's own Orca is left alone.
#
#   ROOT=... heard_by_orca.sh        (from repository_checks.sh, with the
#                                     program and READER_PACKAGES installed)
set -euo pipefail
root=$ROOT
# The chroot's root made a mount point of its own, with its mounts
# (/proc, /dev, the X sockets) beneath: apart_from_the_user.sh's mount
# namespace makes / private there, which needs it to be one. Only in
# chroot.sh's mount namespace, which goes with it.
mount --rbind "$root" "$root"
trap 'umount -l "$root"' EXIT
mkdir -p "$root/srv/screen_reader"
cp tests/screen_reader/orca_test.py tests/screen_reader/sound_server.py \
    tests/screen_reader/apart_from_the_user.sh "$root/srv/screen_reader/"
# In the chroot, with the display desktop_session.sh names.
sh tests/desktops/desktop_session.sh x11 sh -c 'exec chroot "$1" env -i PATH=/usr/bin:/bin \
    DISPLAY="$DISPLAY" HOME=/root LC_ALL=C.UTF-8 OMBRIX_ORCA_SOUND=1 \
    sh /srv/screen_reader/apart_from_the_user.sh dbus-run-session -- \
    python3 /srv/screen_reader/orca_test.py /usr/bin/Ombrix-Metric' sh "$root"
