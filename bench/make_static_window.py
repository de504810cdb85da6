#!/usr/bin/env python3
"""Makes the main window's static copy from the site, for the web bench to
measure the page against: the same markup, style sheet, faces and images,
with no script, module, service worker or manifest. What it takes to show is
the cost of drawing the window at all.

    make_static_window.py SITE_DIR OUTPUT_DIR
"""
import re
import shutil
import sys
from pathlib import Path

# What the static copy leaves out of the page's head: the script (which loads
# the module and registers the worker) and the manifest.
SCRIPT = re.compile(r'<script [^>]*></script>\n')
MANIFEST = re.compile(r'<link rel="manifest" [^>]*>\n')


def main(site, out):
    site, out = Path(site), Path(out)
    page = (site / "index.html").read_text()
    static = page
    for left_out in (SCRIPT, MANIFEST):
        static, count = left_out.subn("", static)
        if count != 1:
            sys.exit(f"{site / 'index.html'}: expected one line of {left_out.pattern!r}, found {count}")
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(site, out, ignore=shutil.ignore_patterns("*.js", "*.mjs", "*.wasm", "*.webmanifest"))
    (out / "index.html").write_text(static)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
