# Making a Wine prefix, for the scripts that run the Windows program. Sourced.

# wineboot --init in $WINEPREFIX, then waits for the server it started to
# end. Like any Wine program, wineboot can fail without doing anything when
# it starts as another one's server shuts down, so it is run again, up to
# three times; what it said the last time is shown when it never succeeds.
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
