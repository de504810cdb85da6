"""Writes the windows' controls, as the Designer forms give them, as a C++
header for the UI Automation client (windows_uia_client.cpp): each window's
title and object name, then each control's object name, Qt class and the
name a screen reader is to read, so that what the client expects comes from
the same forms the program is built from.

    form_controls.py SOURCE_DIR OUTPUT_HEADER

The name is what Qt gives a widget's accessible name: the accessibleName
property when the form sets one, else the text a label or button shows, else
a group box's title. The forms are read by the web edition's reader
(web/site_maker/forms.py), the one reading of them outside Qt's own uic."""
import pathlib
import sys

SOURCE = pathlib.Path(sys.argv[1])
# No byte code is left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(SOURCE / "web"))
from site_maker.forms import load_forms  # noqa: E402


def literal(text):
    """A wide string literal; every character outside ASCII by its code."""
    out = []
    for char in text:
        if char in '"\\':
            out.append("\\" + char)
        elif " " <= char <= "~":
            out.append(char)
        else:
            out.append("\\u%04x" % ord(char) if ord(char) < 0x10000 else "\\U%08x" % ord(char))
    return 'L"' + "".join(out) + '"'


def name(widget):
    for prop in ("accessibleName", "text", "title"):
        value = widget.text(prop)
        if value:
            return value
    return ""


def main():
    forms = load_forms(SOURCE)
    lines = ["// Made from windows/*.ui by tests/wine/form_controls.py: do not edit.",
             "#pragma once", "", "#include <span>", "", "namespace form_controls {", "",
             "struct Control {",
             "    const wchar_t *objectName;",
             "    const char *qtClass;",
             "    const wchar_t *name;",
             "    bool showsText; // false for a label that shows a picture",
             "};", "",
             "struct Window {",
             "    const wchar_t *title;",
             "    const wchar_t *objectName;",
             "    std::span<const Control> controls;",
             "};", ""]
    windows = []
    for key, (form, _tabstops) in forms.items():
        array = "k%sControls" % key.capitalize()
        lines.append("inline constexpr Control %s[] = {" % array)
        for widget in form.walk():
            if widget is form:
                continue
            # A label the form names but gives no text shows a picture (the
            # code sets it); one with neither, as the result, shows text the
            # program writes.
            shows_text = not (widget.cls == "QLabel" and widget.text("text") is None
                              and widget.text("accessibleName"))
            lines.append("    {%s, \"%s\", %s, %s}," % (literal(widget.name), widget.cls, literal(name(widget)),
                                                      "true" if shows_text else "false"))
        lines += ["};", ""]
        windows.append("    {%s, %s, %s}," % (literal(form.text("windowTitle")), literal(form.name), array))
    lines += ["inline constexpr Window kWindows[] = {"] + windows + ["};", "", "} // namespace form_controls", ""]
    pathlib.Path(sys.argv[2]).write_text("\n".join(lines), encoding="ascii")


main()
