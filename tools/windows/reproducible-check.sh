#!/usr/bin/env bash
# The Windows downloads are reproducible: a second build of the same commit,
# from a clone at another path, gives the same bytes. Compared are the
# program as packed, the ZIP and the installer, all unsigned (their
# signatures carry the time they were made, and the ZIP and the installer
# carry a signed program and uninstaller), and the signed program once its
# signature is removed. Run by './build.sh windows' after its build.
#
#   tools/windows/reproducible-check.sh QT_PREFIX
set -euo pipefail
cd "$(dirname "$0")/../.."
qt=$1
start=$SECONDS
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "=== Reproducible: the Windows downloads built again from a clone at another path"
./build.sh windows-unsigned "$qt" build-windows >/dev/null
second=$scratch/elsewhere/ombrix-metric
git clone -q . "$second"
(cd "$second" && ./build.sh windows-unsigned "$qt" build-windows >"$scratch/second.log" 2>&1) \
    || { tail -n 40 "$scratch/second.log" >&2; echo "the second build failed" >&2; exit 1; }

name=$(basename build-windows/Ombrix-Metric-*-windows-x64.zip .zip)
different=0
for file in Ombrix-Metric.exe "$name.zip" "$name.exe"; do
    if cmp -s "build-windows/unsigned/$file" "$second/build-windows/unsigned/$file"; then
        echo "same: $file (unsigned)"
    else
        echo "DIFFERENT: $file (unsigned)"
        diffoscope --text - "build-windows/unsigned/$file" "$second/build-windows/unsigned/$file" 2>/dev/null \
            | head -n 60 || true
        different=1
    fi
done
for tree in . "$second"; do
    osslsigncode remove-signature -in "$tree/build-windows/signed/Ombrix-Metric.exe" \
        -out "$scratch/$([ "$tree" = . ] && echo first || echo second).exe" >/dev/null
done
if cmp -s "$scratch/first.exe" "$scratch/second.exe"; then
    echo "same: Ombrix-Metric.exe (signed, its signature removed)"
else
    echo "DIFFERENT: Ombrix-Metric.exe (signed, its signature removed)"
    different=1
fi
echo "=== The check took $((SECONDS - start)) s"
exit "$different"
