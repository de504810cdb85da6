#!/bin/sh
# What a blind user of Debian 13 hears of the web edition: the screen-reader
# table, with the page in one of Debian 13's browsers and Debian 13's Orca
# reading it, in a clean Debian 13 chroot holding them (tools/debian/chroot.sh's
# reader kind), on an X11 desktop of this machine
# (tests/screen_reader/orca_in_chroot.sh). The site and the page's window
# and server (page_window.sh) are copied into the chroot.
#
#   debian13_orca.sh chromium|firefox|webkit SITE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "${1:-}" != --inside ]; then
    tarball=$("$source_dir/tools/debian/chroot.sh" tarball reader trixie)
    exec "$source_dir/tools/debian/chroot.sh" run "$tarball" sh "$0" --inside "$@"
fi
browser=$2 site=$3

# In the chroot, with ROOT set by chroot.sh run: the page's window and its
# server where page_window.sh finds them, and the site.
mkdir -p "$ROOT/srv/web/tests" "$ROOT/srv/site"
cp "$source_dir/web/serve.mjs" "$source_dir/web/serving.json" "$ROOT/srv/web/"
cp "$here/page_window.sh" "$here/page_server.mjs" "$here/webkit_browser.py" "$here/firefox_prefs.json" \
    "$here/${browser}_app.sh" "$ROOT/srv/web/tests/"
cp -r "$site/." "$ROOT/srv/site/"
exec "$source_dir/tests/screen_reader/orca_in_chroot.sh" "/srv/web/tests/${browser}_app.sh" \
    OMBRIX_ORCA_PAGE="$browser" OMBRIX_SITE=/srv/site
