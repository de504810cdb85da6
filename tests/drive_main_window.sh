# Drives the program's windows as a user does, with xdotool, on the display
# in DISPLAY. Sourced by the black-box test of the Windows program and by the
# screenshot script. Places are the controls' centres in the main window's
# client area, in the design's pixels (windows/main_window.ui).

# The id of the shown window with exactly this title, waiting up to a minute.
window() { timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }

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

press_about() { click "$1" 60 488; }
press_exit() { click "$1" 220 488; }
press_help() { click "$1" 372 488; }
