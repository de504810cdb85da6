#!/usr/bin/env bash
# The release folder: every file a user can download that the builds made,
# listed with their SHA-256 digests in SHA256SUMS, which is signed with the
# release's OpenPGP key (SHA256SUMS.asc, and the public key beside it).
# Called by './build.sh release' after the other builds (see docs/releases.md).
#
#   tools/release-files.sh [FOLDER]       default: build-release-files
#
# What it takes, where it is:
#   build-windows/                the Windows ZIP and installer, whose
#                                 Authenticode signatures must verify
#   build-release*/, build-debian/RELEASE/
#                                 the Debian packages and their debug symbols
#   build-web/web/site/           the web edition, packed as a tar
#   qt6-base-source/              the Debian source of the Qt that the
#                                 Windows program carries (Qt's LGPL), with
#                                 how it was configured and built
#   NAME.cdx.json                 each download's bill of materials
#                                 (tools/sbom/release-boms.sh)
#
# The OpenPGP key, from the settings:
#   OMBRIX_RELEASE_GNUPGHOME         a GnuPG home holding the release key, or
#   OMBRIX_RELEASE_KEY_FILE          the secret key, exported to a file;
#   OMBRIX_RELEASE_KEY               which key (its fingerprint), when the
#                                    home holds more than one;
#   OMBRIX_RELEASE_PASSPHRASE_FILE   a file holding its passphrase, if any.
# With none set, a throwaway key is made in a temporary GnuPG home (never
# the user's), and the script says so: such a folder is for testing only.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-release-files}
cache=$(tools/cache-folder.sh)

step() { printf '\n=== %s\n' "$*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'gpgconf --homedir "$scratch/gnupg" --kill all 2>/dev/null || true; rm -rf "$scratch"' EXIT

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
# The version each build was made as, from its CMake cache.
version_of() { sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null; }
rm -rf "$out"
mkdir -p "$out"

step "The downloads"
# Windows: the ZIP and the installer, their signatures checked first.
version=$(version_of build-windows)
for file in build-windows/Ombrix-Metric-"$version"-windows-x64.zip build-windows/Ombrix-Metric-"$version"-windows-x64.exe; do
    [ -f "$file" ] || { echo "no $file: build it with './build.sh windows'"; continue; }
    cp -p "$file" "$out/"
done
if [ -f "$out/Ombrix-Metric-$version-windows-x64.exe" ]; then
    ca=$(OMBRIX_SIGN_THROWAWAY_DIR=$PWD/build-windows/signing sh dist/windows/sign.sh --ca-file)
    osslsigncode verify -CAfile "$ca" -in "$out/Ombrix-Metric-$version-windows-x64.exe" >"$scratch/verify" 2>&1 \
        || { cat "$scratch/verify" >&2; fail "the Windows installer's signature does not verify"; }
    unzip -q -d "$scratch/zip" "$out/Ombrix-Metric-$version-windows-x64.zip" '*/Ombrix-Metric.exe'
    osslsigncode verify -CAfile "$ca" -in "$scratch"/zip/*/Ombrix-Metric.exe >"$scratch/verify" 2>&1 \
        || { cat "$scratch/verify" >&2; fail "the ZIP's program's signature does not verify"; }
    echo "The Windows files' signatures verify against $ca"
    case $ca in
    */build-windows/signing/*) echo "WARNING: the Windows files are signed with the build's throwaway certificate." ;;
    esac
fi
# Debian: this machine's and the cross-built architectures' packages; those
# built for a Debian release in build-debian/RELEASE/ keep its name as their
# folder, where one release's file may have another's name.
for file in build-release/*.deb build-release/*.ddeb build-release-*/*.deb build-release-*/*.ddeb; do
    [ -f "$file" ] && cp -p "$file" "$out/"
done
for file in build-debian/*/*.deb build-debian/*/*.ddeb; do
    [ -f "$file" ] || continue
    release=$(basename "$(dirname "$file")")
    [ "$release" != repository ] || continue
    mkdir -p "$out/debian/$release"
    cp -p "$file" "$out/debian/$release/"
done
# The web edition: its site, as a tar with fixed dates, owners and order.
version=$(version_of build-web)
if [ -f build-web/web/site/index.html ] && [ -n "$version" ]; then
    tar -C build-web/web --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
        --mode=u+rw,go=rX,a-s --format=gnu --transform="s,^site,Ombrix-Metric-$version-web," -cf - site \
        | gzip -9n >"$out/Ombrix-Metric-$version-web.tar.gz"
else
    echo "no build-web/web/site: build it with './build.sh web'"
fi

# What Qt's LGPL asks of the Windows program, which links Qt statically: the
# source of that Qt, as Debian publishes it (the .orig tarball, Debian's
# changes and the .dsc naming both with their digests), and how it was
# configured and built. Kept in the cache once fetched.
if ls "$out"/Ombrix-Metric-*-windows-x64.zip >/dev/null 2>&1; then
    qt_version=$(dpkg-query -W -f='${Version}' "qt6-base-dev:$(dpkg --print-architecture)")
    sources=$cache/qt6-base-source-$qt_version
    if [ ! -f "$sources/.complete" ]; then
        rm -rf "$sources"
        mkdir -p "$sources"
        fetch=$PWD/tools/debian/source.sh
        (cd "$sources" && "$fetch" --download-only --only-source -qq "qt6-base=$qt_version") >&2
        touch "$sources/.complete"
    fi
    mkdir "$out/qt6-base-source"
    cp -p "$sources"/qt6-base_* "$out/qt6-base-source/"
    cp -p tools/windows/build-qt.sh tools/windows/qt-configure-options cmake/mingw-w64-x86_64.cmake \
        dist/windows/qt-source.txt "$out/qt6-base-source/"
fi

# What is in each download, as CycloneDX 1.6 JSON beside it (NAME.cdx.json),
# made from what its build used and checked against the schema.
step "The bills of materials"
start=$SECONDS
tools/sbom/release-boms.sh "$out"
echo "--- the bills of materials took $((SECONDS - start)) s" >&2

files=$(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$files" ] || fail "nothing to release: build the downloads first"

step "SHA256SUMS, signed"
(cd "$out" && printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 sha256sum) >"$out/SHA256SUMS"

# A GnuPG home of this run's own, unless the settings name the release's.
export GNUPGHOME=$scratch/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg_sign=(gpg --batch --no-tty --quiet)
if [ -n "${OMBRIX_RELEASE_GNUPGHOME:-}" ]; then
    export GNUPGHOME=$OMBRIX_RELEASE_GNUPGHOME
elif [ -n "${OMBRIX_RELEASE_KEY_FILE:-}" ]; then
    if [ -n "${OMBRIX_RELEASE_PASSPHRASE_FILE:-}" ]; then
        gpg --batch --quiet --pinentry-mode loopback --passphrase-file "$OMBRIX_RELEASE_PASSPHRASE_FILE" \
            --import "$OMBRIX_RELEASE_KEY_FILE"
    else
        gpg --batch --quiet --import "$OMBRIX_RELEASE_KEY_FILE"
    fi
else
    echo "WARNING: no OMBRIX_RELEASE_GNUPGHOME or OMBRIX_RELEASE_KEY_FILE is set: signing with a throwaway" \
        "key made for this run. Not for release."
    gpg --batch --quiet --passphrase '' --quick-generate-key \
        "Ombrix-Metric throwaway release key (testing only)" ed25519 sign 1d 2>/dev/null
fi
if [ -n "${OMBRIX_RELEASE_PASSPHRASE_FILE:-}" ]; then
    gpg_sign+=(--pinentry-mode loopback --passphrase-file "$OMBRIX_RELEASE_PASSPHRASE_FILE")
fi
key=${OMBRIX_RELEASE_KEY:-$(gpg --batch --list-secret-keys --with-colons | awk -F: '$1 == "fpr" { print $10; exit }')}
[ -n "$key" ] || fail "no secret key to sign with"
"${gpg_sign[@]}" --local-user "$key" --armor --detach-sign --output "$out/SHA256SUMS.asc" "$out/SHA256SUMS"
gpg --batch --armor --export "$key" >"$out/release-key.asc"
echo "Signed by $(gpg --batch --list-keys --with-colons "$key" | awk -F: '$1 == "uid" { print $10; exit }'), key $key"

step "Checks: the list and its signature hold, and a changed file or list is caught"
# As a user checks: the public key alone, in a keyring of its own.
gpg --batch --quiet --dearmor <"$out/release-key.asc" >"$scratch/release-key.gpg"
check() { # folder
    gpgv --keyring "$scratch/release-key.gpg" "$1/SHA256SUMS.asc" "$1/SHA256SUMS" 2>/dev/null \
        && (cd "$1" && sha256sum --quiet -c SHA256SUMS)
}
check "$out" || fail "the release folder does not check"
echo "sha256sum -c SHA256SUMS and gpgv SHA256SUMS.asc SHA256SUMS: both pass"
first=$(printf '%s\n' "$files" | head -n 1)
# A changed file: one byte flipped at its middle.
mkdir "$scratch/changed-file"
cp -p "$out/SHA256SUMS" "$out/SHA256SUMS.asc" "$scratch/changed-file/"
mkdir -p "$scratch/changed-file/$(dirname "$first")"
cp "$out/$first" "$scratch/changed-file/$first"
python3 -c 'import sys; p = sys.argv[1]; d = bytearray(open(p, "rb").read()); d[len(d) // 2] ^= 1; open(p, "wb").write(d)' \
    "$scratch/changed-file/$first"
status=0
(cd "$scratch/changed-file" && sha256sum -c --ignore-missing SHA256SUMS) >"$scratch/changed-file.out" 2>&1 || status=$?
[ "$status" -ne 0 ] && grep -q "^$first: FAILED$" "$scratch/changed-file.out" \
    || fail "a changed $first passes sha256sum -c: $(cat "$scratch/changed-file.out")"
# A changed list: the file's digest replaced by the changed file's.
mkdir "$scratch/changed-list"
cp -p "$out/SHA256SUMS.asc" "$scratch/changed-list/"
changed=$(sha256sum <"$scratch/changed-file/$first" | cut -d' ' -f1)
awk -v name="$first" -v digest="$changed" '$2 == name { $1 = digest } { print }' OFS='  ' \
    "$out/SHA256SUMS" >"$scratch/changed-list/SHA256SUMS"
! cmp -s "$out/SHA256SUMS" "$scratch/changed-list/SHA256SUMS" || fail "the list was not changed"
! gpgv --keyring "$scratch/release-key.gpg" "$scratch/changed-list/SHA256SUMS.asc" \
    "$scratch/changed-list/SHA256SUMS" 2>/dev/null || fail "a changed SHA256SUMS passes gpgv"
echo "a changed $first fails sha256sum -c; a SHA256SUMS changed to match it fails gpgv"

step "The release folder: $out"
(cd "$out" && ls -l --time-style=+ $files SHA256SUMS SHA256SUMS.asc release-key.asc | awk '{ print $5, $NF }')
