#!/usr/bin/env python3
"""The release notes of CHANGELOG.md come out whole in every package's form:
the Debian changelog as dpkg reads it, the metainfo as XML, and a faulty
changelog stops the build rather than ship half its notes.

    release_notes_test.py SOURCE_DIR
"""
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

TWO_RELEASES = """# Changes

Some words about the file.

## 1.1.0.0 - 2027-03-02

- Rooms & decks: a sixth room type <Engine Room>, whose factor is
  the galley's.
- Entries take a comma as a decimal point.

## 1.0.0.0 - 2026-12-13

- First release.
"""

FAULTY = {
    "HeadingWithoutDate": "## 1.1.0.0\n\n- A change.\n",
    "VersionOfThreeParts": "## 1.1.0 - 2027-03-02\n\n- A change.\n",
    "ReleaseWithoutNotes": "## 1.1.0.0 - 2027-03-02\n\n## 1.0.0.0 - 2026-12-13\n\n- First release.\n",
    "NoteThatIsNotAnItem": "## 1.1.0.0 - 2027-03-02\n\nA change, as a paragraph.\n",
    "NoRelease": "# Changes\n\nNothing yet.\n",
}


def render(script, changelog, form, *rest):
    with tempfile.NamedTemporaryFile("w", suffix=".md") as file:
        file.write(changelog)
        file.flush()
        result = subprocess.run([sys.executable, script, file.name, form, *rest], capture_output=True)
    # Decoded as they are, line ends untouched.
    result.stdout, result.stderr = result.stdout.decode(), result.stderr.decode()
    return result


def check(name, condition, detail=""):
    print(f"{'PASS' if condition else 'FAIL'} {name}{': ' + detail if detail and not condition else ''}")
    return condition


def main(source):
    script = str(Path(source) / "dist" / "release_notes.py")
    ok = True
    debian = render(script, TWO_RELEASES, "debian", "A Maintainer <a@example.org>")
    with tempfile.NamedTemporaryFile("w") as file:
        file.write(debian.stdout)
        file.flush()
        parsed = subprocess.run(["dpkg-parsechangelog", "-l", file.name, "--all", "--format", "rfc822"],
                                capture_output=True, text=True)
        changes = subprocess.run(["dpkg-parsechangelog", "-l", file.name, "-SChanges"],
                                 capture_output=True, text=True)
    versions = [line.split()[1] for line in parsed.stdout.splitlines() if line.startswith("Version:")]
    ok &= check("DebianChangelogHasEveryReleaseNewestFirst",
                parsed.returncode == 0 and not parsed.stderr and versions == ["1.1.0.0", "1.0.0.0"],
                parsed.stdout + parsed.stderr)
    ok &= check("DebianChangelogKeepsEveryWordOfAnItem",
                "whose factor is the galley's" in " ".join(changes.stdout.split())
                and "Entries take a comma" in changes.stdout, changes.stdout)
    ok &= check("DebianChangelogLinesFitEightyColumns",
                all(len(line) <= 80 for line in debian.stdout.splitlines() if not line.startswith(" --")))

    metainfo = render(script, TWO_RELEASES, "metainfo")
    try:
        root = ET.fromstring(metainfo.stdout)
        releases = root.findall("release")
        items = [li.text for li in releases[0].iter("li")]
        ok &= check("MetainfoHasEveryReleaseWithItsItems",
                    [r.get("version") for r in releases] == ["1.1.0.0", "1.0.0.0"]
                    and [r.get("date") for r in releases] == ["2027-03-02", "2026-12-13"]
                    and items[0] == "Rooms & decks: a sixth room type <Engine Room>, whose factor is the galley's."
                    and releases[1].find("description/p").text == "First release.", metainfo.stdout)
    except ET.ParseError as error:
        ok &= check("MetainfoHasEveryReleaseWithItsItems", False, f"not XML: {error}\n{metainfo.stdout}")

    text = render(script, TWO_RELEASES, "text")
    ok &= check("WindowsTextHasWindowsLineEnds",
                "\r\n" in text.stdout and "\n" not in text.stdout.replace("\r\n", "")
                and "Ombrix-Metric 1.1.0.0, 2027-03-02" in text.stdout, repr(text.stdout))

    for name, changelog in FAULTY.items():
        result = render(script, changelog, "metainfo")
        ok &= check(f"Refuses{name}", result.returncode != 0 and result.stderr.strip() != "",
                    f"status {result.returncode}, output {result.stdout!r}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main(*sys.argv[1:])
