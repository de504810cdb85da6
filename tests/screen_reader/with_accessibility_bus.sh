#!/bin/sh
# Runs a command with the accessibility bus up on this session's bus, as a
# desktop session starts it at login: Qt turns its accessibility bridge on
# only when it finds that bus already registered (and enabled, or
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON set).
#
#   dbus-run-session -- with_accessibility_bus.sh COMMAND...
set -eu
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null
exec "$@"
