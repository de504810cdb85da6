#!/bin/sh
# Ombrix-Metric's page as a user opens it: served on 127.0.0.1 and shown in
# a window of its own, in a browser that gives screen readers the page over
# AT-SPI. Ends the server and the browser when it is ended.
#
#   page_window.sh chromium|firefox|webkit [SITE_DIR]   (default: $OMBRIX_SITE)
#
# chromium: Debian's Chromium as an app window, its accessibility on.
# firefox:  Debian's Firefox ESR in a profile of its own, with nothing of its
#           first start (no welcome page, no default-browser question, no
#           network of its own).
# webkit:   WebKitGTK, Safari's engine, in the tests' own small browser.
#
# With OMBRIX_PAGE_CUT_CALCULATOR=1 in the environment, the server drops the
# link whenever the calculation's module is asked for (page_server.mjs).
set -eu
browser_name=$1
site=${2:-$OMBRIX_SITE}
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
port_file=$profile/port
cut=
[ "${OMBRIX_PAGE_CUT_CALCULATOR:-}" != 1 ] || cut=--cut-calculator
node "$here/page_server.mjs" "$site" $cut >"$port_file" &
server=$!
browser=
trap 'kill $server $browser 2>/dev/null; rm -rf "$profile"' EXIT
trap 'exit 143' TERM INT
until grep -q serving "$port_file" 2>/dev/null; do sleep 0.1; done
url=$(sed -n 's/^serving \(http[^ ]*\).*/\1/p' "$port_file")
case $browser_name in
chromium)
    # Chromium will not start its sandbox as root; anyone else keeps it.
    sandbox=
    [ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox
    chromium $sandbox --test-type --force-renderer-accessibility --user-data-dir="$profile/chromium" \
        --no-first-run --disable-gpu --disable-background-networking --disable-component-update --disable-sync \
        --disable-default-apps --password-store=basic --window-size=640,720 --app="$url" &
    ;;
firefox)
    mkdir "$profile/firefox"
    # The preferences the page's Firefox cases start it with (firefox_prefs.json).
    node -e 'const prefs = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
        for (const [name, value] of Object.entries(prefs))
            console.log(`user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});`);' \
        "$here/firefox_prefs.json" >"$profile/firefox/user.js"
    firefox-esr --no-remote --new-instance --profile "$profile/firefox" --width 640 --height 720 "$url" &
    ;;
webkit)
    # Each load of the page and of its files goes into the program's output,
    # which a failed screen-reader case keeps.
    /usr/bin/python3 "$here/webkit_browser.py" --url="$url" --size=640x720 --data="$profile/webkit" --loads=/dev/stderr &
    ;;
*)
    echo "usage: $0 chromium|firefox|webkit [SITE_DIR]" >&2
    exit 2
    ;;
esac
browser=$!
wait $browser
