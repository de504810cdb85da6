# Wine's reg, for the test scripts that read or set the registry of their
# prefix. Sourced.

# wine reg with ARGS, its output without carriage returns. A Wine program
# started just as the previous one's server shuts down can fail without
# doing anything, so a failed reg is started again, up to five times; one
# that answers that the key or value does not exist is not. Status 0 when
# reg succeeded, 1 when there is no such key or value, 2 when Wine never
# ran it. Only what is safe to do twice is asked (a query, an add with /f).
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
