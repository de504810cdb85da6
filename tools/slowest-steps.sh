#!/bin/sh
# The COUNT slowest steps and tests a build's log names, slowest first, one
# a line as "SECONDS s  WHAT": the steps that time themselves ("--- WHAT took
# N s", as the build commands' steps print) and CTest's tests.
#
#   tools/slowest-steps.sh COUNT LOG...
set -eu
count=$1
shift
sed -n \
    -e 's/^--- \(.*\) took \([0-9][0-9]*\) s$/\2 \1/p' \
    -e 's/^.*The \(.* chroot\) took \([0-9][0-9]*\) s to make$/\2 making the \1/p' \
    -e 's/^ *[0-9][0-9]*\/[0-9][0-9]* Test *#[0-9][0-9]*: \([^ ]*\) [ .]*\([^0-9]*\) \([0-9][0-9]*\)\.[0-9]* sec$/\3 test \1 (\2)/p' \
    "$@" 2>/dev/null |
    sed 's/ *(\** *Passed *)$//; s/ (\** *\([^)]*[^ )]\) *)$/ (\1)/' |
    sort -k1,1nr | head -n "$count" | awk '{ seconds = $1; $1 = ""; printf "%5d s %s\n", seconds, $0 }'
