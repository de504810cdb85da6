"""The program's three faces for the page: renamed as the desktop renames
them and cut down to the characters the page can show, as WOFF2. Each face
is cut in up to three: the characters the main window's first frame shows,
which the page carries in itself; those Calculate shows and numbers are
typed with, a file that the page asks for with the module; and the rest, a
file that the browser asks for only when a character of it is drawn
(unicode-range)."""
import base64
import logging
import sys
from io import BytesIO
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

from site_maker.forms import face_in, face_role, font_of
from site_maker.markup import ENDED, LOAD_FAILED, START_AGAIN

# The faces are renamed by the same script as the desktop's.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "resources" / "fonts"))
import rename_font  # noqa: E402

# The subsetter names each table it drops (a bitmap table, FontForge's
# timestamp); none is drawn by a browser.
logging.getLogger("fontTools").setLevel(logging.ERROR)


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


def characters_shown(forms, faces):
    """Each face's characters: the texts in it, and for the entries and the
    result whatever can be typed (printable ASCII); the captions and the
    page's own texts."""
    typed = {chr(c) for c in range(0x20, 0x7F)}
    shown = {face.family: set() for face in faces}
    for form, _ in forms.values():
        for w in form.walk():
            face = face_in(font_of(w, form), faces)
            for prop in ("text", "title"):
                shown[face] |= set(w.text(prop) or "")
            if w.cls == "QLineEdit" or w.text("accessibleDescription"):
                shown[face] |= typed
    shown[face_role(faces, "bold")] |= set("".join(f.text("windowTitle") for f, _ in forms.values()) + START_AGAIN)
    shown[face_role(faces, "regular")] |= set(ENDED + LOAD_FAILED)
    return shown


def characters_first_shown(forms, faces, start):
    """Each face's characters in the main window's first frame: its caption,
    its texts and the values it opens with. (The result's figure is drawn
    from the rest of its face, which the page asks for beside the module.)"""
    form = forms["main"][0]
    shown = {face.family: set() for face in faces}
    shown[face_role(faces, "bold")] |= set(form.text("windowTitle"))
    for w in form.walk():
        face = face_in(font_of(w, form), faces)
        for prop in ("text", "title"):
            shown[face] |= set(w.text(prop) or "")
        value = start.get(w.name)
        if isinstance(value, str):
            shown[face] |= set(value)
    return shown


# What a number is typed with, in an entry.
NUMBER_TYPED = set("0123456789.,+-eE ")


def characters_calculated(forms, faces, start):
    """Each face's characters that come with Calculate: what the result can
    show (the calculation's own list, in the start sheet) and what a number
    is typed with in the entries. The page asks for them beside the module,
    so that neither the figure nor a typed number waits on a round trip of
    its own for its glyphs."""
    form = forms["main"][0]
    calculated = {face.family: set() for face in faces}
    for w in form.walk():
        face = face_in(font_of(w, form), faces)
        if w.cls == "QLineEdit":
            calculated[face] |= NUMBER_TYPED
        if w.text("accessibleDescription"):  # the result, described by its caption
            calculated[face] |= set(start["resultCharacters"])
    return calculated


def unicode_range(characters):
    """The characters as a CSS unicode-range, in runs."""
    points = sorted(ord(c) for c in characters)
    runs = []
    for point in points:
        if runs and runs[-1][1] == point - 1:
            runs[-1][1] = point
        else:
            runs.append([point, point])
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


class PageFace:
    """One face on the page: its first cut as a data: address (None when the
    first frame shows nothing in it), the published file of Calculate's cut
    (None when it has none) and that of the rest, each with its characters."""
    def __init__(self, family, weight, first, first_characters, calculated, calculated_characters,
                 rest, rest_characters):
        self.family, self.weight = family, weight
        self.first, self.first_characters = first, first_characters
        self.calculated, self.calculated_characters = calculated, calculated_characters
        self.rest, self.rest_characters = rest, rest_characters


def publish_faces(site, forms, faces, start):
    """The faces: each first cut as data, each cut for Calculate and each
    rest published."""
    shown = characters_shown(forms, faces)
    first_shown = characters_first_shown(forms, faces, start)
    calculated_shown = characters_calculated(forms, faces, start)
    page_faces = []
    for face in faces:
        first = sorted(first_shown[face.family])
        calculated = sorted(calculated_shown[face.family] - set(first))
        rest = sorted(shown[face.family] - set(first) - set(calculated))
        data = None
        if first:
            woff2 = face_woff2(face.source, face.family, first)
            data = "data:font/woff2;base64," + base64.b64encode(woff2).decode()
        calculated_file = None
        if calculated:
            calculated_file = site.publish(f"fonts/{face.stem}-calculated.woff2",
                                           face_woff2(face.source, face.family, calculated))
        published = site.publish(f"fonts/{face.stem}.woff2", face_woff2(face.source, face.family, rest))
        page_faces.append(PageFace(face.family, face.weight, data, first, calculated_file, calculated, published, rest))
    return page_faces
