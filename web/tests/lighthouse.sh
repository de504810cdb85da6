#!/bin/sh
# Lighthouse on the site with no network at all: in a network namespace of
# its own with only the loopback, the site served on it, Debian's Chromium.
# Writes mobile.json and desktop.json into OUT_DIR and prints the scores;
# with --check, fails unless accessibility, best practices and SEO pass every
# audit (see lighthouse_scores.mjs).
#
#   lighthouse.sh SITE_DIR OUT_DIR [--check]
set -eu
site=$1 out=$2 check=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$out"
# A user namespace, in which the user may bring the loopback up, makes
# this work without root.
if [ "${OMBRIX_IN_NAMESPACE:-}" != 1 ]; then
    if ! unshare --map-root-user --net true 2>/dev/null; then
        echo "Lighthouse runs with no network, in a network namespace, which this machine refuses to $(id -un): the kernel must allow user namespaces" >&2
        exit 1
    fi
    OMBRIX_IN_NAMESPACE=1 exec unshare --map-root-user --net "$0" "$@"
fi
ip link set lo up
node "$root/web/serve.mjs" "$site" 8765 >/dev/null &
server=$!
trap 'kill $server 2>/dev/null' EXIT
# The server listening, within ten seconds.
tries=100
until node -e "require('net').connect(8765, '127.0.0.1').on('connect', () => process.exit(0)).on('error', () => process.exit(1))"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "the site's server did not start" >&2; exit 1; }
    sleep 0.1
done
for preset in mobile desktop; do
    option=
    [ "$preset" = desktop ] && option=--preset=desktop
    # Lighthouse sometimes fails to record its own trace of a load
    # ("Runtime error encountered: ... (NO_NAVSTART)", seen once in a CI
    # run) and asks to be run again: that, and only that, is tried again,
    # twice at most. Any failure of the page itself fails at once.
    tries=3
    until CHROME_PATH=/usr/bin/chromium "$root/node_modules/.bin/lighthouse" http://127.0.0.1:8765/ $option \
        --quiet --output=json --output-path="$out/$preset.json" \
        --only-categories=performance,accessibility,best-practices,seo \
        --chrome-flags="--headless=new --no-sandbox --disable-gpu --disable-background-networking" \
        >"$out/$preset.log" 2>&1; do
        cat "$out/$preset.log" >&2
        tries=$((tries - 1))
        if [ "$tries" -eq 0 ] || ! grep -q '^Runtime error encountered: .*Please run Lighthouse again' "$out/$preset.log"; then
            exit 1
        fi
        echo "Lighthouse ($preset) could not record the load; it runs again" >&2
    done
done
node "$here/lighthouse_scores.mjs" "$out/mobile.json" "$out/desktop.json" $check
