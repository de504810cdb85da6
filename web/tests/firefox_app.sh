#!/bin/sh
# The page in a Firefox ESR window, for the screen-reader test (page_window.sh).
exec sh "$(dirname "$0")/page_window.sh" firefox "$@"
