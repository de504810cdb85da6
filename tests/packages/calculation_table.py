#!/usr/bin/python3
"""The calculation's table on an installed program: each row of the table
the calculation's own tests hold (tests/calc/calc_load_test.cpp, the
CalcLoadTable rows) typed into a fresh copy of PROGRAM, its area chosen and
Calculate Cooling Load pressed, through the program's accessibility
interface (AT-SPI), as an assistive tool drives it; the result field must
show the row's figure.

    dbus-run-session -- desktop_session.sh x11 with_accessibility_bus.sh \\
        calculation_table.py PROGRAM

Needs python3-gi and gir1.2-atspi-2.0.
"""
import os
import re
import subprocess
import sys
import time
import warnings
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Debian 12's Atspi marks the per-interface calls deprecated, Debian 13's not.
warnings.filterwarnings("ignore", category=DeprecationWarning)

TABLE = Path(__file__).resolve().parents[1] / "calc" / "calc_load_test.cpp"
ROW = re.compile(r'LoadCase\{"(\w+)", "([^"]*)", "([^"]*)", "([^"]*)", "([^"]*)", "([^"]*)", Room::(\w+), "([^"]*)"\}')
# The table's areas, by the radio buttons' accessible names (windows/main_window.ui).
AREAS = {"Pilothouse": "Pilothouse", "Galley": "Galley", "UpperDeck": "Upper Deck Area",
         "MidDeck": "Mid-Deck Area", "LowerDeck": "Lower Deck Area", "None": None}
ENTRIES = ("Average Length", "Average Width", "Average Height",
           "Maximum Outside Air Temperature", "Room Temperature Desired")
RESULT_CAPTION = "Required Capacity in BTU/H"


def rows():
    found = ROW.findall(TABLE.read_text())
    if len(found) < 10:
        sys.exit(f"only {len(found)} rows of the table found in {TABLE}")
    return found


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child
            yield from descendants(child)


def application(pid, seconds=30):
    """The program's accessible application, once its window's controls are there."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid and \
                        any(n.get_name() == "Calculate Cooling Load" for n in descendants(app)):
                    return app
            except gi.repository.GLib.Error:
                pass  # an application going away meanwhile
        time.sleep(0.1)
    sys.exit("the program's window never showed on the accessibility bus")


# The roles by Atspi's numbers: their names changed ("push button" is
# "button" in Debian 13), and Qt 6.8 calls a line edit an entry where Qt 6.4
# calls it a text.
ENTRY = {Atspi.Role.TEXT, Atspi.Role.ENTRY}
RADIO_BUTTON = {Atspi.Role.RADIO_BUTTON}
PUSH_BUTTON = {Atspi.Role.PUSH_BUTTON}
LABEL = {Atspi.Role.LABEL}


def control(app, roles, name):
    for node in descendants(app):
        if node.get_role() in roles and node.get_name() == name:
            return node
    sys.exit(f"no {' or '.join(sorted(r.value_nick for r in roles))} named {name!r}")


def result_field(app):
    """The label after the result's caption: the field the figure is written in."""
    nodes = list(descendants(app))
    caption = next(i for i, n in enumerate(nodes) if n.get_name() == RESULT_CAPTION)
    return next(n for n in nodes[caption + 1:] if n.get_role() in LABEL)


def press(node, action):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i) == action:
            node.do_action(i)
            return
    sys.exit(f"{node.get_name()!r} has no action {action}")


def run_row(program, name, values, area, expected):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env)
    try:
        app = application(process.pid)
        for entry, value in zip(ENTRIES, values):
            control(app, ENTRY, entry).set_text_contents(value)
        if AREAS[area]:
            press(control(app, RADIO_BUTTON, AREAS[area]), "Toggle")
        press(control(app, PUSH_BUTTON, "Calculate Cooling Load"), "Press")
        field = result_field(app)
        shown = None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shown = field.get_name()
            if shown:
                break
            time.sleep(0.05)
        status = "ok  " if shown == expected else "FAIL"
        print(f"{status} {name}: {shown!r}" + ("" if shown == expected else f", the table says {expected!r}"))
        return shown == expected
    finally:
        process.terminate()
        process.wait(timeout=30)


def main():
    program = sys.argv[1]
    failed = 0
    for name, length, width, height, outside, inside, area, expected in rows():
        if not run_row(program, name, (length, width, height, outside, inside), area, expected):
            failed += 1
    total = len(rows())
    print(f"{total - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
