#!/bin/sh
# Prints the folder the builds keep what is slow to make and the same from
# run to run (the chroots, Qt for Windows, Debian's sources): OMBRIX_CACHE,
# else the user's own cache folder, so that nothing is written outside the
# clone and that folder, and no root is needed for it.
echo "${OMBRIX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrix-metric}"
