#!/bin/sh
# Ombrix-Metric's page as a user of a WebKit browser opens it: served on
# 127.0.0.1 and shown in a window of WebKitGTK, Safari's engine, which gives
# screen readers its page over AT-SPI. Ends the server and the browser when
# it is ended.
#
#   webkit_app.sh [SITE_DIR]      (default: $OMBRIX_SITE)
set -eu
site=${1:-$OMBRIX_SITE}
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
/usr/bin/python3 "$here/webkit_browser.py" --url="$url" --size=640x720 --data="$profile/webkit" &
browser=$!
wait $browser
