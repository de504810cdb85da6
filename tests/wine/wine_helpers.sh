# Running Wine's own programs from the test scripts, which make a prefix or
# read and set its registry. Sourced. A Wine program started just as the
# previous one's server shuts down can fail without doing anything, so
# each is started again when it fails.

# wine reg with ARGS, its output without carriage returns. A failed reg is
# started again, up to five times; one that answers that the key or value
# does not exist is not. Status 0 when reg succeeded, 1 when there is no
# such key or value, 2 when Wine never ran it. Only what is safe to do
# twice is asked (a query, an add with /f).
wine_reg() {
    attempt=0
    while [ "$attempt" -lt 5 ]; do
        if reg_answer=$(wine reg "$@" 2>&1); then
            printf '%s\n' "$reg_answer" | tr -d '\r'
            return 0
        fi
        case $reg_answer in *"Unable to find"*) return 1 ;; esac
        attempt=$((attempt + 1))
        sleep 1
    done
    echo "wine reg $*: $reg_answer" >&2
    return 2
}

# wineboot --init in $WINEPREFIX, then waits for the server it started to
# end. A failed wineboot is run again, up to three times; what it said the
# last time is shown when it never succeeds.
wine_init_prefix() {
    attempt=1
    log=$(mktemp)
    until wineboot --init >"$log" 2>&1 && wineserver -w; do
        if [ "$attempt" -ge 3 ]; then
            echo "wineboot --init failed in $WINEPREFIX, $attempt times; the last time it said:" >&2
            tail -n 20 "$log" >&2
            rm -f "$log"
            return 1
        fi
        attempt=$((attempt + 1))
        wineserver -k 2>/dev/null || true
        sleep 1
    done
    rm -f "$log"
}
