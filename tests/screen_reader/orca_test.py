#!/usr/bin/python3
"""What a blind user hears: Ombrix-Metric driven from the keyboard alone,
with Orca reading it, on a private X11 desktop and session bus.

    apart_from_the_user.sh dbus-run-session -- sh desktop_session.sh x11 orca_test.py PROGRAM [CASE...]

Starts Orca (its own settings folder, speech written to its debug file) on
the display in DISPLAY, then, for each case, a fresh copy of the program.
Each step sends keys with xdotool and waits for what Orca must say: the
utterances after the keys, joined with " | ", must match the step's
pattern. dbus-run-session gives Orca and the program a bus of their own,
apart_from_the_user.sh a process space of their own, apart from the Orca
of whoever runs the test.
"""
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

import sound_server

SPEECH = re.compile(r"SPEECH OUTPUT: (['\"])(.*)\1\s*\{")
# Orca has done with a key: it logs the end of handling the key's release.
RELEASED = re.compile(r"\^\^\^\^\^ PROCESS ATSPI_KEY_RELEASED_EVENT: '(.*)' \(")
# Orca has been told that a control has the focus, by the program or the
# browser: the control, as [role | name] (Orca 43) or [role: 'name'] (Orca
# 48). It is where the keys go. (Orca's own locus of focus may lag or stay
# elsewhere: in WebKitGTK it stays on the page while the first entry has the
# focus.)
FOCUS = re.compile(r"EVENT MANAGER: object:state-changed:focused for \[(.*?)\] in .* \(1, ")
# A window's name, as the program or the browser changes it (a page's title
# names a browser's window), and a page's load, as they reach Orca.
RENAMED = re.compile(r"EVENT MANAGER: object:property-change:accessible-name for \[frame(?:: '| \| )(.*?)'?\] in ")
LOADED = re.compile(r"EVENT MANAGER: document:load-complete for ")
# The keys that move the focus, and so are followed by a focus event.
MOVES_FOCUS = ("Tab", "shift+Tab", "Up", "Down")
WAIT = 15  # seconds for Orca to say what it must
# Orca speaks through speech-dispatcher to a sound server of the test's own
# (sound_server.py), rather than into its debug file alone.
SOUND = os.environ.get("OMBRIX_ORCA_SOUND") == "1"


class Step:
    def __init__(self, keys=None, text=None, into=None, says=None, never=None):
        self.keys, self.text, self.into, self.says, self.never = keys, text, into, says, never


def keys(names, says=None, never=None):
    return Step(keys=names.split(), says=says, never=never)


def typed(text, into):
    """TEXT typed into the entry named INTO, once Orca has the focus there."""
    return Step(text=text, into=into)


# The same table is heard with the web edition in a browser (PROGRAM then
# opens the page, in the browser OMBRIX_ORCA_PAGE names: chromium, firefox or
# webkit). Orca's words differ only where a page cannot be read as a window
# is (said(), and the helpers below that ask WEB): it calls a page's text
# entry an "entry" where it calls the desktop's a "text", it may say an
# entry's name and value in one breath, end a dialog's text without a period,
# or leave out a dialog's name that repeats the button just pressed ("Help").
# On a page's second start Orca says "Finished loading" rather than the
# focused entry again. In WebKitGTK Orca names the page by its title at the
# start and moves to the focused entry without a word. The page also has a
# case of its own, a load cut off (PAGE_CASES).
PAGE = os.environ.get("OMBRIX_ORCA_PAGE")  # the browser: chromium, firefox or webkit
WEB = PAGE in ("chromium", "firefox", "webkit")
WEBKIT = PAGE == "webkit"

# A page is driven at a person's pace. Firefox and WebKitGTK send an entry's
# caret events after the focus has moved on when a Tab follows a Tab within a
# few milliseconds, and Orca 48 then takes the entry for the focus again and
# says nothing of a radio button chosen with Space there; nobody presses Tab
# that fast.
KEY_PACE = 0.25 if WEB else 0


def debian_release():
    """The Debian release Orca and the program run on (12 or 13): it fixes
    their versions, Orca 43 and Qt 6.4 or Orca 48 and Qt 6.8."""
    with open("/etc/os-release") as release:
        found = re.search(r'^VERSION_ID="?(\d+)', release.read(), re.M)
    return int(found.group(1)) if found else 12


DEBIAN = debian_release()


def on_debian(twelve, thirteen):
    """What Orca must say, where Debian 12's and Debian 13's cannot say the
    same; each use gives the reason."""
    return thirteen if DEBIAN >= 13 else twelve


# Orca 48 calls a push button a "button".
BUTTON = on_debian("push button", "button")
# Orca 48 ends a dialog's last text without a period.
LAST_PERIOD = on_debian(r"\.", "")
# Orca 48 may take a program started just after another has ended for
# dead: its debug log names the new window's first focus "[DEAD]" (seen
# once in ten cases) and it says nothing of the focused entry. So each case
# there has an Orca of its own, as a user's Orca would be when it meets the
# program for the first time.
ORCA_PER_CASE = on_debian(False, True)


def chosen(option):
    # Orca 48 says the option's state in the same breath, where Orca 43 said
    # it apart; on the desktop it names the option's group before it, on a
    # page only as the focus comes into the group (unchosen).
    group = "" if WEB else r"Room Type\. \| "
    return on_debian(rf"{option}\. \| selected radio button", rf"{group}{option} selected radio button")


def unchosen(option):
    group = r"Room Type panel \| " if WEB else r"Room Type\. \| "
    return on_debian(rf"{option}\. \| not selected radio button", rf"{group}{option} not selected radio button")


# WebKitGTK hands Orca no change of a page's text outside the text being
# edited: its AT-SPI bridge (WebCore's accessibility/atspi) sends no event for
# a live region, an ARIA notification or a text node changed by the page, only
# for typing into an entry. So neither the result nor a notice of the page's
# live region reaches Orca there, on either release; the steps that wait for
# them are kept, for the keys and the focus, without words to hear.
LIVE_REGIONS_HEARD = not WEBKIT


def result(figure):
    """The result, said at once, and (pattern, never)."""
    words = rf"Required Capacity in BTU/H: {figure}"
    if WEB:
        return (words if LIVE_REGIONS_HEARD else None), None
    # Qt 6.4 can only show an object of the role notification, which Orca
    # names before its words; Qt 6.8 hands an announcement, which Orca 48
    # reads as the words alone.
    return on_debian((rf"notification {words}", None), (words, r"notification"))


def page_notice(words):
    """A notice of the page's live region, where Orca hears one."""
    return words if LIVE_REGIONS_HEARD else None


# The window's controls in their Tab order, from Average Length to Help.
TAB_STOPS = 11


def last_but(times):
    """The keys from the first entry to the control TIMES from the end of the
    Tab order (1: the last). The desktop's Tab order goes round: Shift+Tab.
    A browser puts its own controls between a page's last and first (Firefox
    its toolbar, WebKitGTK its window, which Orca calls "grayed"), so on a
    page, as its users do, Tab goes forward past the rest."""
    if WEB:
        return " ".join(["Tab"] * (TAB_STOPS - times))
    return " ".join(["shift+Tab"] * times)


def says_result(key, figure):
    pattern, never = result(figure)
    return keys(key, says=pattern, never=never)


def choose_galley():
    # From Average Height: Tab into the room-type group, on Pilothouse with
    # nothing chosen; Down moves to Galley and chooses it.
    return [keys("Tab", says=r"Pilothouse"),
            keys("Down", says=chosen("Galley"), never=r"not selected")]


def to_calculate():
    # From the room-type group, past the two temperatures.
    return keys("Tab Tab Tab", says=rf"Calculate Cooling Load {BUTTON}")


def dimensions(value):
    return [typed(value, "Average Length"), keys("Tab"), typed(value, "Average Width"), keys("Tab"),
            typed(value, "Average Height")]


CASES = {
    "TypedValueIsReadWholeOnRefocus": [
        typed("12.5", "Average Length"),
        # Orca 48 handles a key before the focus it moves: a second key sent
        # at once would move the focus back before it saw it leave, and it
        # would say nothing of an entry it thinks it never left.
        keys("Tab", says=on_debian(None, r"Average Width text")),
        keys("shift+Tab", says=r"Average Length text\. \| 12\.5 selected\.", never=r"'?12\. selected"),
    ],
    "StartTemperaturesAreReadWhole": [
        keys("Tab Tab Tab Tab", says=r"Room Temperature Desired text\. \| 22 selected\."),
        keys("Tab", says=r"Maximum Outside Air Temperature text\. \| 35 selected\."),
    ],
    "CalculateSpeaksTheResultAndKeepsTheFocus": dimensions("1") + choose_galley() + [
        to_calculate(),
        says_result("space", 706),
        # Tab from Calculate lands on Reset: the focus stayed on the button.
        keys("Tab", says=rf"Reset {BUTTON}"),
    ],
    "CalculateTwiceSpeaksTheResultTwice": dimensions("1") + choose_galley() + [
        to_calculate(),
        says_result("space", 706),
        says_result("space", 706),
    ],
    "OverflowIsSpoken": dimensions("1E300") + choose_galley() + [
        to_calculate(),
        says_result("space", "Overflow"),
    ],
    "ResetSpeaksTheEmptiedResult": dimensions("1") + choose_galley() + [
        to_calculate(),
        says_result("space", 706),
        keys("Tab", says=rf"Reset {BUTTON}"),
        says_result("space", "blank"),
    ],
    "HelpReadsItsInstructionsInOrder": [
        keys(last_but(1), says=rf"Help {BUTTON}"),
        # One utterance: the title, the texts from the top down, then the focus.
        keys("space", says=r"Help dialog Instructions for Program Use 1\. Enter .* 2\. Select .* "
                            rf"3\. Verify .* 4\. Press .* \| Close {BUTTON}"),
    ],
    "AboutReadsItsTitleAndEmailAddress": [
        keys(last_but(3), says=rf"About {BUTTON}"),
        keys("space", says=r"About Kestrova Cooling Load Tallwick dialog "
                            r"Kestrova Cooling Load Tallwick Program ver M1\.0 .* "
                            rf"email address: sales@kestrova\.example{LAST_PERIOD} \| Close {BUTTON}"),
    ],
    "DownChoosesTheNextOption": [
        keys("Tab Tab Tab", says=unchosen("Pilothouse")),
        keys("Down", says=chosen("Galley"), never=r"not selected"),
        keys("Down", says=chosen("Upper Deck Area"), never=r"not selected"),
        keys("Up", says=chosen("Galley"), never=r"not selected"),
    ],
    "SpaceChoosesTheFocusedOption": [
        keys("Tab Tab Tab", says=unchosen("Pilothouse")),
        keys("space", says=r"selected", never=r"not selected"),
    ],
}


# The page alone can lose its calculator on the way: a link that drops
# whenever the calculation's module is asked for (page_window.sh's server
# cuts it). Calculate, then Reset, says so, as a notice in the page that its
# live region speaks; each case is the environment its page is opened with,
# and its steps.
LOAD_FAILED = r"Ombrix-Metric could not load its calculator\. Check the connection, then try again\."
PAGE_CASES = {
    "ACutOffLoadIsSpoken": ({"OMBRIX_PAGE_CUT_CALCULATOR": "1"}, [
        keys("Tab Tab Tab", says=r"Pilothouse"),
        to_calculate(),
        keys("space", says=page_notice(LOAD_FAILED)),
        keys("Tab", says=rf"Reset {BUTTON}"),
        keys("space", says=page_notice(LOAD_FAILED)),
    ]),
}


def cases():
    """Each case's name, with the environment its program starts in and its
    steps."""
    found = {name: ({}, steps) for name, steps in CASES.items()}
    if WEB:
        found.update(PAGE_CASES)
    return found


def said(pattern):
    if not WEB:
        return pattern
    if pattern == r"Average Length text":
        return r"Average Length entry|Finished loading" + (r"|Kestrova Cooling Load Tallwick Metric" if WEBKIT else "")
    return (pattern.replace(r" text\. \| ", r" entry\.? (?:\| )?").replace(r" text\.", r" entry\.")
            .replace(r"Average Width text", r"Average Width entry")
            .replace(r"\. \| Close", r"\.? \| Close").replace("Help dialog", HELP_ON_A_PAGE))


# Orca 43 may leave out the Help window's name, which repeats the button just
# pressed. Orca 48 reads a page's window as its text alone, without the word
# "dialog", where that text begins with the window's name, as Help's does
# with its title in Chromium (in its debug log: the similarity of name and
# text above its threshold); WebKitGTK's text of it gives name, role and text.
HELP_ON_A_PAGE = on_debian("(?:Help )?dialog", "Help(?: dialog)?")


class Speech:
    """Orca's utterances, as it writes them to its debug file.

    Orca writes that file through a buffer it flushes only when full,
    unless the file is a terminal: so it is given a pseudo-terminal, and a
    thread here reads each line as it comes (and keeps a copy in LOG).
    """

    def __init__(self, log):
        self.lines, self.seen = [], 0
        self.released = []  # the keys Orca has handled, by their names
        self.focus = []  # the controls that got the focus, as Orca names them
        self.renamed = []  # (when, name) of each window renamed
        self.loads = 0  # the pages' loads that reached Orca
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self.slave = slave  # kept open, or the terminal goes away between writes
        threading.Thread(target=self._read, args=(log,), daemon=True).start()

    def _read(self, log):
        pending = b""
        with open(log, "ab") as copy:
            while True:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                copy.write(chunk)
                copy.flush()
                pending += chunk
                *complete, pending = pending.split(b"\n")
                for line in complete:
                    text = line.decode("utf-8", "replace")
                    match = SPEECH.search(text)
                    if match:
                        self.lines.append(match.group(2))
                    match = RELEASED.search(text)
                    if match:
                        self.released.append(match.group(1))
                    match = FOCUS.search(text)
                    if match:
                        self.focus.append(match.group(1))
                    match = RENAMED.search(text)
                    if match:
                        self.renamed.append((time.monotonic(), match.group(1)))
                    if LOADED.search(text):
                        self.loads += 1

    def all(self):
        return list(self.lines)

    def mark(self):
        self.seen = len(self.lines)

    def handled(self, since, done, seconds=WAIT):
        """Waits until Orca has handled the keys sent after `since` (a
        count of self.released): until done(names of those keys) holds."""
        deadline = time.monotonic() + seconds
        while not done(self.released[since:]) and time.monotonic() < deadline:
            time.sleep(0.02)

    def focus_moved(self, since, seconds=WAIT):
        """Waits until the focus has moved after `since` (a count of
        self.focus); returns whether it did."""
        deadline = time.monotonic() + seconds
        while len(self.focus) <= since and time.monotonic() < deadline:
            time.sleep(0.02)
        return len(self.focus) > since

    def focus_on(self, name, since=0, seconds=WAIT, hopeless=lambda: False):
        """Waits until the focus, moved after `since`, is on the control
        named NAME, or until hopeless() holds; returns whether it came
        there."""
        deadline = time.monotonic() + seconds
        while True:
            moved = self.focus[since:]
            if moved and self.names(moved[-1], name):
                return True
            if time.monotonic() > deadline or hopeless():
                return False
            time.sleep(0.02)

    @staticmethod
    def names(control, name):
        return control.endswith(f"| {name}") or control.endswith(f": '{name}'")

    def where(self):
        return self.focus[-1] if self.focus else "nowhere yet"

    def wait_for(self, pattern, never=None, seconds=WAIT, enough=lambda: False):
        """Waits until what Orca has said since mark() matches PATTERN, or
        until enough() holds with nothing matched; returns whether either
        came, and what Orca said."""
        deadline = time.monotonic() + seconds
        while True:
            joined = " | ".join(self.all()[self.seen:])
            if enough() and not (pattern and re.search(pattern, joined)):
                return True, joined
            if pattern and re.search(pattern, joined):
                # The rest of this utterance, and anything said after it
                # (what `never` must not find, what must not be taken for
                # the next step's words), comes with nothing in Orca's log
                # to show it is over: only time can tell.
                time.sleep(0.5)
                joined = " | ".join(self.all()[self.seen:])
                if never and re.search(never, joined):
                    return False, joined
                return True, joined
            if time.monotonic() > deadline:
                return pattern is None, joined
            time.sleep(0.1)


def gdbus(env, *args, address=None):
    where = ["--address", address] if address else ["--session"]
    return subprocess.run(["gdbus", "call", *where, *args], capture_output=True, text=True, env=env, timeout=60)


def wait_for_registry(env, seconds=60):
    """Waits until the accessibility bus is up and its registry owns its name;
    returns the bus's address."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        # Asked again each time: an address from a launcher that then gave
        # way to another leads nowhere.
        reply = gdbus(env, "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                      "--method", "org.a11y.Bus.GetAddress")
        match = re.search(r"'([^']+)'", reply.stdout)
        address = match.group(1) if reply.returncode == 0 and match else None
        if address:
            bus = ("--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus")
            gdbus(env, *bus, "--method", "org.freedesktop.DBus.StartServiceByName",
                  "org.a11y.atspi.Registry", "0", address=address)
            owned = gdbus(env, *bus, "--method", "org.freedesktop.DBus.NameHasOwner",
                          "org.a11y.atspi.Registry", address=address)
            if "true" in owned.stdout:
                return address
        time.sleep(0.2)
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def start(command, log, env):
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def focus_confirmed(speech, control, since, work, case, hopeless=lambda: False):
    """Waits for the focus event of CONTROL, or until hopeless() holds. A
    browser under load may send none for a page's entry that has the focus
    (WebKitGTK, once in about five runs beside a processor hog, had built
    its page's tree no further than the page's landmark, with nothing more
    for 15 s): on a page the keys are then sent anyway, as a user would
    type, and the case's log says so. The desktop's Qt always sends it."""
    if speech.focus_on(control, since=since, hopeless=hopeless):
        return True
    if not WEB:
        return False
    with open(os.path.join(work, f"{case}.program.log"), "a") as log:
        log.write(f"(no focus event came for {control}; the focus was last on {speech.where()})\n")
    return True


# The page's title, which names the browser's window.
PAGE_TITLE = "Kestrova Cooling Load Tallwick Metric"
# How long after the page's title its load reaches Orca, when it does: 0.04
# to 0.16 s in 50 starts beside processor hogs.
LOAD_AFTER_TITLE = 3


def page_load_lost(speech, renamed_before, loads_before):
    """Whether WebKitGTK has given Orca the page's title and no load: the
    page's load, and its first focus, then never reach it.

    WebKitGTK sets up a page's accessibility only once the browser has
    taken in the tree of the web process that holds it (AXObjectCache is
    enabled when the tree is first asked for), and a page sent with
    Cross-Origin-Opener-Policy always loads in a new web process. A page
    that has loaded and taken the focus before that (the page carries what
    its first frame needs, and is in within a tenth of a second) sends Orca
    neither its load nor the focus of its first entry. Orca then names the
    window by the page's title, or says nothing when it has missed the
    window's activation in a browser just started, as GTK may lose it. The
    first key a user presses brings the page's tree to Orca."""
    if not WEBKIT:
        return False
    titled = [when for when, title in speech.renamed[renamed_before:] if title == PAGE_TITLE]
    return bool(titled) and speech.loads == loads_before and time.monotonic() - titled[0] > LOAD_AFTER_TITLE


def run_case(name, case, program, speech, env, work):
    opened_with, steps = case
    speech.mark()
    focus_before = len(speech.focus)
    renamed_before, loads_before = len(speech.renamed), speech.loads
    # Opened to append, as the notes written into it later are: the
    # program's own output then cannot write over them.
    with open(os.path.join(work, f"{name}.program.log"), "a") as log:
        app = start([program], log, dict(env, **opened_with))
    # Whether the page's load and first focus will not reach Orca any more:
    # asked only before the first key, which brings the page to Orca.
    lost = lambda: page_load_lost(speech, renamed_before, loads_before)  # noqa: E731
    try:
        ok, heard = speech.wait_for(said(r"Average Length text"), enough=lost)
        if not ok:
            return False, f"the program's window was not announced; heard: {heard}"
        if lost():
            with open(os.path.join(work, f"{name}.program.log"), "a") as log:
                log.write(f"(WebKitGTK gave Orca the page's title and not its load; Orca said: {heard or 'nothing'})\n")
        # What Orca says first may come before the focus is in the window
        # (WebKitGTK's page is named by its title first): a key sent then
        # would go to no entry.
        if not focus_confirmed(speech, "Average Length", focus_before, work, name, hopeless=lost):
            return False, f"the focus never came to Average Length; it is on {speech.where()}"
        # The rest of the window's announcement, which a key would cut
        # short, has no end that Orca's log shows.
        time.sleep(0.3)
        for number, step in enumerate(steps, 1):
            speech.mark()
            if step.text:
                # Typed only where it is meant to go.
                first = number == 1
                if not focus_confirmed(speech, step.into, focus_before, work, name,
                                       hopeless=lost if first else (lambda: False)):
                    return False, (f"step {number} ({step.text}): the focus never came to {step.into}; "
                                   f"it is on {speech.where()}")
                since = len(speech.released)
                xdotool("type", "--delay", "60", step.text)
                # Its last character handled as often as it was typed (a
                # capital's Shift is handled as a key of its own).
                last = step.text[-1]
                speech.handled(since, lambda names: names.count(last) >= step.text.count(last))
            for key in step.keys or []:
                # Each key handled before the next: its own and its
                # modifiers' releases.
                since, focus = len(speech.released), len(speech.focus)
                xdotool("key", key)
                speech.handled(since, lambda names: len(names) >= len(key.split("+")))
                # A key that moves the focus: the next is sent once Orca has
                # been told the focus moved, or it would go to the control
                # left.
                if key in MOVES_FOCUS:
                    speech.focus_moved(focus)
                time.sleep(KEY_PACE)
            if step.says is None:
                continue
            ok, heard = speech.wait_for(said(step.says), step.never)
            if not ok:
                sent = step.text or " ".join(step.keys)
                wanted = step.says + (f", never {step.never}" if step.never else "")
                return False, f"step {number} ({sent}): wanted /{wanted}/; Orca said: {heard}"
        return True, ""
    finally:
        stop(app)
        # Orca's words for the window going, which have no end in its log
        # either, are kept out of the next case.
        time.sleep(0.5)


def started_here(runtime):
    """The processes that carry this test's runtime folder in their
    environment: Orca, the accessibility bus, its launcher and registry,
    and whatever any of them started (speech-dispatcher and its modules)."""
    marker = f"XDG_RUNTIME_DIR={runtime}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:  # gone, or not ours to read
            pass
    return found


def end_all(runtime):
    """Ends every process started here, politely first; returns any that
    would not end."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in started_here(runtime):
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        deadline = time.monotonic() + 5
        while started_here(runtime) and time.monotonic() < deadline:
            time.sleep(0.1)
    return started_here(runtime)


class NotStarted(Exception):
    """Orca, or what it needs, did not start; the message says what."""


def session_environment(work):
    """The environment of a session whose folders are all in WORK: the
    XDG folders, and speech-dispatcher's configuration there."""
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CACHE_HOME=os.path.join(work, "cache"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.makedirs(os.path.join(work, "orca"))
    if SOUND:
        # Speech is heard, as on a user's desktop: main() starts a sound
        # server, and speech-dispatcher starts with its own configuration.
        return env
    # What Orca says is read from its debug file; nothing is to be heard.
    # Orca starts speech-dispatcher on first use, which loads every
    # synthesizer module installed, and Orca's recommended packages bring
    # espeak-ng's: with no sound device, that module blocks speech-dispatcher
    # and Orca with it, after its first words. speech-dispatcher's own
    # configuration, private to the test, keeps it from starting at all, as
    # on a machine without any module.
    speechd = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(speechd)
    with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
        conf.write("DisableAutoSpawn\n")
    return env


def other_orcas():
    """Orca's own test for another screen reader: an Orca of this user."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return found.stdout.split()


def start_orca(env, work):
    """Starts Orca in the session of `env` (from session_environment(work))
    on the display in DISPLAY; returns it, once it has said it is on, and
    its Speech. Raises NotStarted."""
    # The accessibility bus and its registry first, so that Orca finds
    # them at its start. The session bus starts the bus's launcher when
    # first asked, as on a desktop, and as a desktop session does it is
    # first given the display and folders, for the launcher and the
    # registry to inherit. A launcher started here as well would race
    # that one for the same socket path, and the loser, going, can take
    # the winner's socket with it.
    session = {name: env[name] for name in ("DISPLAY", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                                            "XDG_DATA_HOME", "XDG_CACHE_HOME")}
    told = gdbus(env, "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                 "--method", "org.freedesktop.DBus.UpdateActivationEnvironment", repr(session))
    if told.returncode != 0:
        raise NotStarted(f"the session bus did not take the session's environment: {told.stderr.strip()}")
    speech = Speech(os.path.join(work, "orca.log"))  # appended to by each Orca started
    ok, heard = False, ""
    for _ in range(5):
        address = wait_for_registry(env)
        if not address:
            raise NotStarted("the accessibility bus or its registry did not start")
        # Orca is told the bus directly, rather than finding it again.
        # Braille is off: Orca would take the braille display of whoever
        # runs the test, through the machine's one BrlAPI server.
        with open(os.path.join(work, "orca.out"), "a") as log:
            orca = start(["orca", "-u", os.path.join(work, "orca"), "--disable", "braille",
                          "--debug-file", speech.path], log, dict(env, AT_SPI_BUS_ADDRESS=address))
        deadline = time.monotonic() + 30
        while orca.poll() is None and time.monotonic() < deadline:
            ok, heard = speech.wait_for(r"Screen reader on", seconds=0.5)
            if ok:
                return orca, speech
        stop(orca)
        time.sleep(2)
    with open(os.path.join(work, "orca.out")) as out:
        why = [f"Orca did not start; it said: {heard}; it wrote: {out.read().strip()}"]
    # "cannot connect to the Desktop" is Orca's word for a display it could not open.
    answers = subprocess.run(["xdpyinfo"], capture_output=True, env=env).returncode == 0
    why.append(f"the display {env['DISPLAY']} {'answers' if answers else 'does not answer'}")
    others = other_orcas()
    if others:
        # Orca starts only where it sees no other Orca of the same user.
        why.append(f"another Orca of this user runs where the test sees it (pid {', '.join(others)}): "
                   "run the test through apart_from_the_user.sh, as CTest does")
    raise NotStarted("\n".join(why))


def main():
    # Ended by CTest's timeout, the test still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    program = os.path.abspath(sys.argv[1])
    table = cases()
    names = sys.argv[2:] or list(table)
    work = tempfile.mkdtemp(prefix="orca-test-")
    env = session_environment(work)
    processes, orca = [], None
    failures = 0
    try:
        try:
            if SOUND:
                processes += sound_server.start(env, work)
            orca, speech = start_orca(env, work)
        except (NotStarted, RuntimeError) as why:
            print(why)
            failures += 1
            return 1
        for number, name in enumerate(names):
            if number and ORCA_PER_CASE:
                stop(orca)
                try:
                    orca, speech = start_orca(env, work)
                except NotStarted as why:
                    print(why)
                    failures += 1
                    return 1
            passed, why = run_case(name, table[name], program, speech, env, work)
            print(f"{'ok  ' if passed else 'FAIL'} {name}" + (f": {why}" if why else ""), flush=True)
            failures += not passed
    finally:
        for process in reversed(processes + [orca] if orca else processes):
            stop(process)
        left = end_all(env["XDG_RUNTIME_DIR"])
        if left:
            print(f"processes the test started would not end: {left}")
            failures += 1
        if failures:
            print(f"Orca's log and the program's output are kept in {work}")
        elif os.environ.get("OMBRIX_KEEP_ORCA_LOG"):
            print(f"Orca's log is kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
