#!/usr/bin/env python3
"""The table of settings in docs/settings.md is the tree's: every environment
variable that a command, a script or a test of the project reads is a row of
it, and every row names a variable that something reads.

A variable is read where the code takes it from the environment:
- a shell script: `$NAME` or `${NAME...}` where the script does not set NAME
  itself (NAME=..., local, read, for);
- Python: os.environ.get("NAME"), os.environ["NAME"], os.getenv("NAME"),
  "NAME" in os.environ;
- JavaScript: process.env.NAME, process.env["NAME"];
- CMake: $ENV{NAME} or ENV{NAME};
- C++: getenv, qgetenv or qEnvironmentVariable...("NAME").

The system's and other programs' own variables (HOME, DISPLAY, XDG_...,
QT_..., the shell's own) are not the project's settings; SYSTEM lists them.

It first shows each check catching its fault in a small faulty tree, then
checks the tree.

    settings_test.py SOURCE_DIR
"""
import re
import subprocess
import sys
from pathlib import Path

import self_tested

TABLE = "docs/settings.md"
ROW = re.compile(r"^\| `([A-Z][A-Z0-9_]*)` \|", re.M)

# Read by the project, defined by the system, the shell or another program.
SYSTEM = {
    "HOME", "PATH", "USER", "LOGNAME", "SHELL", "PWD", "OLDPWD", "TMPDIR", "LANG", "LC_ALL", "TERM",
    "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SUDO_USER", "SUDO_UID",
    "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
    "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "NODE_PATH", "GDK_SCALE", "GTK_THEME",
    "WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "WINEARCH",
    "SECONDS", "RANDOM", "LINENO", "FUNCNAME", "BASH_SOURCE", "BASH_REMATCH", "PIPESTATUS", "PPID", "UID",
    "EUID", "IFS", "OPTARG", "OPTIND", "HOSTNAME", "BASHPID",
    "CC", "CXX", "CFLAGS", "CXXFLAGS", "LDFLAGS", "DESTDIR", "MAKEFLAGS",
    "DEB_BUILD_OPTIONS", "DEB_HOST_MULTIARCH", "DEB_HOST_ARCH", "DEB_BUILD_PROFILES",
    "CHROME_PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "GNUPGHOME",
}
# Not the shell's at all: words of another language inside a shell script.
OTHER_LANGUAGES = {
    "INSTDIR",  # NSIS's, in the installer script make-download.sh writes
    "JSON",     # JavaScript's, in a node -e program
    "NF",       # awk's
}
SYSTEM_PREFIXES = ("QT_", "XDG_", "LC_", "GTK_", "MESA_", "LIBGL_", "DEB_", "DPKG_", "AT_SPI_", "AUTOPKGTEST_",
                   "PIUPARTS_")  # piuparts's, for the scripts it runs

NAME = r"([A-Z][A-Z0-9_]*)(?![a-z])"
READS = {
    "python": [rf'os\.environ\.get\(\s*"{NAME}"', rf'os\.environ\[\s*"{NAME}"\s*\]',
               rf'os\.getenv\(\s*"{NAME}"', rf'"{NAME}"\s+in\s+os\.environ'],
    "js": [rf"process\.env\.{NAME}", rf'process\.env\[\s*"{NAME}"\s*\]'],
    "cmake": [rf"\$ENV\{{{NAME}\}}", rf"DEFINED\s+ENV\{{{NAME}\}}"],
    "cpp": [rf'\bq?getenv\(\s*"{NAME}"', rf'qEnvironmentVariable\w*\(\s*"{NAME}"'],
}
SHELL_READ = re.compile(rf"\$\{{?#?{NAME}")


def kind(path, text):
    name = path.name
    if name.endswith((".sh", ".bash")) or name in ("build.sh", "run") or re.match(r"#!.*\b(ba)?sh\b", text):
        return "shell"
    if name.endswith(".py"):
        return "python"
    if name.endswith((".mjs", ".js")):
        return "js"
    if name == "CMakeLists.txt" or name.endswith(".cmake"):
        return "cmake"
    if name.endswith((".cpp", ".h")):
        return "cpp"
    return None


def shell_reads(text):
    """The variables a shell script reads and does not set itself."""
    # What the script runs in other languages (python3 -c, node -e) or
    # hands to an inner shell in single quotes is still its text: its $NAME
    # are read there, by the same rule.
    # Comment lines say how a script is called ("ROOT=... script.sh"), which
    # sets nothing.
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)
    read = set(SHELL_READ.findall(text))
    own = set(re.findall(rf"(?:^|[\s;(&|`]){NAME}=", text, re.M))
    own |= set(re.findall(r"\b(?:local|readonly|declare|export|read)\s+(?:-\w+\s+)*((?:[A-Z][A-Z0-9_]*\s*)+)", text))
    own |= set(re.findall(rf"\bfor\s+{NAME}\s+in\b", text))
    own = {word for group in own for word in group.split()}
    # ${NAME:-default} and ${NAME:=...} read NAME even where NAME=... sets it
    # from that default.
    defaulted = set(re.findall(rf"\$\{{{NAME}:?[-=?+]", text))
    return (read - own) | defaulted


SOURCES = re.compile(r"(?:^|[\s;])(?:\.|source)\s+\"?(?:\$\w+/)?([\w./-]+\.sh)\b", re.M)


def set_by_sourcing(root, files):
    """For each shell library, the names the scripts that source it set."""
    names = {}
    for relative in files:
        path = root / relative
        if not path.name.endswith(".sh") and path.name not in ("build.sh", "run"):
            continue
        try:
            text = path.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        for library in SOURCES.findall(text):
            own = set(re.findall(rf"(?:^|[\s;(&|`]){NAME}=", text, re.M))
            names.setdefault(Path(library).name, set()).update(own)
    return names


def reads_in(root, files):
    found = {}
    sourced = set_by_sourcing(root, files)
    for relative in files:
        path = root / relative
        if path.resolve() == Path(__file__).resolve():
            continue  # its own faulty examples
        try:
            text = path.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        language = kind(path, text)
        if language == "shell":
            names = shell_reads(text) - sourced.get(path.name, set())
        elif language:
            names = {name for pattern in READS[language] for name in re.findall(pattern, text)}
        else:
            continue
        for name in names:
            if name in SYSTEM or name in OTHER_LANGUAGES or name.startswith(SYSTEM_PREFIXES):
                continue
            found.setdefault(name, []).append(str(relative))
    return found


def problems(root, files):
    table = (root / TABLE).read_text(encoding="utf-8")
    rows = ROW.findall(table)
    wrong = [f"{TABLE} has {name} twice" for name in sorted({n for n in rows if rows.count(n) > 1})]
    found = reads_in(root, files)
    wrong += [f"{name} is read by {', '.join(sorted(found[name]))} but is not in {TABLE}"
              for name in sorted(set(found) - set(rows))]
    wrong += [f"{TABLE} names {name}, which nothing reads" for name in sorted(set(rows) - set(found))]
    return wrong


def tracked(root):
    listed = subprocess.run(["git", "-C", str(root), "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0 and listed.stdout.strip():
        return [Path(line) for line in listed.stdout.splitlines()]
    # Not a clone (a Debian source package): every file but the builds' and
    # the packaging's own (obj-*/, debian/).
    def kept(relative):
        top = relative.parts[0]
        return not (top in ("build", "debian", ".git") or top.startswith(("build-", "obj-"))
                    or "node_modules" in relative.parts)
    return [path.relative_to(root) for path in root.rglob("*")
            if path.is_file() and kept(path.relative_to(root))]


def self_test(scratch):
    """Each check catches its fault in a small tree of its own."""
    (scratch / "docs").mkdir(parents=True)
    (scratch / "tools").mkdir()
    (scratch / "tools" / "a.sh").write_text('#!/bin/sh\nmine=1\necho "$mine ${OMBRIX_X:-1} $HOME"\n'
                                             'OMBRIX_Y=${OMBRIX_Y:-2}\nfor OMBRIX_Z in a; do :; done\n')
    (scratch / "tools" / "b.py").write_text('import os\nos.environ.get("OMBRIX_P")\n')
    (scratch / "tools" / "c.mjs").write_text("process.env.OMBRIX_J;\n")
    files = [Path("tools/a.sh"), Path("tools/b.py"), Path("tools/c.mjs")]
    cases = {
        "a complete table": ("| `OMBRIX_X` |\n| `OMBRIX_Y` |\n| `OMBRIX_P` |\n| `OMBRIX_J` |\n", []),
        "a variable missing": ("| `OMBRIX_X` |\n| `OMBRIX_Y` |\n| `OMBRIX_J` |\n",
                               ["OMBRIX_P is read by tools/b.py but is not in docs/settings.md"]),
        "a variable nothing reads": ("| `OMBRIX_X` |\n| `OMBRIX_Y` |\n| `OMBRIX_P` |\n| `OMBRIX_J` |\n| `OMBRIX_Z` |\n",
                                     ["docs/settings.md names OMBRIX_Z, which nothing reads"]),
    }
    failed = False
    for name, (table, expected) in cases.items():
        (scratch / TABLE).write_text(table)
        got = problems(scratch, files)
        if got != expected:
            print(f"self-test '{name}': expected {expected}, got {got}")
            failed = True
    return not failed


def main():
    return self_tested.run(self_test, lambda root: problems(root, tracked(root)),
                           f"{TABLE}: every setting the tree reads, and only those")


if __name__ == "__main__":
    sys.exit(main())
