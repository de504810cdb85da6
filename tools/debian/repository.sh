#!/usr/bin/env bash
# The signed apt repository of the Debian packages in build-debian/RELEASE/
# (tools/debian/package.sh; or in $OMBRIX_PACKAGES/RELEASE/), made with reprepro: a suite for each Debian
# release (bookworm, trixie), amd64, arm64 and armhf, the -dbgsym packages
# beside the program, Release and InRelease signed. Beside it, for users:
# the public key (ombrix-metric.asc) and a deb822 source file for each
# release (ombrix-metric-RELEASE.sources) whose Signed-By holds the key, so
# that one file is all apt needs.
#
#   tools/debian/repository.sh [DIR]      (default build-debian/repository)
#
# Settings:
#   OMBRIX_APT_SIGNING_KEY   the release signing key, an armored OpenPGP
#                            secret key (its text, not a file name); never
#                            printed. Without it the repository is signed
#                            with a throwaway key made for this run, and
#                            the script says so.
#   OMBRIX_PACKAGES          the folder of the RELEASE/ folders of packages
#                            (default build-debian)
#   OMBRIX_APT_URL           where the repository is served, for the source
#                            files (default https://kestrova.example/debian)
set -euo pipefail
cd "$(dirname "$0")/../.."
repository=${1:-build-debian/repository}
url=${OMBRIX_APT_URL:-https://kestrova.example/debian}
packages=${OMBRIX_PACKAGES:-build-debian}
releases=()
for release in bookworm trixie; do
    compgen -G "$packages/$release/*.deb" >/dev/null && releases+=("$release")
done
[ ${#releases[@]} -gt 0 ] || { echo "no packages in $packages/: run tools/debian/package.sh first" >&2; exit 1; }

GNUPGHOME=$(mktemp -d)
export GNUPGHOME
trap 'gpgconf --kill all >/dev/null 2>&1 || true; rm -rf "$GNUPGHOME"' EXIT
if [ -n "${OMBRIX_APT_SIGNING_KEY:-}" ]; then
    printf '%s\n' "$OMBRIX_APT_SIGNING_KEY" | gpg --batch --quiet --import 2>/dev/null \
        || { echo "OMBRIX_APT_SIGNING_KEY is not a key gpg can import" >&2; exit 1; }
    echo "Signing with the release key from OMBRIX_APT_SIGNING_KEY"
else
    gpg --batch --quiet --passphrase '' --quick-gen-key \
        'Ombrix-Metric throwaway test key <nobody@kestrova.example>' ed25519 sign 1d 2>/dev/null
    echo "No OMBRIX_APT_SIGNING_KEY: the repository is signed with a throwaway key made for this run," \
        "fit for tests only"
fi
fingerprint=$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')

rm -rf "$repository"
mkdir -p "$repository/conf"
for release in "${releases[@]}"; do
    case $release in bookworm) number=12 ;; trixie) number=13 ;; esac
    cat <<EOF
Origin: Kestrova
Label: Ombrix-Metric
Codename: $release
Architectures: amd64 arm64 armhf
Components: main
Description: Ombrix-Metric for Debian $number
SignWith: $fingerprint

EOF
done >"$repository/conf/distributions"
for release in "${releases[@]}"; do
    reprepro --silent -b "$repository" includedeb "$release" "$packages/$release"/*.deb
done
# reprepro's own bookkeeping is not served.
rm -rf "$repository/db" "$repository/conf"

gpg --batch --armor --export "$fingerprint" >"$repository/ombrix-metric.asc"
for release in "${releases[@]}"; do
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By:\n' "$url" "$release"
        # In a field, an empty line of the key is written as " .".
        sed 's/^$/./; s/^/ /' "$repository/ombrix-metric.asc"
    } >"$repository/ombrix-metric-$release.sources"
done
echo "Repository in $repository, signed by $fingerprint:"
(cd "$repository" && find . -type f | sort)
