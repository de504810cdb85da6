#!/bin/sh
# Makes the Debian package of an installed build, and its debug symbols
# package, as Debian's own helpers would: the program stripped of its debug
# information and build notes, the symbols kept by build id, the manual page
# and changelog compressed with gzip -9n, every file owned by root and dated
# SOURCE_DATE_EPOCH, control files from dpkg-gencontrol and dpkg-shlibdeps.
#
# Run by the build's 'deb' target, which sets:
#   OMBRIX_SOURCE_DIR   the sources (for debian/control and copyright)
#   OMBRIX_BUILD_DIR    the configured and built tree to install from
#   OMBRIX_CHANGELOG    the changelog, filled in with version and date
# The packages are written to OMBRIX_BUILD_DIR. They are for the
# architecture dpkg-architecture names as the host (DEB_HOST_ARCH when set,
# as for a cross build; otherwise this machine's).
set -eu

src=$OMBRIX_SOURCE_DIR
build=$OMBRIX_BUILD_DIR
package=ombrix-metric
: "${SOURCE_DATE_EPOCH:=$(dpkg-parsechangelog -l "$OMBRIX_CHANGELOG" -STimestamp)}"
export SOURCE_DATE_EPOCH

# The target's own binutils, for a cross build as for a native one.
gnu_type=$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

work=$build/deb
rm -rf "$work"
stage=$work/$package
debug=$work/$package-dbgsym
mkdir -p "$work/debian" "$stage" "$debug"

# dpkg-gencontrol and dpkg-shlibdeps work from a debian/ folder.
cp "$src/dist/debian/control" "$OMBRIX_CHANGELOG" "$work/debian/"

umask 022
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

# The debug information goes to the symbols package under the build id, where
# gdb and debuginfod clients look for it; the program keeps only its code.
program=$stage/usr/bin/Ombrix-Metric
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
[ -n "$build_id" ] || { echo "Ombrix-Metric has no build id" >&2; exit 1; }
id_dir=$debug/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)
mkdir -p "$id_dir"
symbols=$id_dir/$(echo "$build_id" | cut -c3-).debug
"$gnu_type-objcopy" --only-keep-debug --compress-debug-sections "$program" "$symbols"
chmod 0644 "$symbols"
"$gnu_type-strip" --remove-section=.comment --remove-section=.note "$program"

docs=$stage/usr/share/doc/$package
mkdir -p "$docs"
cp "$src/dist/debian/copyright" "$docs/copyright"
cp "$OMBRIX_CHANGELOG" "$docs/changelog"
gzip -9n "$docs/changelog"
find "$stage/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
# The symbols package shares the program's documentation, as Debian's do.
mkdir -p "$debug/usr/share/doc"
ln -s "$package" "$debug/usr/share/doc/$package-dbgsym"

# Control files. Run where debian/ is, as the tools expect.
cd "$work"
dpkg-shlibdeps -Tdebian/substvars "$program" 2>&1 | grep -v 'binaries to analyze should already be installed' >&2 || true
mkdir -p "$stage/DEBIAN" "$debug/DEBIAN"
dpkg-gencontrol -p"$package" -P"$stage" -Tdebian/substvars -fdebian/files
dpkg-gencontrol -p"$package" -P"$debug" -Tdebian/substvars -fdebian/files \
    -DPackage="$package-dbgsym" -DDepends="$package (= \${binary:Version})" \
    -DDescription="debug symbols for $package" -DSection=debug -DPriority=optional \
    -DAuto-Built-Package=debug-symbols -DBuild-Ids="$build_id" \
    -URecommends -UHomepage

for root in "$stage" "$debug"; do
    (cd "$root" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z \
        | xargs -0r md5sum >DEBIAN/md5sums)
    # Same files, same package: no build time, no umask, no build user.
    find "$root" -type d -exec chmod 0755 {} +
    find "$root" -type f ! -perm -0100 -exec chmod 0644 {} +
    find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
done

version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
dpkg-deb --root-owner-group -Zxz --build "$stage" "$build/${package}_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$debug" "$build/${package}-dbgsym_${version}_${arch}.ddeb"
