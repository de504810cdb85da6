#!/usr/bin/env python3
"""The lists the documents give of the tree are the tree's:

- the README's row for `tests/` names every folder of tests/, and only
  those;
- the stage table of CONTRIBUTING.md's "How CI runs" gives the stages that
  .ci/run runs, in the order it runs them.

It first shows each check catching its fault in a small faulty tree, then
checks the tree.

    lists_test.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

import self_tested

CODE = re.compile(r"`([^`]+)`")


def test_folders(root):
    """The README's `tests/` row against the folders of tests/."""
    readme = (root / "README.md").read_text(encoding="utf-8")
    row = re.search(r"^\| `tests/` \|(.*)\|\s*$", readme, re.M)
    if not row:
        return ["README.md has no row for `tests/` in its table of folders"]
    named = {span.rstrip("/") for span in CODE.findall(row[1]) if span.endswith("/")}
    present = {path.name for path in (root / "tests").iterdir()
               if path.is_dir() and path.name != "__pycache__"}
    return [f"README.md's row for tests/ leaves out {name}/" for name in sorted(present - named)] + \
        [f"README.md's row for tests/ names {name}/, which tests/ does not hold" for name in sorted(named - present)]


def ci_stages(root):
    """What CONTRIBUTING.md's stage table gives against .ci/run's stages."""
    run = (root / ".ci" / "run").read_text(encoding="utf-8")
    stages = [" ".join(line.split()[1:]) for line in run.splitlines() if re.match(r"stage\s+\S", line)]
    contributing = (root / "CONTRIBUTING.md").read_text(encoding="utf-8")
    section = re.search(r"^## How CI runs\n(.*?)(?=^## |\Z)", contributing, re.M | re.S)
    if not section:
        return ["CONTRIBUTING.md has no section 'How CI runs'"]
    table = re.search(r"^\| stage \| what it does \|\n\|[-|]+\|\n((?:\|.*\n)+)", section[1], re.M)
    if not table:
        return ["CONTRIBUTING.md's 'How CI runs' has no table of stages ('| stage | what it does |')"]
    shown = [CODE.search(line)[1] for line in table[1].splitlines() if CODE.search(line)]
    if shown != stages:
        return [f"CONTRIBUTING.md's stages are {shown}, but .ci/run runs {stages}"]
    return []


def problems(root):
    return test_folders(root) + ci_stages(root)


def self_test(scratch):
    """Each check catches its fault in a small tree of its own."""
    (scratch / "tests" / "calc").mkdir(parents=True)
    (scratch / "tests" / "setup").mkdir()
    (scratch / ".ci").mkdir()
    (scratch / ".ci" / "run").write_text("set -e\nstage ./build.sh test\n# web first\nstage ./build.sh web\n"
                                         "stage ./build.sh windows\n")
    stages = "## How CI runs\n\n| stage | what it does |\n|---|---|\n{}\n\nText.\n"
    right = "| `./build.sh test` | a |\n| `./build.sh web` | b |\n| `./build.sh windows` | c |"
    cases = {
        "lists that hold": ("| `tests/` | `calc/`, and `setup/` |", right, []),
        "a folder left out": ("| `tests/` | `calc/` |", right, ["README.md's row for tests/ leaves out setup/"]),
        "a folder that is not there": ("| `tests/` | `calc/`, `setup/`, `wine/` |", right,
                                       ["README.md's row for tests/ names wine/, which tests/ does not hold"]),
        "stages out of order": ("| `tests/` | `calc/`, `setup/` |",
                                "| `./build.sh test` | a |\n| `./build.sh windows` | c |\n| `./build.sh web` | b |",
                                ["CONTRIBUTING.md's stages are ['./build.sh test', './build.sh windows', "
                                 "'./build.sh web'], but .ci/run runs ['./build.sh test', './build.sh web', "
                                 "'./build.sh windows']"]),
    }
    failed = False
    for name, (row, table, expected) in cases.items():
        (scratch / "README.md").write_text(f"| folder | what |\n|---|---|\n{row}\n")
        (scratch / "CONTRIBUTING.md").write_text(stages.format(table))
        got = problems(scratch)
        if got != expected:
            print(f"self-test '{name}': expected {expected}, got {got}")
            failed = True
    return not failed


def main():
    return self_tested.run(self_test, problems,
                           "README.md names every folder of tests/; CONTRIBUTING.md gives .ci/run's stages in order")


if __name__ == "__main__":
    sys.exit(main())
