#!/usr/bin/env python3
"""Every link of the project's documents resolves: a link to a file names a
file of the tree, a link to a heading names a heading of that file, and a
path of the tree quoted as code (`windows/look/design.cpp`) still exists.

    links_test.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)|!\[[^\]]*\]\(([^)\s]+)\)")
CODE = re.compile(r"`([^`\s]+)`")
FENCE = re.compile(r"^```.*?^```", re.S | re.M)
# Quoted paths are checked when they start in one of the tree's own folders
# and name a file (a dot in the last part) or a folder (a slash at the end):
# build folders, the user's machine and test names (`web/chromium`) are not
# the tree.
TREE_FOLDERS = ("app", "bench", "calc", "cmake", "dist", "docs", "resources", "tests", "tools", "web", "windows")


def anchors(markdown):
    """The anchors of a file's headings, as GitHub makes them."""
    found = set()
    for heading in re.findall(r"^#+ (.+)$", FENCE.sub("", markdown), re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
        found.add(slug)
    return found


def faults(source, doc):
    text = doc.read_text(encoding="utf-8")
    prose = FENCE.sub("", text)
    for match in LINK.finditer(prose):
        target = match[1] or match[2]
        if re.match(r"[a-z]+:", target):
            yield f"{target}: a link out of the tree, which a reader offline cannot follow"
            continue
        path, _, anchor = target.partition("#")
        file = (doc.parent / path).resolve() if path else doc
        if not file.exists():
            yield f"{target}: no such file"
        elif anchor and file.suffix == ".md" and anchor not in anchors(file.read_text(encoding="utf-8")):
            yield f"{target}: no such heading in {file.relative_to(source)}"
    for quoted in CODE.findall(prose):
        path = quoted.rstrip(".,:;")
        if path.split("/")[0] not in TREE_FOLDERS or "/" not in path or re.search(r"[<>…$]", path):
            continue
        if not path.endswith("/") and "." not in path.rsplit("/", 1)[1]:
            continue
        if not any(source.glob(path.rstrip("/"))):
            yield f"`{quoted}`: no such path in the tree"


def main(source):
    source = Path(source).resolve()
    docs = [source / "README.md", source / "CONTRIBUTING.md", source / "SECURITY.md", source / "CHANGELOG.md",
            *sorted((source / "docs").glob("*.md")), source / "bench" / "README.md"]
    failed = False
    for doc in docs:
        if not doc.exists():
            print(f"FAIL {doc.relative_to(source)}: missing")
            failed = True
            continue
        for fault in faults(source, doc):
            print(f"FAIL {doc.relative_to(source)}: {fault}")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(*sys.argv[1:])
