#!/bin/sh
# A signed Windows file as a user's Windows judges it: osslsigncode accepts
# its Authenticode signature against the signing certificate's chain (the
# roots sign.sh --ca-file names: the build's throwaway authority, or
# OMBRIX_SIGN_CA_FILE), with a SHA-256 digest; and the same file with one
# byte changed, in the middle where the program's code or the installer's
# packed files lie, is refused.
#
#   signature_test.sh FILE          a signed .exe
#   signature_test.sh ZIP NAME      the file NAME inside the ZIP
#
# OMBRIX_SIGN_THROWAWAY_DIR names the build's throwaway authority.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

file=$1
if [ $# -eq 2 ]; then
    unzip -q -d "$work/unpacked" "$1" "*/$2"
    file=$(find "$work/unpacked" -type f -name "$2")
    [ -n "$file" ] || fail "$1 holds no $2"
fi
ca=$(sh "$here/../../dist/windows/sign.sh" --ca-file)
[ -s "$ca" ] || fail "no certificates to check against: $ca"

status=0
osslsigncode verify -CAfile "$ca" -in "$file" >"$work/verify" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/verify" >&2; fail "$(basename "$file")'s signature is not accepted"; }
grep -q '^Message digest algorithm *: SHA256' "$work/verify" \
    || { cat "$work/verify" >&2; fail "$(basename "$file") is not signed with a SHA-256 digest"; }
grep -E -q '^(Signature verification: ok|Succeeded)' "$work/verify" || { cat "$work/verify" >&2; fail "no 'ok' from osslsigncode"; }
echo "$(basename "$file"): signature accepted; signed by:"
sed -n 's/^[[:space:]]*Subject: /    /p' "$work/verify" | head -n 1

# One byte changed, half-way through (before the signature at the end).
size=$(stat -c %s "$file")
cp "$file" "$work/changed.exe"
python3 - "$work/changed.exe" $((size / 2)) <<'PY'
import sys
path, offset = sys.argv[1], int(sys.argv[2])
with open(path, "r+b") as f:
    f.seek(offset)
    byte = f.read(1)
    f.seek(offset)
    f.write(bytes([byte[0] ^ 0x01]))
PY
status=0
osslsigncode verify -CAfile "$ca" -in "$work/changed.exe" >"$work/changed" 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat "$work/changed" >&2; fail "$(basename "$file") with byte $((size / 2)) changed is still accepted"; }
grep -q 'MISMATCH' "$work/changed" || { cat "$work/changed" >&2; fail "refused, but not for its changed digest"; }
echo "with byte $((size / 2)) of $size changed: refused (digest mismatch)"
