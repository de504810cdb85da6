#!/bin/sh
# Runs a command with Debian 13's Wine (10.0) in place of this machine's: in a
# clean Debian 13 chroot holding Wine alone (tools/debian/chroot.sh's wine
# kind), where `wine`, `wineboot` and `wineserver` on the command's path run
# Wine, in a fresh prefix, drawing on the machine's X display (the chroot
# shares /tmp/.X11-unix). Each .exe the command names is copied into the
# chroot at the same path. The command itself, with its desktop and tools
# (Xvfb, xdotool, ImageMagick), is the machine's.
#
#   debian13_wine.sh COMMAND...
#
# Prints how long making the chroot (when it was not cached) and setting up
# the prefix took.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "${1:-}" != --inside ]; then
    tarball=$("$source_dir/tools/debian/chroot.sh" tarball wine trixie)
    exec "$source_dir/tools/debian/chroot.sh" run "$tarball" sh "$0" --inside "$@"
fi
shift

# In the chroot, with ROOT set by chroot.sh run.
for argument in "$@"; do
    case $argument in
    *.exe)
        mkdir -p "$ROOT$(dirname "$argument")"
        cp "$argument" "$ROOT$argument"
        ;;
    esac
done
# The machine's commands that start Wine in the chroot; kept in the scratch
# chroot, they go with it.
bin=$ROOT/usr/local/ombrix-host-bin
mkdir -p "$bin"
for program in wine wineboot wineserver; do
    # DISPLAY is read when Wine starts: the command makes its desktop later.
    cat >"$bin/$program" <<EOF
#!/bin/sh
exec chroot "$ROOT" env -i PATH=/usr/bin:/bin HOME=/root LC_ALL=C.UTF-8 DISPLAY="\${DISPLAY:-}" \
    WINEPREFIX=/root/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    $program "\$@"
EOF
    chmod +x "$bin/$program"
done
PATH=$bin:$PATH
export PATH
wine --version

start=$(date +%s)
. "$here/wine_helpers.sh"
wine_init_prefix
echo "Wine's prefix took $(($(date +%s) - start)) s to set up"
"$@"
