#!/bin/sh
# Where the kernel refuses the namespace the Orca tests run in, they are
# skipped (77), saying why in one line, and run nothing. A kernel that
# refuses is stood in for by a user namespace, inside which user namespaces
# are turned off and no capability is left.
#
#   refused_namespace_test.sh
set -u
apart="$(dirname "$0")/apart_from_the_user.sh"
refusing='echo 0 >/proc/sys/user/max_user_namespaces &&
    exec setpriv --inh-caps=-all --ambient-caps=-all --bounding-set=-all sh "$0" sh -c "echo the command ran"'
if ! unshare --user --map-root-user true 2>/dev/null; then
    echo "SKIPPED: this machine refuses the user namespace that stands in for a refusing kernel"
    exit 77
fi
said=$(unshare --user --map-root-user sh -c "$refusing" "$apart" 2>&1)
status=$?
echo "$said"
if [ "$status" -ne 77 ]; then
    echo "FAIL: exit status $status, not 77"
    exit 1
fi
if [ "$(echo "$said" | wc -l)" -ne 1 ] || ! echo "$said" | grep -q '^SKIPPED: .*user\.max_user_namespaces is 0'; then
    echo "FAIL: not one line saying why"
    exit 1
fi
echo "ok   skipped, saying why in one line"
