#!/usr/bin/env bash
# Runs the start-up benchmark on a private Xvfb at 96 dpi, with two sets of
# Qt packages, and then under a headless weston.
#
#   bench/run.sh BUILD_DIR [RUNS]
#
# desktop: Qt as an ordinary Debian desktop has it: the GTK platform theme
#          (recommended by Debian's Qt GUI library, and loaded, as on GNOME),
#          SVG image support, the Wayland platform and qt6ct, all installed
#          by './build.sh bench'.
# bare:    the same machine with those four packages' plugins out of Qt's
#          sight: both programs run from a copy whose qt.conf points Qt at a
#          plugin folder without them.
set -euo pipefail
# A desktop session has its bus, and the accessibility bus is started from it
# when first asked for, as on a desktop. Without a session bus, every Qt
# program starting up would launch a bus of its own (dbus-launch), a new one
# each run, about 15 ms of work beside both programs' start.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$@" 2> >(grep -v '^dbus-daemon\[' >&2)
fi
build=$(realpath "${1:?build folder}")
runs=${2:-21}
desktop_packages=(qt6-gtk-platformtheme libqt6svg6 qt6-wayland qt6ct)
plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins

work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "Qt packages:"
dpkg-query -W -f='  ${Package} ${Version}\n' libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins \
    "${desktop_packages[@]}" 2>/dev/null
echo

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# The bare set: a copy of the plugin folder without the desktop packages'
# plugins, and copies of both programs told by qt.conf to look there.
bare=$work/bare
mkdir -p "$bare/bin"
cp -r "$plugins" "$bare/plugins"
for package in "${desktop_packages[@]}"; do
    dpkg -L "$package" 2>/dev/null | sed -n "s|^$plugins/||p" | while read -r file; do
        [ -d "$bare/plugins/$file" ] || rm -f "$bare/plugins/$file"
    done
done
cp "$build/app/Ombrix-Metric" "$build/bench/startup_baseline" "$bare/bin/"
printf '[Paths]\nPlugins = %s\n' "$bare/plugins" >"$bare/bin/qt.conf"

echo "== bare: Qt without the desktop packages' plugins, on X11"
"$build/bench/startup_bench" "$runs" "$bare/bin/Ombrix-Metric" "$bare/bin/startup_baseline"
echo
echo "== desktop: with ${desktop_packages[*]}, as on GNOME (GTK platform theme), on X11"
XDG_CURRENT_DESKTOP=GNOME \
    "$build/bench/startup_bench" "$runs" "$build/app/Ombrix-Metric" "$build/bench/startup_baseline"
echo
kill $xvfb
xvfb=
unset DISPLAY

echo "== desktop, on Wayland (headless weston): start to the first committed buffer"
"$(dirname "$0")/wayland_first_buffer.sh" "$runs" "$build/app/Ombrix-Metric" "$build/bench/startup_baseline"
