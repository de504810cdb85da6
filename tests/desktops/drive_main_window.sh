# Drives the program's windows as a user does, with xdotool, on the display
# in DISPLAY. Sourced by the black-box tests of the installed programs (the
# Debian packages', the Windows program's) and by the screenshot script. Places are the controls' centres in the main window's
# client area, in the design's pixels (windows/main_window.ui).

# The id of the shown window with exactly this title, waiting up to a minute;
# nothing if it never shows. xdotool ends with an X error when a window it is
# looking at goes away meanwhile, as Wine's short-lived windows do at start,
# so the search is made again until the minute is up.
window() {
    end=$(($(date +%s) + 60))
    while [ "$(date +%s)" -lt "$end" ]; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
}

# Clicks at a place in a window, and gives the program time to answer.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.5; }

main_window_title="Kestrova Cooling Load Tallwick  Metric"
about_window_title="About Kestrova Cooling Load Tallwick"

# 1 x 1 x 1 metres of galley, calculated: 706 on the yellow result field.
calculate_galley_cube() {
    for entry in 64 216 368; do   # length, width, height
        click "$1" "$entry" 68
        xdotool type 1
    done
    click "$1" 48 192             # Galley
    click "$1" 220 300            # Calculate Cooling Load
}

# The main window of the program just started, waited for: its id in main;
# the run ends if it never shows.
await_main_window() {
    main=$(window "$main_window_title")
    [ -n "$main" ] || { echo "the main window never showed" >&2; exit 1; }
    echo "main window shown"
}

# 1 x 1 x 1 m of galley calculated in a window, and its result field shows
# a figure, within ten seconds (a screenshot in the folder given second,
# as main.png).
galley_cube_shows_figure() {
    calculate_galley_cube "$1"
    tries=20
    until result_shows_figure "$1" "$2" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || break
        sleep 0.5
    done
    result_shows_figure "$1" "$2"
}

# Exit pressed in a window: the program, the process given second, ends
# within a minute with status 0.
exit_ends_program() {
    press_exit "$1"
    timeout 60 sh -c "while kill -0 $2 2>/dev/null; do sleep 0.2; done" \
        || { echo "Exit did not end the program" >&2; return 1; }
    status=0
    wait "$2" || status=$?
    echo "ended with status $status"
    [ "$status" -eq 0 ]
}

press_about() { click "$1" 60 488; }
press_exit() { click "$1" 220 488; }
press_help() { click "$1" 372 488; }

# Whether a window's result field is yellow with a figure on it, from a
# screenshot saved in the folder given second.
result_shows_figure() {
    import -window "$1" "$2/main.png"
    # The result field, 105 x 25 at 168, 368: yellow, with the figure in dark text.
    field=$(convert "$2/main.png" -crop 101x21+170+370 +repage -format '%[pixel:p{2,10}]' info:)
    dark=$(convert "$2/main.png" -crop 101x21+170+370 +repage -colorspace gray -threshold 50% \
        -negate -format '%[fx:round(mean*w*h)]' info:)
    echo "result field: $field, $dark dark pixels"
    case $field in
        "srgb(255,255,0)"|yellow) ;;
        *) echo "the result field is not yellow" >&2; return 1 ;;
    esac
    [ "$dark" -gt 20 ] || { echo "no figure in the result field" >&2; return 1; }
}
