"""The program's three faces for the page: renamed as the desktop renames
them and cut down to the characters the page can show, as WOFF2."""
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


def publish_faces(site, forms, faces):
    """The faces, published; gives (family, weight, published name) of each."""
    shown = characters_shown(forms, faces)
    font_faces = []
    for face in faces:
        data = face_woff2(face.source, face.family, sorted(shown[face.family]))
        font_faces.append((face.family, face.weight, site.publish(f"fonts/{face.stem}.woff2", data)))
    return font_faces
