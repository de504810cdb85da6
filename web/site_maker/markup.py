"""The page's markup: native controls with their labels, in the forms' tab
order; what sits where is left to the style sheet."""
import base64
import hashlib
import html
import json
import re
from pathlib import Path

from site_maker.forms import frame_holding

# The page's own texts, which a desktop window has no need of.
DESCRIPTION = ("Estimates the cooling capacity in BTU per hour that an area of a vessel needs, "
               "from its length, width and height in metres and the outside and room temperatures.")
ENDED = "Ombrix-Metric has ended. You can close this tab."
START_AGAIN = "Start again"
# Said when Calculate or Reset finds that the calculation cannot be loaded.
LOAD_FAILED = "Ombrix-Metric could not load its calculator. Check the connection, then try again."
# The most an entry takes, as the desktop's entry takes it (QLineEdit's
# default, which the form keeps).
ENTRY_MAX_LENGTH = 32767


def serving():
    """How the site is served: its policy, headers, types and caching."""
    return json.loads((Path(__file__).resolve().parents[1] / "serving.json").read_text())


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
            length = w.number("maxLength", ENTRY_MAX_LENGTH)
            return (f'{pad}<input {self.name(w)} class="entry" type="text" value="{esc(value)}" maxlength="{length}" inputmode="text" '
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
                # Asked for when About first shows it, not before the first
                # frame or the calculation.
                return (f'{pad}<img {self.name(w)} src="@logo.jpg@" srcset="@logo.jpg@ 1x, @logo@2x.jpg@ 2x" loading="lazy" '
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


def inline_hashes(page, element):
    """The CSP hashes of the page's inline elements of one kind."""
    if not element:
        return []
    texts = re.findall(rf"<{element}>(.*?)</{element}>", page, re.S)
    return [f"'sha256-{base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()}'" for text in texts]


def page_policy(page):
    """The page's own policy, for its meta element: the site's, and the
    page's script and style sheet by their hashes. The headers carry the
    site's policy without these, as one header serves every version of the
    page (see serving.json). A meta element cannot give frame-ancestors: only
    the header can."""
    inline = {"script-src": "script", "style-src": "style"}
    policy = serving()["policy"] + [
        directive + "".join(f" {h}" for h in inline_hashes(page, inline.get(directive.split()[0], "")))
        for directive in serving()["pagePolicy"]]
    return html.escape("; ".join(policy), quote=False).replace('"', "&quot;")


def index_html(template, forms, start):
    """The page: the template with the three windows' markup and texts in
    it; the files it names are still by their source names."""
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
        "LOAD_FAILED": esc(LOAD_FAILED),
    }
    page = template
    for key, value in fill.items():
        page = page.replace("{{" + key + "}}", value)
    return page
