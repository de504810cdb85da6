# Installing the Debian packages a command needs, sourced by build.sh, which
# sets COMMAND to its command (for the words telling the user what to run).
#
#   install_missing PACKAGE...        those of them not installed
#   install_build_depends [nocheck]   debian/control's Build-Depends missing
#   add_architecture ARCH             dpkg's foreign architecture ARCH
#   subordinate_ids                   a range of subordinate user and group
#                                     ids for the user (sbuild, autopkgtest
#                                     and piuparts need one, root too)
#
# Only installing needs root; everything else runs as the user.

# Installing needs root: as root, directly; otherwise through sudo, which
# asks for the user's password on the terminal. Without sudo, or when it
# cannot ask, the command says what to run as root instead, and stops.
can_install() { # the apt command a root user would run instead
    [ "$(id -u)" -ne 0 ] || return 0
    local why=
    if ! command -v sudo >/dev/null; then
        why="sudo is not installed"
    elif ! sudo -v; then
        why="sudo could not give root (its words are above)"
    fi
    [ -n "$why" ] || return 0
    echo "Debian packages are missing, and installing them needs root: $why. As root, run" >&2
    echo "    apt-get update && $*" >&2
    echo "then run '$0 $COMMAND' again as yourself." >&2
    exit 1
}
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# On a fresh machine a desktop's automatic updates often hold apt's locks at
# boot: wait for them, up to ten minutes, rather than fail at once. Install
# waits by itself (DPkg::Lock::Timeout); update does not, so it is tried
# again while, and only while, apt says another process holds its lock. Any
# other failure (an unreachable mirror, a cdrom source) stops at once, with
# apt's own words.
APT_LOCK_WAIT=(-o DPkg::Lock::Timeout=600)
apt_update() {
    local tries=120 output
    until output=$(as_root apt-get update -qq 2>&1); do
        if ! grep -q 'Could not get lock\|Unable to lock' <<<"$output"; then
            printf '%s\n' "$output" >&2
            echo "apt-get update failed; mend what apt says above, then run '$0 $COMMAND' again" >&2
            exit 1
        fi
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { printf '%s\n' "$output" >&2; exit 1; }
        echo "Another apt holds its lock; trying again in 5 seconds" >&2
        sleep 5
    done
    # Sources that failed are warnings to apt; they are shown, not hidden.
    [ -z "$output" ] || printf '%s\n' "$output" >&2
}

# Another architecture's packages come from the archive once dpkg knows the
# architecture; install_missing then updates apt's lists with it.
add_architecture() {
    local arch=$1
    [ "$arch" = "$(dpkg --print-architecture)" ] && return
    dpkg --print-foreign-architectures | grep -qx "$arch" && return
    can_install "dpkg --add-architecture $arch"
    as_root dpkg --add-architecture "$arch"
    apt_update
}

# debian/control's Build-Depends that are missing, as dpkg-checkbuilddeps
# finds them, installed by apt; with nocheck, without the tests' own.
install_build_depends() { # [nocheck]
    install_missing build-essential dpkg-dev
    local profiles=()
    [ -z "${1:-}" ] || profiles=(-P "$1")
    dpkg-checkbuilddeps "${profiles[@]}" debian/control 2>/dev/null && return
    can_install "apt-get build-dep --no-install-recommends ${profiles[*]} $PWD"
    echo "Installing the build dependencies of debian/control"
    local start=$SECONDS
    apt_update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get "${APT_LOCK_WAIT[@]}" build-dep -y -qq \
        --no-install-recommends "${profiles[@]}" "$PWD"
    echo "--- installing the build dependencies took $((SECONDS - start)) s"
}

install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return
    can_install "apt-get install --no-install-recommends ${missing[*]}"
    echo "Installing Debian packages: ${missing[*]}"
    local start=$SECONDS
    apt_update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get "${APT_LOCK_WAIT[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
    echo "--- installing ${#missing[@]} Debian packages ($(echo "${missing[*]}" | cut -c1-60)...) took $((SECONDS - start)) s"
}


# The user namespaces of sbuild, autopkgtest-virt-unshare and piuparts map
# the chroot's users to the user's subordinate ids, which they read from
# /etc/subuid and /etc/subgid. adduser gives every new user a range; root and
# older users have none. A free range of 65536 ids, above every range given,
# is added for the user (usermod, as root).
subordinate_ids() {
    local user
    user=$(id -un)
    if grep -q "^$user:" /etc/subuid 2>/dev/null && grep -q "^$user:" /etc/subgid 2>/dev/null; then
        return
    fi
    local start
    start=$(cat /etc/subuid /etc/subgid 2>/dev/null \
        | awk -F: 'BEGIN { top = 100000 } $2 + $3 > top { top = $2 + $3 } END { print top }')
    can_install "usermod --add-subuids $start-$((start + 65535)) --add-subgids $start-$((start + 65535)) $user"
    echo "Giving $user the subordinate ids $start to $((start + 65535)), for the user namespaces of the package builds and tests"
    as_root usermod --add-subuids "$start-$((start + 65535))" --add-subgids "$start-$((start + 65535))" "$user"
}
