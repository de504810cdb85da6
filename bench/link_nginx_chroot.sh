#!/bin/sh
# In a clean Debian chroot (tools/debian/chroot.sh run, which sets ROOT):
# the release's nginx and its brotli_static module, installed with apt, and
# WORK/chroot copied in as /srv/bench; then COMMAND. The web bench serves
# the site from it.
#
#   link_nginx_chroot.sh WORK COMMAND...
set -eu
work=$1
shift
# Installed, not started: the chroot shares this machine's network.
printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
chmod +x "$ROOT/usr/sbin/policy-rc.d"
chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    sh -c 'apt-get -q update && apt-get -q -y --no-install-recommends install nginx libnginx-mod-http-brotli-static' >"$work/apt.log" 2>&1 \
    || { tail -n 20 "$work/apt.log" >&2; echo "nginx could not be installed in the chroot" >&2; exit 1; }
mkdir -p "$ROOT/srv/bench"
cp -r "$work/chroot/." "$ROOT/srv/bench/"
exec "$@"
