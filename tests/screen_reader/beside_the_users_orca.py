#!/usr/bin/python3
"""The screen-reader test leaves the user's own Orca alone. A blind
contributor runs the suite with Orca speaking: beside it, the test must
pass, and that Orca must still run afterwards, never told to quit, having
heard nothing of the test, and neither its speech server nor its braille
display may have been reached.

    beside_the_users_orca.py COMMAND...

COMMAND is the screen-reader test as CTest runs it. The stand-in for the
user's Orca is a real Orca of the same user, on a display and session bus
of its own, started by this script (as `--stand-in WORK`) under
apart_from_the_user.sh, so that the user's real Orca, if one runs, does not
stop it; from outside that namespace, where COMMAND starts, it is seen as
any Orca of the user is. COMMAND runs with that session's addresses in its
environment, as from a terminal of the user's desktop, and with addresses
of a speech server and a braille server that lead to sockets this script
listens on. Afterwards a window opens in the stand-in's session (as
`--window TITLE SECONDS`), which its Orca must speak. COMMAND's skip (77)
is passed on.
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import orca_test  # noqa: E402

SKIPPED = 77


def stand_in(work):
    """The user's Orca: writes what the test needs to know of it to
    WORK/users-orca.json once it is on, then runs until its input ends."""
    env = orca_test.session_environment(work)
    try:
        orca, speech = orca_test.start_orca(env, work)
    except orca_test.NotStarted as why:
        print(f"the stand-in for the user's Orca did not start: {why}")
        return 1
    try:
        session = {"runtime": env["XDG_RUNTIME_DIR"], "said": len(speech.all()),
                   "DBUS_SESSION_BUS_ADDRESS": env["DBUS_SESSION_BUS_ADDRESS"], "DISPLAY": env["DISPLAY"],
                   "AT_SPI_BUS_ADDRESS": orca_test.wait_for_registry(env)}
        with open(os.path.join(work, "users-orca.new"), "w") as out:
            json.dump(session, out)
        os.rename(os.path.join(work, "users-orca.new"), os.path.join(work, "users-orca.json"))
        sys.stdin.read()
    finally:
        orca_test.stop(orca)
        orca_test.end_all(env["XDG_RUNTIME_DIR"])
    return 0


def listener(family, address):
    server = socket.socket(family, socket.SOCK_STREAM)
    server.bind(address)
    server.listen(16)
    server.setblocking(False)
    return server


def brlapi_listener():
    """A TCP socket where BrlAPI's clients look for a server at
    127.0.0.1:N (port 4101 + N); returns it and N."""
    for offset in range(1, 200):
        try:
            return listener(socket.AF_INET, ("127.0.0.1", 4101 + offset)), offset
        except OSError:
            continue
    raise RuntimeError("no free port for a braille server's stand-in")


def was_reached(server):
    """Whether anything connected, even if it has gone since."""
    try:
        server.accept()[0].close()
        return True
    except BlockingIOError:
        return False


def users_orca(runtime):
    """The stand-in's Orca, as this namespace numbers it."""
    return [pid for pid in orca_test.started_here(runtime) if is_orca(pid)]


def is_orca(pid):
    """Whether PID is a running Orca (an Orca killed is a zombie until its
    parent, the stand-in, waits for it)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # pid (command) state ...
            command, state = re.match(r"\d+ \((.*)\) (\S)", stat.read()).groups()
    except (OSError, AttributeError):
        return False
    return command == "orca" and state != "Z"


def said_by(log):
    """Orca's utterances in its debug log, and whether it began to shut down."""
    with open(log, encoding="utf-8", errors="replace") as lines:
        text = lines.read()
    return [m.group(2) for m in orca_test.SPEECH.finditer(text)], "ORCA: Shutting down" in text


def window(title, seconds):
    """A GTK window, which GTK makes known on the accessibility bus, as
    any application of the user's desktop."""
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk
    shown = Gtk.Window(title=title)
    shown.add(Gtk.Button(label="OK"))
    shown.show_all()
    GLib.timeout_add_seconds(seconds, Gtk.main_quit)
    Gtk.main()


def still_speaks(session, log, seconds=20):
    """Whether the Orca logging to LOG speaks a window opened in its session.
    Orca acts on a signal only when it next handles an event: this also
    makes it act on any it was sent."""
    title = "Still there"
    env = dict(os.environ, DISPLAY=session["DISPLAY"], AT_SPI_BUS_ADDRESS=session["AT_SPI_BUS_ADDRESS"],
               DBUS_SESSION_BUS_ADDRESS=session["DBUS_SESSION_BUS_ADDRESS"])
    shown = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--window", title, str(seconds)], env=env)
    try:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if any(title in line for line in said_by(log)[0]):
                return True
            time.sleep(0.2)
        return False
    finally:
        shown.terminate()
        shown.wait()


def beside(command, work, user):
    """Runs COMMAND beside the stand-in started as USER; returns what went
    wrong, or SKIPPED."""
    ready = os.path.join(work, "users-orca.json")
    deadline = time.monotonic() + 120
    while not os.path.exists(ready) and user.poll() is None and time.monotonic() < deadline:
        time.sleep(0.2)
    if not os.path.exists(ready):
        if user.poll() is None:
            user.kill()
        print(user.communicate()[0].strip())
        return SKIPPED if user.returncode == SKIPPED else ["the stand-in for the user's Orca did not start"]
    with open(ready) as session_file:
        session = json.load(session_file)
    pids = users_orca(session["runtime"])
    if len(pids) != 1:
        return [f"the stand-in's Orca is not to be found here: {pids}"]
    pid = pids[0]
    # What makes it a stand-in: Orca's own test for another screen reader
    # finds it.
    if str(pid) not in orca_test.other_orcas():
        return [f"pgrep does not find the stand-in's Orca (pid {pid}) as an Orca of this user"]
    print(f"the user's Orca runs as pid {pid}", flush=True)

    log = os.path.join(work, "orca.log")
    speechd = listener(socket.AF_UNIX, os.path.join(work, "speechd.sock"))
    brlapi, brlapi_offset = brlapi_listener()
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=session["DBUS_SESSION_BUS_ADDRESS"],
               DISPLAY=session["DISPLAY"], AT_SPI_BUS_ADDRESS=session["AT_SPI_BUS_ADDRESS"],
               SPEECHD_ADDRESS=f"unix_socket:{os.path.join(work, 'speechd.sock')}",
               BRLAPI_HOST=f"127.0.0.1:{brlapi_offset}")
    status = subprocess.run(command, env=env).returncode
    if status == SKIPPED:
        return SKIPPED
    failures = []
    if status != 0:
        failures.append(f"the screen-reader test failed beside the user's Orca (status {status})")
    heard = said_by(log)[0][session["said"]:]
    if heard:
        failures.append(f"the user's Orca heard the test: {' | '.join(heard)}")
    if not still_speaks(session, log):
        failures.append("the user's Orca no longer speaks a window that opens")
    if not is_orca(pid):
        failures.append(f"the user's Orca (pid {pid}) no longer runs")
    if said_by(log)[1]:
        failures.append("the user's Orca was told to quit")
    if was_reached(speechd):
        failures.append("the user's speech server was reached")
    if was_reached(brlapi):
        failures.append("the user's braille server was reached")
    return failures


def main(command):
    work = tempfile.mkdtemp(prefix="users-orca-")
    user = subprocess.Popen(["sh", os.path.join(HERE, "apart_from_the_user.sh"), "dbus-run-session", "--",
                             "sh", os.path.join(HERE, "..", "desktops", "desktop_session.sh"), "x11",
                             sys.executable, os.path.abspath(__file__), "--stand-in", work],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    failures = ["the test ended unfinished"]
    try:
        failures = beside(command, work, user)
    finally:
        if user.poll() is None:
            try:
                user.communicate(timeout=30)  # its input ends: the stand-in ends its Orca
            except subprocess.TimeoutExpired:
                user.kill()
                user.communicate()
        if failures and failures != SKIPPED:
            print(f"the stand-in's Orca log is kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    if failures == SKIPPED:
        return SKIPPED
    for failure in failures:
        print(f"FAIL {failure}")
    if not failures:
        print("ok   the user's Orca still runs and speaks, untold to quit, having heard nothing of the test")
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--window"]:
        sys.exit(window(sys.argv[2], int(sys.argv[3])))
    if sys.argv[1:2] == ["--stand-in"]:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
        sys.exit(stand_in(sys.argv[2]))
    sys.exit(main(sys.argv[1:]))
