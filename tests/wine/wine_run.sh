#!/bin/sh
# Runs a Windows program under Wine on this session's display. The prefix's
# Wine server, and the desktop process it keeps for drawing, are started
# afresh for it: one left running by an earlier run would still draw on that
# run's display, long gone, and no window would ever show.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
status=0
wine "$@" || status=$?
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exit $status
