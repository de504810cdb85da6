#!/usr/bin/env python3
"""Makes the web edition: a folder of static files, from the windows'
Designer forms, the calculation's WebAssembly module and the program's faces.

    make_site.py SOURCE_DIR CALC_MODULE_MJS OUTPUT_DIR [MARK]

MARK, if given, is written into a style sheet as a comment: the same site
as another version, for testing how a new version reaches its users.

Every control's position, size, text, colour and font comes from the forms
(windows/*.ui), as the desktop builds them: nothing of the design is written
here. The files that the page loads are named by a hash of their contents,
so a page only ever asks for the files of its own version; index.html, the
service worker and the manifest keep their names. The output is the same
bytes for the same input.
"""
import hashlib
import html
import json
import logging
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from io import BytesIO
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
# The faces are renamed by the same script as the desktop's.
sys.path.insert(0, str(HERE.parent / "resources" / "fonts"))
import rename_font  # noqa: E402

# The subsetter names each table it drops (a bitmap table, FontForge's
# timestamp); none is drawn by a browser.
logging.getLogger("fontTools").setLevel(logging.ERROR)
FORMS = {"main": "main_window.ui", "help": "help_window.ui", "about": "about_window.ui"}
# CSS points are the design's points: 1 pt is 4/3 CSS px, as at 96 dpi.
POINT = "pt"


class Widget:
    def __init__(self, element, parent=None):
        self.cls = element.get("class")
        self.name = element.get("name")
        self.parent = parent
        self.props = {}
        for prop in element.findall("property"):
            self.props[prop.get("name")] = prop
        self.children = [Widget(child, self) for child in element.findall("widget")]

    def text(self, name):
        prop = self.props.get(name)
        if prop is None:
            return None
        node = prop.find("string")
        return node.text or "" if node is not None else None

    def rect(self):
        r = self.props["geometry"].find("rect")
        return tuple(int(r.find(k).text) for k in ("x", "y", "width", "height"))

    def flag(self, name):
        prop = self.props.get(name)
        return prop is not None and prop.find("bool").text == "true"

    def alignment(self):
        prop = self.props.get("alignment")
        value = prop.find("set").text if prop is not None else ""
        if "AlignHCenter" in value or "AlignCenter" in value:
            return "center"
        return "left"

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


def load_form(path):
    root = ET.parse(path).getroot()
    form = Widget(root.find("widget"))
    tabstops = [t.text for t in root.iter("tabstop")]
    return form, tabstops


def colour(bgr):
    """The design's 0x00BBGGRR as CSS #rrggbb."""
    value = int(bgr, 16)
    return "#{:02x}{:02x}{:02x}".format(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


def program_faces(source_dir):
    """The program's own family names, as the desktop's font unit names them."""
    header = (source_dir / "windows" / "program_fonts.h").read_text()
    names = dict(re.findall(r'constexpr char (k\w+)\[\] = "([^"]+)"', header))
    return names["kRegular"], names["kBold"], names["kHeading"]


def face_in(description, faces):
    """The program's face for a designed font, by the desktop's rule: Arial
    is the heading face, the rest regular or bold."""
    parts = [p.strip() for p in description.split(",")]
    regular, bold_face, heading = faces
    if parts[0] == "Arial":
        return heading
    return bold_face if len(parts) > 2 and parts[2] == "bold" else regular


def css_font(description, faces):
    """ "MS Sans Serif, 9.75, bold" as CSS, in the program's face for it."""
    parts = [p.strip() for p in description.split(",")]
    bold = len(parts) > 2 and parts[2] == "bold"
    return f'{"700" if bold else "400"} {parts[1]}{POINT} "{face_in(description, faces)}"'


def font_of(widget, form):
    """A control's designed font; controls without one take the form's, not
    their container's."""
    return widget.text("designFont") or form.text("designFont")


# ---------------------------------------------------------------------------
# The page's markup: native controls with their labels, in the forms' tab
# order; what sits where is left to the style sheet.

def esc(text):
    return html.escape(text, quote=True)


class Page:
    """One window's controls as native HTML controls. In the main window each
    control's id is its name; names recur across windows (every window has
    its cmdExit), so the other windows name their controls in data-name."""

    def __init__(self, form, tabstops, ids, start=None):
        self.form = form
        self.tabstops = tabstops
        self.ids = ids
        self.start = start or {}
        self.widgets = {w.name: w for w in form.walk()}
        # An entry is labelled by the caption its accessible name repeats; the
        # result is described by the caption its description repeats.
        captions = {w.text("text"): w.name for w in form.walk() if w.cls == "QLabel" and w.text("text")}
        self.label_for = {}
        for w in form.walk():
            if w.cls == "QLineEdit" and w.text("accessibleName") in captions:
                self.label_for[captions[w.text("accessibleName")]] = w.name
        self.captions = captions

    def name(self, w):
        # Another window's controls also get an id of their window's name
        # and theirs, for the window to be described by its texts.
        return f'id="{w.name}"' if self.ids else f'id="{self.form.name}-{w.name}" data-name="{w.name}"'

    def described_by(self):
        """The ids of the window's texts, from the top down: what a screen
        reader reads when the window opens."""
        texts = sorted((w for w in self.form.walk() if w.cls == "QLabel" and w.text("text")),
                       key=lambda w: (w.rect()[1], w.rect()[0]))
        return " ".join(f"{self.form.name}-{w.name}" for w in texts)

    def control(self, w, indent):
        pad = " " * indent
        if w.cls == "QLineEdit":
            value = self.start.get(w.name, "")
            focus = " autofocus" if self.tabstops and self.tabstops[0] == w.name else ""
            # A full keyboard on phones: the decimal pad of some locales has
            # a comma and no period, and the program reads a comma as the
            # end of the number.
            return (f'{pad}<input {self.name(w)} class="entry" type="text" value="{esc(value)}" inputmode="text" '
                    f'autocomplete="off" autocapitalize="off" spellcheck="false" enterkeyhint="done"{focus}>')
        if w.cls == "QRadioButton":
            checked = " checked" if self.start.get(w.name) else ""
            return (f'{pad}<label {self.name(w)} class="option"><input type="radio" name="{w.parent.name}" '
                    f'value="{w.name}"{checked}><span>{esc(w.text("text"))}</span></label>')
        if w.cls == "QPushButton":
            return f'{pad}<button {self.name(w)} type="button">{esc(w.text("text"))}</button>'
        if w.cls == "QFrame":
            return f'{pad}<div {self.name(w)} class="line" aria-hidden="true"></div>'
        if w.cls == "QLabel":
            x, y, width, height = w.rect()
            if w.name == "Picture1":
                return (f'{pad}<img {self.name(w)} src="@logo.jpg@" srcset="@logo.jpg@ 1x, @logo@2x.jpg@ 2x" '
                        f'width="{width}" height="{height}" alt="{esc(w.text("accessibleName"))}">')
            if w.name in self.label_for:
                return f'{pad}<label {self.name(w)} for="{self.label_for[w.name]}">{esc(w.text("text"))}</label>'
            if w.text("accessibleDescription"):
                # The result, described by the caption above it.
                described = self.captions[w.text("accessibleDescription")]
                colour_value = self.start.get("backColour")
                return (f'{pad}<output {self.name(w)} aria-live="off" aria-describedby="{described}" '
                        f'data-back-colour="{colour_value}" data-start-back-colour="{colour_value}">'
                        f'{esc(self.start.get(w.name, ""))}</output>')
            named = w.text("accessibleName")
            label = f' aria-label="{esc(named)}"' if named else ""
            return f'{pad}<p {self.name(w)}{label}>{esc(w.text("text") or "")}</p>'
        if w.cls == "QGroupBox":
            options = [c for c in w.children if c.cls == "QRadioButton"]
            role = ' role="radiogroup"' if options else ""
            lines = [f'{pad}<fieldset {self.name(w)}{role}><legend>{esc(w.text("title"))}</legend>']
            lines += self.contents(w, indent + 2)
            lines.append(f"{pad}</fieldset>")
            return "\n".join(lines)
        raise SystemExit(f"no markup for {w.cls} {w.name}")

    def top(self, w):
        """A control's top in the window."""
        y = w.rect()[1]
        return y if w.parent is self.form else y + w.parent.rect()[1]

    def stops(self, w):
        """The tab positions of a control and of all that the page puts in it."""
        names = [x.name for x in w.walk()]
        if w.cls == "QGroupBox":
            names += [e.name for e in self.form.children if frame_holding(self.form, e) is w]
        return [self.tabstops.index(n) for n in names if n in self.tabstops]

    def contents(self, container, indent):
        """The controls of a window or frame, in the order of the page: those
        that take the focus in the forms' tab order, each entry's label just
        before it, and the rest before the first control of the tab order
        that lies lower in the window. A window's entries drawn inside a frame
        go into that frame."""
        members = list(container.children)
        if container is not self.form:
            members += [e for e in self.form.children if frame_holding(self.form, e) is container]
        else:
            members = [m for m in members if not frame_holding(self.form, m)]
        labelled = {self.label_for[m.name]: m for m in members if m.name in self.label_for}
        focusable = sorted((m for m in members if self.stops(m)), key=lambda m: min(self.stops(m)))
        rest = sorted((m for m in members if not self.stops(m) and m.name not in self.label_for),
                      key=lambda m: (self.top(m), m.rect()[0]))
        ordered = []
        for m in focusable:
            while rest and self.top(rest[0]) < self.top(m):
                ordered.append(rest.pop(0))
            if m.name in labelled:
                ordered.append(labelled[m.name])
            ordered.append(m)
        ordered += rest
        return [self.control(m, indent) for m in ordered]

    def markup(self, indent):
        return "\n".join(self.contents(self.form, indent))


# ---------------------------------------------------------------------------
# The design's layout, 1 CSS px per design px, for viewports as wide as the
# design; the page's own style sheet lays the same controls out for phones.

def frame_holding(form, w):
    """The frame a window entry is drawn inside, which the page puts it in."""
    if w.parent is not form or w.cls != "QLineEdit":
        return None
    x, y, width, height = w.rect()
    for frame in form.children:
        if frame.cls == "QGroupBox":
            fx, fy, fw, fh = frame.rect()
            if fx <= x and x + width <= fx + fw and fy <= y and y + height <= fy + fh:
                return frame
    return None


def selector(scope, w, ids):
    # :where() keeps the window's own weight low, so that the page's layout
    # for phones can override the design's sizes.
    return f':where({scope}) #{w.name}' if ids else f':where({scope}) [data-name="{w.name}"]'


def layout_css(form, scope, ids):
    """Each control at its designed place and size, from the corner of the
    window or frame the page puts it in."""
    x, y, width, height = form.rect()
    rules = [f":where({scope}) .client {{ width: {width}px; height: {height}px; }}"]
    for w in form.walk():
        if w is form:
            continue
        x, y, width, height = w.rect()
        frame = frame_holding(form, w)
        if frame:
            x, y = x - frame.rect()[0], y - frame.rect()[1]
        rules.append(f"{selector(scope, w, ids)} {{ left: {x}px; top: {y}px; width: {width}px; height: {height}px; }}")
    return "\n".join(rules)


def look_css(form, faces, scope, ids):
    """Fonts, colours and alignment: the same at every size of screen."""
    rules = [f":where({scope}) .client {{ font: {css_font(form.text('designFont'), faces)}; }}"]
    for w in form.walk():
        if w is form or w.cls == "QFrame" or w.name == "Picture1":
            continue
        decl = [f"font: {css_font(font_of(w, form), faces)}"]
        if w.text("backColor"):
            decl.append(f"background-color: {colour(w.text('backColor'))}")
        if w.text("foreColor"):
            decl.append(f"color: {colour(w.text('foreColor'))}")
        if w.cls in ("QLabel", "QLineEdit"):
            decl.append(f"text-align: {w.alignment()}")
        target = selector(scope, w, ids) + (" > legend" if w.cls == "QGroupBox" else "")
        rules.append(f"{target} {{ {'; '.join(decl)}; }}")
    for w in form.walk():
        if w.cls == "QFrame" and w.text("backColor"):
            rules.append(f"{selector(scope, w, ids)} {{ background-color: {colour(w.text('backColor'))}; }}")
    return "\n".join(rules)


# ---------------------------------------------------------------------------

def layout_media(design_width):
    """The two layouts, as media queries. The design, at one CSS px per
    design px, where it fits and the pointer is fine (a mouse) or absent
    (keys only); the touch layout wherever it does not fit or the primary
    pointer is coarse (a finger), at any width."""
    narrower = f"{design_width - 0.02:.2f}"
    return {
        "@DESIGN_LAYOUT@": f"(min-width: {design_width}px) and (pointer: fine), "
                           f"(min-width: {design_width}px) and (pointer: none)",
        "@TOUCH_LAYOUT@": f"(max-width: {narrower}px), (pointer: coarse)",
    }


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


class Site:
    def __init__(self, out):
        self.out = out
        self.names = {}  # source name -> published name
        self.files = []  # published names the page needs, in order

    def publish(self, name, data, hashed=True, precache=True):
        if hashed:
            stem, dot, ext = name.partition(".")
            published = f"{stem}.{digest(data)}.{ext}"
        else:
            published = name
        path = self.out / published
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        self.names[name] = published
        if precache:
            self.files.append(published)
        return published

    def fill(self, text):
        """Replaces each @name@ with the name the file was published under."""
        def name(match):
            return self.names[match.group(1)]
        return re.sub(r"@([\w@.\-/]+?\.[a-z0-9]+)@", name, text)


def face_woff2(ttf, family, characters):
    """One of the program's faces as WOFF2: renamed as the desktop renames it,
    cut down to the characters the page can show, every naming record kept
    (copyright and licence included)."""
    renamed = BytesIO()
    rename_font.main(ttf, renamed, family)
    font = TTFont(BytesIO(renamed.getvalue()), recalcTimestamp=False)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    # The browser draws without the faces' own hinting instructions.
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)
    out = BytesIO()
    font.flavor = "woff2"
    font.save(out)
    return out.getvalue()


FACE_FILES = [
    # family key, source, file stem, weight
    ("kRegular", "/usr/share/wine/fonts/tahoma.ttf", "OmbrixSans", 400),
    ("kBold", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf", "OmbrixSansNarrow-Bold", 700),
    ("kHeading", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", "OmbrixHeading-Bold", 700),
]


# The page's own texts, which a desktop window has no need of.
DESCRIPTION = ("Estimates the cooling capacity in BTU per hour that an area of a vessel needs, "
               "from its length, width and height in metres and the outside and room temperatures.")
ENDED = "Ombrix-Metric has ended. You can close this tab."
START_AGAIN = "Start again"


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
    face_names = dict(zip(("kRegular", "kBold", "kHeading"), faces))
    forms = {key: load_form(source_dir / "windows" / name) for key, name in FORMS.items()}

    # Each face holds the characters it shows: the texts in it, and for the
    # entries and the result whatever can be typed (printable ASCII).
    typed = {chr(c) for c in range(0x20, 0x7F)}
    shown = {face: set() for face in faces}
    for form, _ in forms.values():
        for w in form.walk():
            face = face_in(font_of(w, form), faces)
            for prop in ("text", "title"):
                shown[face] |= set(w.text(prop) or "")
            if w.cls == "QLineEdit" or w.text("accessibleDescription"):
                shown[face] |= typed
    # The captions and the page's own texts.
    shown[faces[1]] |= set("".join(f.text("windowTitle") for f, _ in forms.values()) + START_AGAIN)
    shown[faces[0]] |= set(ENDED)
    font_faces = []
    for key, ttf, stem, weight in FACE_FILES:
        family = face_names[key]
        data = face_woff2(ttf, family, sorted(shown[family]))
        font_faces.append((family, weight, site.publish(f"fonts/{stem}.woff2", data)))

    # The calculation: the module finds its wasm under the published name.
    wasm = calc_mjs.with_suffix(".wasm")
    wasm_name = site.publish("calc_module.wasm", wasm.read_bytes())
    mjs = calc_mjs.read_text().replace('"calc_module.wasm"', json.dumps(wasm_name))
    site.publish("calc_module.mjs", mjs.encode())

    images = source_dir / "resources" / "images"
    for name in ("logo.jpg", "logo@2x.jpg"):
        site.publish(name, (images / name).read_bytes())
    icons = source_dir / "resources" / "icons"
    # The page shows the scalable icon; the manifest's icon is fetched by the
    # browser when it offers to install the app, and is not a file of the page.
    site.publish("icons/ombrix-metric.svg", (icons / "ombrix-metric.svg").read_bytes())
    site.publish("icons/ombrix-metric-256.png", (icons / "ombrix-metric-256.png").read_bytes(), precache=False)

    # The style sheets: the faces, the design's look and layout, the page's own.
    css = ["/* Made by make_site.py from the windows' forms. */"]
    for family, weight, published in font_faces:
        css.append(f'@font-face {{ font-family: "{family}"; font-weight: {weight}; font-display: block; '
                   f'src: url("{published}") format("woff2"); }}')
    scopes = {"main": "#program", "help": ".OmbrixHelp", "about": "#Form2"}
    for key, (form, _) in forms.items():
        css.append(look_css(form, faces, scopes[key], key == "main"))
    css.append(f":where(#program) output {{ background-color: {colour(hex(start['backColour']))}; }}")
    media = layout_media(forms["main"][0].rect()[2])
    css.append("@media @DESIGN_LAYOUT@ {")
    for key, (form, _) in forms.items():
        css.append(layout_css(form, scopes[key], key == "main"))
    css.append("}")
    # One style sheet, the page's own rules first: one request before the
    # first frame rather than two.
    style = (HERE / "page.css").read_text() + "\n".join(css) + "\n"
    for name, query in media.items():
        style = style.replace(name, query)
    if mark:
        style += f"/* {mark} */\n"
    site.publish("style.css", style.encode())

    app = (HERE / "app.js").read_text()
    app = app.replace("./calc_module.mjs", "./" + site.names["calc_module.mjs"])
    for name, query in media.items():
        app = app.replace(name, query)
    site.publish("app.js", app.encode())

    main_form, main_tabs = forms["main"]
    help_form, help_tabs = forms["help"]
    about_form, about_tabs = forms["about"]
    title = main_form.text("windowTitle")
    fill = {
        "TITLE": esc(title),
        "MAIN": Page(main_form, main_tabs, True, start).markup(6),
        "HELP_TITLE": esc(help_form.text("windowTitle")),
        "HELP": Page(help_form, help_tabs, False).markup(8),
        "HELP_TEXTS": Page(help_form, help_tabs, False).described_by(),
        "ABOUT_TEXTS": Page(about_form, about_tabs, False).described_by(),
        "ABOUT_TITLE": esc(about_form.text("windowTitle")),
        "ABOUT": Page(about_form, about_tabs, False).markup(6),
        "DESCRIPTION": esc(DESCRIPTION),
        "ENDED": esc(ENDED),
        "START_AGAIN": esc(START_AGAIN),
    }
    page = (HERE / "index.html.in").read_text()
    for key, value in fill.items():
        page = page.replace("{{" + key + "}}", value)
    page = site.fill(page)
    site.publish("index.html", page.encode(), hashed=False)

    manifest = json.loads(site.fill((HERE / "manifest.webmanifest.in").read_text()
                                    .replace("{{DESCRIPTION}}", DESCRIPTION)))
    site.publish("manifest.webmanifest", (json.dumps(manifest, indent=1) + "\n").encode(), hashed=False)

    # The service worker keeps every file above under one version, named by
    # all of their contents together.
    version = digest("".join(f"{name}:{digest((out / name).read_bytes())}\n" for name in site.files).encode())
    worker = (HERE / "service_worker.js").read_text()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + site.files))
    site.publish("sw.js", worker.encode(), hashed=False, precache=False)

    # The faces' licences travel with them.
    licences = out / "licences"
    licences.mkdir()
    shutil.copyfile(source_dir / "resources" / "fonts" / "README", licences / "Fonts.txt")
    for name, path in (("LGPL-2.1.txt", "/usr/share/common-licenses/LGPL-2.1"), ("GPL-2.txt", "/usr/share/common-licenses/GPL-2")):
        shutil.copyfile(path, licences / name)
    # What the browser tests hold the page to: every control's designed box
    # in its window, and the tab order.
    geometry = {key: {"tabstops": tabs, "size": form.rect()[2:],
                      "controls": {w.name: {"class": w.cls, "rect": w.rect(),
                                            "parent": w.parent.name,
                                            "wrap": w.flag("wordWrap")}
                                   for w in form.walk() if w is not form}}
                for key, (form, tabs) in forms.items()}
    (out.parent / "form-geometry.json").write_text(json.dumps(geometry, indent=1) + "\n")
    print(f"site version {version}: {len(site.files)} files in {out}")


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    main(*sys.argv[1:])
