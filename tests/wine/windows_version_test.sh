#!/bin/sh
# Reads the version record and the icon back from the Windows executable.
set -eu
exe=$1
# The strings of the version record, one a line: each key, then its value.
record=$(wrestool --extract --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 | tr '\000' '\n' \
    | grep -v '^$')
status=0
for pair in "FileVersion 1.0.0.0" "ProductVersion 1.0.0.0" "ProductName Ombrix-Metric" \
            "InternalName Ombrix-Metric" "OriginalFilename Ombrix-Metric.exe" "CompanyName Kestrova"; do
    key=${pair%% *}
    value=${pair#* }
    # A key line starts with the binary lengths of its block.
    if [ "$(echo "$record" | grep -A1 "$key\$" | sed -n 2p)" = "$value" ]; then
        echo "$key: $value"
    else
        echo "$key is not $value" >&2
        status=1
    fi
done
# The binary file and product versions after the fixed block's signature:
# 1.0 and 0.0 twice.
fixed=$(wrestool --extract --raw --type=16 "$exe" | od -An -tx4 -w4 -v | tr -d ' ' \
    | awk '/^feef04bd$/ {found = NR} found && NR > found + 1 && NR <= found + 5' | tr '\n' ' ')
if [ "$fixed" = "00010000 00000000 00010000 00000000 " ]; then
    echo "binary versions: 1.0.0.0"
else
    echo "binary versions are not 1.0.0.0: $fixed" >&2
    status=1
fi
# The icon group, with its largest size.
icons=$(wrestool --list --type=14 "$exe")
echo "$icons"
[ -n "$icons" ] || { echo "no icon" >&2; status=1; }
wrestool --extract --type=14 "$exe" >"${TMPDIR:-/tmp}/ombrix-icon.$$.ico"
icotool --list "${TMPDIR:-/tmp}/ombrix-icon.$$.ico" | grep -q -- '--width=256' \
    || { echo "the icon lacks its 256-pixel size" >&2; status=1; }
rm -f "${TMPDIR:-/tmp}/ombrix-icon.$$.ico"
exit $status
