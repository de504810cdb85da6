"""The windows' Designer forms, read as the desktop builds them: every
control's class, name, place, size, texts, colours and font."""
import xml.etree.ElementTree as ET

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

    def number(self, name, default):
        prop = self.props.get(name)
        return int(prop.find("number").text) if prop is not None else default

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


def load_forms(source_dir):
    """The three windows' forms by key, each with its tab order."""
    return {key: load_form(source_dir / "windows" / name) for key, name in FORMS.items()}


def colour(bgr):
    """The design's 0x00BBGGRR as CSS #rrggbb."""
    value = int(bgr, 16)
    return "#{:02x}{:02x}{:02x}".format(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


class Face:
    """One of the program's faces, a row of resources/fonts/faces.tsv."""
    def __init__(self, row):
        self.role, self.family, self.stem, weight, self.source, self.designed, self.bold = row
        self.weight = int(weight)

    def draws_weight(self, bold):
        return self.bold in ("*", "yes" if bold else "no")


def program_faces(source_dir):
    """The program's faces, in the table the desktop build reads too."""
    table = (source_dir / "resources" / "fonts" / "faces.tsv").read_text()
    rows = [line.split("\t") for line in table.splitlines() if line and not line.startswith("#")]
    return [Face(row) for row in rows]


def face_role(faces, role):
    """The family of the face the code knows by role (regular, bold, heading)."""
    return next(face.family for face in faces if face.role == role)


def face_in(description, faces):
    """The program's face for a designed font, by the desktop's rule: the face
    of its weight that names its family, else the one for any family."""
    parts = [p.strip() for p in description.split(",")]
    bold = len(parts) > 2 and parts[2] == "bold"
    weighted = [face for face in faces if face.draws_weight(bold)]
    named = [face for face in weighted if face.designed == parts[0]]
    return (named or [face for face in weighted if face.designed == "*"])[0].family


def css_font(description, faces):
    """ "MS Sans Serif, 9.75, bold" as CSS, in the program's face for it."""
    parts = [p.strip() for p in description.split(",")]
    bold = len(parts) > 2 and parts[2] == "bold"
    return f'{"700" if bold else "400"} {parts[1]}{POINT} "{face_in(description, faces)}"'


def font_of(widget, form):
    """A control's designed font; controls without one take the form's, not
    their container's."""
    return widget.text("designFont") or form.text("designFont")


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


def geometry(forms):
    """What the browser tests hold the page to: every control's designed box
    in its window, and the tab order."""
    return {key: {"tabstops": tabs, "size": form.rect()[2:],
                  "controls": {w.name: {"class": w.cls, "rect": w.rect(),
                                        "parent": w.parent.name,
                                        "wrap": w.flag("wordWrap")}
                               for w in form.walk() if w is not form}}
            for key, (form, tabs) in forms.items()}
