#!/usr/bin/env bash
# 'apt-get source' from the Debian archive this machine installs from, as
# any user, into the current folder: the source indexes are fetched into a
# private apt state in the cache (tools/cache-folder.sh), so that the
# system's apt configuration is neither changed nor needed to be.
#
#   tools/debian/source.sh [APT-GET-SOURCE OPTION...] PACKAGE=VERSION
#
# apt itself names the entries that give Debian's binary indexes (a file
# and a stanza number, or a line number in a one-line list); each is copied
# as deb-src, its options (such as Signed-By) kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$("$here/../cache-folder.sh")/debian-sources
mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"

entries=$(apt-get indextargets --format '$(SOURCESENTRY)' 'Origin: Debian' 'Identifier: Packages' | sort -u)
[ -n "$entries" ] || { echo "apt names no Debian archive among this machine's sources" >&2; exit 1; }
sources=$(
    for entry in $entries; do
        file=${entry%:*} line=${entry##*:}
        case $file in
        *.sources) # paragraph mode: one record a stanza
            awk -v n="$line" 'BEGIN { RS = "" } NR == n {
                sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print; print "" }' "$file" ;;
        esac
    done
)
list=$(
    for entry in $entries; do
        file=${entry%:*} line=${entry##*:}
        case $file in
        *.list) sed -n "${line}s/^[[:space:]]*deb[[:space:]]/deb-src /p" "$file" ;;
        esac
    done | sort -u
)
printf '%s\n' "$sources" >"$state/sources.list.d/debian-src.sources.new"
printf '%s\n' "$list" >"$state/sources.list.d/debian-src.list.new"

# Downloads as whoever runs this: apt's own sandbox user could not write
# into a user's cache.
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/sources.list.d"
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache"
    -o APT::Sandbox::User="$(id -un)")
changed=
for file in debian-src.sources debian-src.list; do
    if ! cmp -s "$state/sources.list.d/$file.new" "$state/sources.list.d/$file"; then
        mv "$state/sources.list.d/$file.new" "$state/sources.list.d/$file"
        changed=1
    else
        rm "$state/sources.list.d/$file.new"
    fi
done
# The indexes once a day, or when the sources changed.
if [ -n "$changed" ] || [ -z "$(find "$state/lists" -maxdepth 1 -name '*Sources*' -mtime -1)" ]; then
    "${apt[@]}" -qq update >&2
fi
exec "${apt[@]}" source "$@"
