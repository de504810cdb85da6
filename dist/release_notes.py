#!/usr/bin/env python3
"""The release notes of CHANGELOG.md in the form each package wants them.

    release_notes.py CHANGELOG.md debian MAINTAINER   the Debian changelog
    release_notes.py CHANGELOG.md metainfo            AppStream <releases>
    release_notes.py CHANGELOG.md text                plain text, for Windows
"""
import re
import sys
import textwrap
from datetime import datetime, timezone
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## (\d+\.\d+\.\d+\.\d+) - (\d{4}-\d{2}-\d{2})$")


def releases(text):
    """(version, date, [item, ...]) for each release, newest first."""
    found = []
    for line in text.splitlines():
        heading = HEADING.match(line)
        if heading:
            found.append((heading[1], heading[2], []))
        elif line.startswith("## "):
            sys.exit(f"not a release heading (## VERSION - YYYY-MM-DD): {line}")
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and line.startswith("  ") and found[-1][2]:
            found[-1][2][-1] += " " + line.strip()
        elif found and line.strip():
            sys.exit(f"a release's notes are '- ' items: {line}")
    if not found or not all(items for _, _, items in found):
        sys.exit("CHANGELOG.md: no release, or a release without notes")
    return found


def debian(found, maintainer):
    entries = []
    for version, date, items in found:
        # Noon UTC, as a day with no time is given everywhere else.
        when = datetime.fromisoformat(date).replace(hour=12, tzinfo=timezone.utc)
        body = "\n".join(textwrap.fill(item, 78, initial_indent="  * ", subsequent_indent="    ")
                         for item in items)
        entries.append(f"ombrix-metric ({version}) unstable; urgency=medium\n\n{body}\n\n"
                       f" -- {maintainer}  {when.strftime('%a, %d %b %Y %H:%M:%S %z')}\n")
    return "\n".join(entries)


def metainfo(found):
    out = ["  <releases>"]
    for version, date, items in found:
        out.append(f'    <release version="{version}" date="{date}">')
        out.append("      <description>")
        if len(items) == 1:
            out.append(f"        <p>{escape(items[0])}</p>")
        else:
            out.append("        <ul>")
            out.extend(f"          <li>{escape(item)}</li>" for item in items)
            out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    out.append("  </releases>")
    return "\n".join(out) + "\n"


def text(found):
    out = []
    for version, date, items in found:
        out.append(f"Ombrix-Metric {version}, {date}\n")
        out.extend(textwrap.fill(item, 72, initial_indent="  - ", subsequent_indent="    ") for item in items)
        out.append("")
    return "\r\n".join("\n".join(out).split("\n"))


def main(path, form, *rest):
    with open(path, encoding="utf-8") as source:
        found = releases(source.read())
    if form == "debian":
        sys.stdout.write(debian(found, *rest))
    elif form == "metainfo":
        sys.stdout.write(metainfo(found))
    elif form == "text":
        sys.stdout.write(text(found))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(*sys.argv[1:])
