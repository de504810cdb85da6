"""The page's style sheet: the page's own rules, then the faces, the design's
look and, 1 CSS px per design px, its layout for screens as wide as the
design; the page's own rules lay the same controls out for touch."""
import re

from site_maker.faces import unicode_range
from site_maker.forms import colour, css_font, face_role, font_of, frame_holding

SCOPES = {"main": "#program", "help": ".OmbrixHelp", "about": "#Form2"}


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
        # A caption the form does not wrap stays on one line, as on the
        # desktop, even where the fonts set it wider than designed (full
        # hinting rounds every advance up to a whole pixel).
        one_line = " white-space: nowrap;" if unwrapped_caption(w) else ""
        rules.append(f"{selector(scope, w, ids)} {{ left: {x}px; top: {y}px; width: {width}px; height: {height}px;{one_line} }}")
    return "\n".join(rules)


def unwrapped_caption(w):
    """A button's or an option's caption, or a label's without word wrap."""
    if w.cls in ("QPushButton", "QRadioButton", "QCheckBox"):
        return True
    return w.cls == "QLabel" and bool(w.text("text")) and not w.flag("wordWrap")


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


def with_media(text, media):
    """A file with the layouts' queries written in where it names them."""
    for name, query in media.items():
        text = text.replace(name, query)
    return text


def compact(css):
    """The style without the blanks that mean nothing: about 150 bytes fewer
    in the first flight. (A blank before a colon can be a descendant
    combinator, ".client :focus-visible", and is kept.)"""
    css = re.sub(r"\s+", " ", css)
    css = re.sub(r"\s*([{};,])\s*", r"\1", css)
    return re.sub(r":\s+", ":", css)


def own_rules(css, faces):
    """The page's own rules, with the program's faces named where they name
    them by role (@REGULAR_FACE@), and without their comments, which are for
    their readers, not the first flight."""
    for role in ("regular", "bold", "heading"):
        css = css.replace(f"@{role.upper()}_FACE@", f'"{face_role(faces, role)}"')
    return re.sub(r"/\*.*?\*/\n?", "", css, flags=re.S)


def style_sheet(page_css, later_css, forms, faces, font_faces, start, media, mark=None):
    """The page's style, in two sheets that the page carries in itself: the
    first frame's (the page's own rules for it, the first cut of each face
    and the main window), before the window, and the rest (the page's own
    rules for what the first frame does not show, the rest of each face,
    Help and About), after it, so that the first frame's bytes come first.
    Gives (first, rest)."""
    first = ["/* Made by make_site.py from the windows' forms. */"]
    rest = []
    # Each face in its cuts: the first frame's characters, carried in the
    # page; Calculate's, asked for with the module (a preload link); and the
    # rest, asked for when a character of it is first drawn.
    for face in font_faces:
        for src, characters, sheet in ((face.first, face.first_characters, first),
                                       (face.calculated, face.calculated_characters, rest),
                                       (face.rest, face.rest_characters, rest)):
            if src:
                sheet.append(f'@font-face {{ font-family: "{face.family}"; font-weight: {face.weight}; font-display: block; '
                             f'src: url("{src}") format("woff2"); unicode-range: {unicode_range(characters)}; }}')
    for key, (form, _) in forms.items():
        (first if key == "main" else rest).append(look_css(form, faces, SCOPES[key], key == "main"))
    first.append(f":where(#program) output {{ background-color: {colour(hex(start['backColour']))}; }}")
    for key, (form, _) in forms.items():
        sheet = first if key == "main" else rest
        sheet += ["@media @DESIGN_LAYOUT@ {", layout_css(form, SCOPES[key], key == "main"), "}"]
    page_css, later_css = (own_rules(css, faces) for css in (page_css, later_css))
    first_style = compact(with_media(page_css + "\n".join(first) + "\n", media))
    rest_style = compact(with_media(later_css + "\n".join(rest) + "\n", media))
    if mark:
        first_style += f"/* {mark} */\n"
    return first_style, rest_style
