#!/bin/sh
# Ombrix-Metric's page as a user opens it: served on 127.0.0.1 and shown in
# a window of its own, in a browser that gives screen readers the page over
# AT-SPI. Ends the server and the browser when it is ended.
#
#   page_window.sh chromium|webkit [SITE_DIR]      (default: $OMBRIX_SITE)
#
# chromium: Debian's Chromium as an app window, its accessibility on.
# webkit:   WebKitGTK, Safari's engine, in the tests' own small browser.
set -eu
browser_name=$1
site=${2:-$OMBRIX_SITE}
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
port_file=$profile/port
node "$here/../serve.mjs" "$site" 0 >"$port_file" &
server=$!
browser=
trap 'kill $server $browser 2>/dev/null; rm -rf "$profile"' EXIT
trap 'exit 143' TERM INT
until grep -q serving "$port_file" 2>/dev/null; do sleep 0.1; done
url=$(sed -n 's/^serving \(http[^ ]*\).*/\1/p' "$port_file")
case $browser_name in
chromium)
    chromium --no-sandbox --test-type --force-renderer-accessibility --user-data-dir="$profile/chromium" \
        --no-first-run --disable-gpu --disable-background-networking --disable-component-update --disable-sync \
        --disable-default-apps --password-store=basic --window-size=640,720 --app="$url" &
    ;;
webkit)
    /usr/bin/python3 "$here/webkit_browser.py" --url="$url" --size=640x720 --data="$profile/webkit" &
    ;;
*)
    echo "usage: $0 chromium|webkit [SITE_DIR]" >&2
    exit 2
    ;;
esac
browser=$!
wait $browser
