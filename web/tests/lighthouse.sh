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
if [ "${OMBRIX_IN_NAMESPACE:-}" != 1 ]; then
    OMBRIX_IN_NAMESPACE=1 exec unshare -n "$0" "$@"
fi
ip link set lo up
node "$root/web/serve.mjs" "$site" 8765 >/dev/null &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 0.5
for preset in mobile desktop; do
    option=
    [ "$preset" = desktop ] && option=--preset=desktop
    CHROME_PATH=/usr/bin/chromium "$root/node_modules/.bin/lighthouse" http://127.0.0.1:8765/ $option \
        --quiet --output=json --output-path="$out/$preset.json" \
        --only-categories=performance,accessibility,best-practices,seo \
        --chrome-flags="--headless=new --no-sandbox --disable-gpu --disable-background-networking"
done
node "$here/lighthouse_scores.mjs" "$out/mobile.json" "$out/desktop.json" $check
