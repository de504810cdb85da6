#!/usr/bin/python3
"""A WebKit browser for the page's tests, started by WebKitWebDriver, or on
its own with a page to show.

WebKitGTK is the engine of Safari, and of every browser on an iPhone or an
iPad. Its own MiniBrowser keeps a toolbar that makes the window at least
447 px wide, and forgets its data when the session ends; this one is a bare
window holding one view, so that the page gets exactly the size it asks for,
and it keeps its data in a folder, so that a later session is the same
visitor coming back (the service worker and its cache included).

    webkit_browser.py --automation --size=WxH [--scale=N] --data=DIR
                      [--console=FILE] [--loads=FILE] [--user-script=FILE]
                      [--hinting=full]
    webkit_browser.py --url=URL --size=WxH --data=DIR

--console writes what the page logs to the console, errors included, to
FILE; --loads writes each load of a page and of its resources, as it starts
and ends, to FILE, which tells where a page that never finished loading
stopped; --user-script runs a script before any of the page's own; --hinting=full
sets the fonts as GTK sets them on an X server with no settings daemon.
"""
import argparse
import os
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--automation", action="store_true")
parser.add_argument("--url")
parser.add_argument("--size", default="1280x760")
parser.add_argument("--scale")
parser.add_argument("--data", required=True)
parser.add_argument("--console")
parser.add_argument("--loads")
parser.add_argument("--user-script")
parser.add_argument("--hinting", choices=["slight", "full"], default="slight")
args, _ = parser.parse_known_args()

# On X11 the device scale is GTK's, read once as it starts; on Wayland it
# is the compositor's.
os.environ.pop("GDK_SCALE", None)
os.environ.pop("GDK_DPI_SCALE", None)
if args.scale:
    os.environ["GDK_SCALE"] = args.scale
if args.console:
    # The web process inherits this; it writes console messages to it.
    log = os.open(args.console, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
    os.dup2(log, 1)
    os.dup2(log, 2)

import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gtk, WebKit2  # noqa: E402

# Text as Safari lays it out: glyphs at their fractional advances. A bare X
# server has no settings daemon, and GTK's fallback, full hinting, has
# WebKitGTK round every advance to a whole pixel, which widens small text by
# up to a tenth. Slight hinting with greyscale smoothing is what GNOME and
# other desktops set, and keeps the advances as the face gives them.
fonts = Gtk.Settings.get_default()
if args.hinting == "slight":
    fonts.set_property("gtk-xft-antialias", 1)
    fonts.set_property("gtk-xft-hinting", 1)
    fonts.set_property("gtk-xft-hintstyle", "hintslight")
    fonts.set_property("gtk-xft-rgba", "none")
width, height = (int(v) for v in args.size.split("x"))
data = WebKit2.WebsiteDataManager(
    base_data_directory=os.path.join(args.data, "data"),
    base_cache_directory=os.path.join(args.data, "cache"))
context = WebKit2.WebContext(website_data_manager=data)
context.set_automation_allowed(True)
content = WebKit2.UserContentManager()
if args.user_script:
    with open(args.user_script, encoding="utf-8") as source:
        content.add_script(WebKit2.UserScript(
            source.read(), WebKit2.UserContentInjectedFrames.TOP_FRAME,
            WebKit2.UserScriptInjectionTime.START, None, None))
windows = []
loads = open(args.loads, "a", buffering=1, encoding="utf-8") if args.loads else None


def logged(what):
    loads.write(f"{time.monotonic():.3f} {what}\n")


def log_loads(view):
    def resource(_view, res, request):
        uri = request.get_uri()
        # A face carried in the page as data: its type, not its bytes.
        if uri.startswith("data:"):
            uri = uri.split(",", 1)[0] + ",…"
        logged(f"resource {uri} asked")
        res.connect("finished", lambda _r: logged(f"resource {uri} in"))
        res.connect("failed", lambda _r, error: logged(f"resource {uri} failed: {error.message}"))
    view.connect("load-changed", lambda v, event: logged(f"page {v.get_uri()} {event.value_nick}"))
    view.connect("load-failed", lambda _v, _e, uri, error: logged(f"page {uri} failed: {error.message}") or False)
    view.connect("resource-load-started", resource)
    view.connect("web-process-terminated", lambda _v, reason: logged(f"web process ended: {reason.value_nick}"))


def new_view(_session=None):
    settings = WebKit2.Settings(enable_write_console_messages_to_stdout=bool(args.console),
                                enable_developer_extras=False)
    view = WebKit2.WebView(web_context=context, user_content_manager=content,
                           settings=settings, is_controlled_by_automation=args.automation)
    if loads:
        log_loads(view)
    window = Gtk.Window(title="WebKit")
    window.set_default_size(width, height)
    window.add(view)
    window.connect("destroy", lambda _w: windows.remove(window) or (windows or Gtk.main_quit()))
    view.connect("close", lambda _v: window.destroy())
    windows.append(window)
    window.show_all()
    return view


def automation_started(_context, session):
    info = WebKit2.ApplicationInfo()
    info.set_name("OmbrixWebKit")
    info.set_version(1, 0, 0)
    session.set_application_info(info)
    session.connect("create-web-view", new_view)


if args.automation:
    context.connect("automation-started", automation_started)
elif args.url:
    # As a browser does: the page has the keyboard, and its title is the
    # window's.
    shown = new_view()
    shown.connect("notify::title", lambda view, _: view.get_toplevel().set_title(view.get_title() or ""))
    shown.grab_focus()
    shown.load_uri(args.url)
else:
    sys.exit(__doc__)
Gtk.main()
