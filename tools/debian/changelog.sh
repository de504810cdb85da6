#!/bin/sh
# debian/changelog is CHANGELOG.md's release notes in Debian's form, signed by
# debian/control's maintainer (dist/release_notes.py makes it). It is kept in
# the tree, as dpkg-buildpackage wants it there; after a release is added to
# CHANGELOG.md this writes it again, and the package build's test
# packages/DebianChangelogFollowsChangelogMd fails until it has.
#
#   tools/debian/changelog.sh          write debian/changelog
#   tools/debian/changelog.sh --check  fail, saying so, if it differs
#
# The check passes over the entries a release build puts on top (version
# VERSION+debNN, tools/debian/package.sh), so that it holds in the package
# build too.
set -eu
cd "$(dirname "$0")/../.."
maintainer=$(sed -n 's/^Maintainer: *//p' debian/control)
rendered=$(python3 dist/release_notes.py CHANGELOG.md debian "$maintainer")
if [ "${1:-}" = --check ]; then
    committed=$(awk '/^ombrix-metric \(/ && !notes { if ($2 ~ /\+deb[0-9]+\)$/) next; notes = 1 }
                     notes' debian/changelog)
    if [ "$rendered" != "$committed" ]; then
        echo "debian/changelog is not CHANGELOG.md's notes: run tools/debian/changelog.sh" >&2
        printf '%s\n' "$rendered" | diff -u debian/changelog - >&2 || true
        exit 1
    fi
    echo "debian/changelog is CHANGELOG.md's notes"
else
    printf '%s\n' "$rendered" >debian/changelog
fi
