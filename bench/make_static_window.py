#!/usr/bin/env python3
"""Makes the main window's static copy from the site, for the web bench to
measure the page against: the same markup, style sheet, faces and images,
with no script, module, service worker or manifest. What it takes to show is
the cost of drawing the window at all. It is compressed as the site is: its
own brotli copies, made here.

    make_static_window.py SITE_DIR OUTPUT_DIR
"""
import re
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "web"))
sys.dont_write_bytecode = True
from site_maker.markup import serving  # noqa: E402
from site_maker.publish import precompress  # noqa: E402

# What the static copy leaves out of the page: its scripts (which load
# the module and registers the worker), the links that ask for the module and
# its wasm and the preloaded cut of the result's face, and the manifest.
SCRIPT = re.compile(r'<script>.*?</script>\n', re.S)
MODULE = re.compile(r'<link rel="modulepreload" [^>]*>\n')
WASM = re.compile(r'<link rel="preload" [^>]*as="fetch"[^>]*>\n')
REST = re.compile(r'<link rel="preload" [^>]*as="font"[^>]*>\n')
MANIFEST = re.compile(r'<link rel="manifest" [^>]*>\n')


def main(site, out):
    site, out = Path(site), Path(out)
    page = (site / "index.html").read_text()
    static = page
    for left_out in (SCRIPT, MODULE, WASM, REST, MANIFEST):
        static, count = left_out.subn("", static)
        if count == 0:
            sys.exit(f"{site / 'index.html'}: found no {left_out.pattern!r}")
    if out.exists():
        shutil.rmtree(out)
    # The site's brotli copies are of the page, not of this copy.
    shutil.copytree(site, out, ignore=shutil.ignore_patterns("*.js", "*.mjs", "*.wasm", "*.webmanifest", "*.br"))
    (out / "index.html").write_text(static)
    precompress(out, serving()["compressed"])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
