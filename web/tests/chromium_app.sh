#!/bin/sh
# Ombrix-Metric's page as a user opens it: served on 127.0.0.1 and shown in
# Debian's Chromium as an app window, with its accessibility on for screen
# readers. Ends the server and the browser when it is ended.
#
#   chromium_app.sh [SITE_DIR]      (default: $OMBRIX_SITE)
set -eu
site=${1:-$OMBRIX_SITE}
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
port_file=$profile/port
node "$here/../serve.mjs" "$site" 0 >"$port_file" &
server=$!
chrome=
trap 'kill $server $chrome 2>/dev/null; rm -rf "$profile"' EXIT
trap 'exit 143' TERM INT
until grep -q serving "$port_file" 2>/dev/null; do sleep 0.1; done
url=$(sed -n 's/^serving \(http[^ ]*\).*/\1/p' "$port_file")
chromium --no-sandbox --test-type --force-renderer-accessibility --user-data-dir="$profile/chromium" --no-first-run \
    --disable-gpu --disable-background-networking --disable-component-update --disable-sync \
    --disable-default-apps --password-store=basic --window-size=640,720 --app="$url" &
chrome=$!
wait $chrome
