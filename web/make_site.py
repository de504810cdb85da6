#!/usr/bin/env python3
"""Makes the web edition: a folder of static files, from the windows'
Designer forms, the calculation's WebAssembly module and the program's faces.

    make_site.py SOURCE_DIR CALC_MODULE_MJS OUTPUT_DIR [MARK]

MARK, if given, is written into a style sheet as a comment: the same site
as another version, for testing how a new version reaches its users.

Every control's position, size, text, colour and font comes from the forms
(windows/*.ui), as the desktop builds them: nothing of the design is written
here. The parts are in site_maker/. The output is the same bytes for the
same input.
"""
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True
from site_maker.faces import publish_faces  # noqa: E402
from site_maker.forms import geometry, load_forms, program_faces  # noqa: E402
from site_maker.markup import DESCRIPTION, index_html, page_policy, serving  # noqa: E402
from site_maker.minify import minified  # noqa: E402
from site_maker.nginx import nginx_conf  # noqa: E402
from site_maker.publish import Site, copy_licences, precompress, publish_manifest, publish_security_txt, publish_worker  # noqa: E402
from site_maker.styles import layout_media, style_sheet, with_media  # noqa: E402

HERE = Path(__file__).resolve().parent


def main(source_dir, calc_mjs, out, mark=None):
    source_dir, calc_mjs, out = Path(source_dir), Path(calc_mjs), Path(out)
    # The sheet the main window opens with, from the calculation itself.
    start = json.loads(subprocess.run(
        ["node", "--no-experimental-fetch", str(calc_mjs.with_name("start_sheet.js"))],
        check=True, capture_output=True, text=True).stdout)
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    site = Site(out)
    faces = program_faces(source_dir)
    forms = load_forms(source_dir)
    font_faces = publish_faces(site, forms, faces, start)

    # The calculation: the module finds its wasm under the published name.
    # Emscripten writes its module without shortening its names (this
    # Emscripten has no closure compiler): terser halves it.
    wasm = calc_mjs.with_suffix(".wasm")
    wasm_name = site.publish("calc_module.wasm", wasm.read_bytes())
    mjs = calc_mjs.read_text().replace('"calc_module.wasm"', json.dumps(wasm_name))
    site.publish("calc_module.mjs", minified(mjs, module=True).encode())

    images = source_dir / "resources" / "images"
    for name in ("logo.jpg", "logo@2x.jpg"):
        site.publish(name, (images / name).read_bytes())
    icons = source_dir / "resources" / "icons"
    # The page shows the scalable icon; the home screens' icons (the
    # manifest's, and iOS's touch icon) are fetched by the browser when it
    # offers to install the app, and are not files of the page.
    site.publish("icons/ombrix-metric.svg", (icons / "ombrix-metric.svg").read_bytes())
    for name in ("ombrix-metric-192.png", "ombrix-metric-256.png", "ombrix-metric-512.png",
                 "ombrix-metric-maskable-512.png", "ombrix-metric-touch-180.png"):
        site.publish(f"icons/{name}", (icons / name).read_bytes(), precache=False)

    # The page carries its style sheet (with the first frame's cuts of the
    # faces) and its script in itself: the first frame needs no other file.
    media = layout_media(forms["main"][0].rect()[2])
    style, later_style = style_sheet((HERE / "page.css").read_text(), (HERE / "page-later.css").read_text(),
                                     forms, faces, font_faces, start, media, mark)
    app = (HERE / "app.js").read_text().replace("./calc_module.mjs", "./" + site.names["calc_module.mjs"])
    script = minified(with_media(app, media))

    # The template's comments are for its readers, not the first flight.
    page = re.sub(r"<!--.*?-->\n", "", (HERE / "index.html.in").read_text(), flags=re.S)
    page = site.fill(index_html(page, forms, start))
    page = page.replace("{{SCRIPT}}", script).replace("{{STYLE}}", style).replace("{{LATER_STYLE}}", later_style)
    # The worker's version is named by every file of the page, the page as it
    # is before its version and its policy are written in; the page names
    # its version, and its policy names its script and style by their hashes.
    # Only its address "./" is kept: "index.html" would be the same bytes
    # asked for again.
    publish_manifest(site, (HERE / "manifest.webmanifest.in").read_text(), DESCRIPTION)
    version = publish_worker(site, (HERE / "service_worker.js").read_text(), page.encode())
    page = page.replace("@VERSION@", version)
    page = page.replace("{{POLICY}}", page_policy(page))
    site.publish("index.html", page.encode(), hashed=False, precache=False)
    copy_licences(site, source_dir)
    publish_security_txt(site, source_dir)
    precompress(out, serving()["compressed"])

    (out.parent / "form-geometry.json").write_text(json.dumps(geometry(forms), indent=1) + "\n")
    # How to serve it with nginx, beside the site.
    (out.parent / "nginx").mkdir(exist_ok=True)
    (out.parent / "nginx" / "ombrix-metric.conf").write_text(nginx_conf(serving()))
    print(f"site version {version}: {len(site.files)} files in {out}")


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    main(*sys.argv[1:])
