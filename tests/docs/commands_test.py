#!/usr/bin/env python3
"""Every command the documents show runs as shown, and every test they name
exists. README.md, CONTRIBUTING.md, docs/ and bench/README.md are read for
the commands of their fenced blocks and their inline code:

- each `./build.sh WORD ...` is a command build.sh has (an arm of its
  `case`), given no more words than that arm reads, at least as many as its
  usage (the header comment and the usage line) asks for, and under the
  placeholder names that usage gives them;
- each `ctest -R`/`-E` regular expression and each test name quoted as code
  (`calc/…`, `web/chromium/<case>`) names tests that exist. Those of the
  desktop build (a `ctest --test-dir build`, or a name whose first segment
  the desktop build has) are matched against `ctest -N` of BUILD_DIR. The
  other builds' (web, Windows), which this build cannot list, are matched
  against the names the CMake sources register (see read_templates).

The table of test names in docs/testing.md shows every kind of test the
builds register (each first segment, such as `wine/…` or `x11@1.5x/…`).

It first shows each check catching its fault in a small faulty document,
then checks the documents.

    commands_test.py SOURCE_DIR BUILD_DIR [CTEST]
"""
import re
import shlex
import subprocess
import sys
from pathlib import Path

FENCE = re.compile(r"^```[^\n]*\n(.*?)^```", re.S | re.M)
SPAN = re.compile(r"`([^`]+)`")
# Markers in a test name's template: one unknown path segment (a CMake
# variable the test cannot resolve), and anything at all (the names
# gtest_discover_tests adds after its TEST_PREFIX).
SEGMENT, ANYTHING = "\x00", "\x01"
# The build folder the documents call the desktop build.
DESKTOP_BUILD = "build"


# ---- build.sh's usage -------------------------------------------------------

class Command:
    def __init__(self):
        self.required = None      # words the usage asks for, at least
        self.placeholders = set()  # the names the usage gives its words
        self.most = 0              # words the arm reads; None for any number


def synopsis_words(synopsis):
    """The placeholder words of a usage's argument part ("[RELEASE [ARCH...]]"),
    each with whether it is optional and whether it repeats."""
    words, depth = [], 0
    for token in re.findall(r"\[|\]|[^\s\[\]]+", synopsis):
        if token == "[":
            depth += 1
        elif token == "]":
            depth -= 1
        else:
            words.append((token.removesuffix("..."), depth > 0, token.endswith("...")))
    return words


def read_usage(build_sh):
    """build.sh's commands: the arms of its `case "${1:-}" in`, what each arm
    reads of its words, and what the header comment and the usage line say
    they are."""
    lines = build_sh.splitlines()
    commands, arm, start = {}, None, None
    for number, line in enumerate(lines):
        if start is None:
            if re.match(r'case "\$\{1:-\}" in\s*$', line):
                start = number
            continue
        if line.startswith("esac"):
            break
        label = re.match(r"([a-z][a-z0-9|-]*)\)\s*$", line)
        if label:
            arm = [commands.setdefault(name, Command()) for name in label[1].split("|")]
            arm_lines = []
            for body in lines[number + 1:]:
                if re.match(r"([a-z][a-z0-9|-]*|\*)\)\s*$", body) or body.startswith("esac"):
                    break
                arm_lines.append(re.sub(r"(^|\s)#.*", "", body))
            most = arm_reads("\n".join(arm_lines))
            for command in arm:
                command.most = most
    # What the usage says of the arguments: the header comment's lines
    # ("#   ./build.sh package [RELEASE [ARCH...]]") and the usage line.
    synopses = []
    for line in lines:
        header = re.match(r"#\s+\./build\.sh\s+([a-z][a-z0-9-]*)((?:\s+[\[\]A-Z_.]+(?=\s|$))*)", line)
        if header and not line.startswith("#!"):
            synopses.append((header[1], header[2]))
        usage = re.search(r'usage: \$0 ([^"]*)"', line)
        if usage:
            for alternative in top_level_alternatives(usage[1]):
                name, _, synopsis = alternative.strip().partition(" ")
                synopses.append((name, synopsis))
    for name, synopsis in synopses:
        if name not in commands:
            continue
        words = synopsis_words(synopsis)
        command = commands[name]
        command.placeholders |= {word for word, _, _ in words}
        required = sum(1 for _, optional, _ in words if not optional)
        command.required = required if command.required is None else min(command.required, required)
    return commands


def arm_reads(body):
    """How many words after the command an arm of build.sh reads: "$2" or
    "${2:-default}" is the first; after a `shift`, "$1" is, and "$@" or
    "${@:2}" any number. None for any number."""
    shifted = re.search(r"^\s*shift\b", body, re.M) is not None
    if shifted and re.search(r"\$@|\$\{@", body):
        return None
    numbers = [int(n) for n in re.findall(r"\$\{?([1-9])", body)]
    offset = 0 if shifted else 1
    return max((n - offset for n in numbers), default=0)


# ---- the tests that exist ---------------------------------------------------

def read_templates(cmake_files):
    """The test names the CMake sources register, as templates: the names of
    add_test (either signature) and the prefixes of gtest_discover_tests,
    with each ${variable} resolved from the same file's foreach() lists and
    set() calls where it can be, and left as one unknown segment where it
    cannot (a value computed by math() or list(GET), a list read at run
    time). So a name shown for a build the test cannot list (web, Windows)
    must fit a name registered for it, word for word where the sources
    spell it out."""
    templates = set()
    for text in cmake_files.values():
        text = re.sub(r"(?m)#.*$", "", text)
        values = {}
        for var, items in re.findall(r"foreach\s*\(\s*(\w+)\s+([^)]*)\)", text):
            items = items.split()
            if items and items[0] in ("IN", "RANGE"):
                if items[:2] != ["IN", "ITEMS"]:
                    values.setdefault(var, set()).add(SEGMENT)
                    continue
                items = items[2:]
            values.setdefault(var, set()).update(items)
        for var, value in re.findall(r"\bset\s*\(\s*(\w+)\s+([^\s)]+)\s*\)", text):
            values.setdefault(var, set()).add(value.strip('"'))
        # gtest_discover_tests' and add_test's calls may span lines.
        names = re.findall(r"\badd_test\s*\(\s*NAME\s+([^\s)]+)", text)
        names += [n for n in re.findall(r"\badd_test\s*\(\s*([^\s)]+)\s", text) if n != "NAME"]
        names += [p + ANYTHING for p in re.findall(r'TEST_PREFIX\s+"([^"]+)"', text)]
        for name in names:
            templates |= expand(name.strip('"'), values)
    return templates


def expand(name, values, depth=0):
    found = re.search(r"\$\{(\w+)\}", name)
    if not found:
        return {name}
    options = values.get(found[1], {SEGMENT}) if depth < 5 else {SEGMENT}
    result = set()
    for option in options:
        result |= expand(name[:found.start()] + option + name[found.end():], values, depth + 1)
    return result


def fits(text, template, whole):
    """Whether a name a template makes starts with text (or, whole, is it)."""
    def at(i, j):
        if i == len(text):
            return not whole or j == len(template)
        if j == len(template):
            return False
        marker = template[j]
        if marker in (SEGMENT, ANYTHING):
            k = i
            while k < len(text) and (marker == ANYTHING or text[k] != "/"):
                k += 1
                if at(k, j + 1):
                    return True
            return False
        return text[i] == marker and at(i + 1, j + 1)
    return at(0, 0)


def read_ctest_list(output):
    """The names `ctest -N` lists, and the test programs not built yet, whose
    tests gtest_discover_tests lists only once they are."""
    # A parametrized GoogleTest's line ends in its parameter:
    #   Test  #7: calc/Rooms/CalcLoadTable.Writes/GalleyCubicMetre  # GetParam() = ...
    names = re.findall(r"^\s*Test\s+#\d+: (\S+)", output, re.M)
    return [n for n in names if not n.endswith("_NOT_BUILT")], \
        [n.removesuffix("_NOT_BUILT") for n in names if n.endswith("_NOT_BUILT")]


# ---- what the documents show ------------------------------------------------

def code(markdown):
    """Each command line of the fenced blocks, and each inline code span, with
    its line number: (line, text, fenced)."""
    found = []
    for block in FENCE.finditer(markdown):
        first = markdown.count("\n", 0, block.start(1)) + 1
        logical, start = "", None
        for number, line in enumerate(block[1].splitlines(), first):
            start = number if start is None else start
            if line.rstrip().endswith("\\"):
                logical += line.rstrip()[:-1] + " "
                continue
            found.append((start, logical + line, True))
            logical, start = "", None
    prose = FENCE.sub(lambda m: "\n" * m[0].count("\n"), markdown)
    for span in SPAN.finditer(prose):
        if "\n\n" not in span[1]:
            found.append((prose.count("\n", 0, span.start()) + 1, " ".join(span[1].split()), False))
    return found


def words_from(text, command):
    """The words of the command that starts at `command` in text, up to the
    end of the line, a shell operator or a comment; None if it cannot be read."""
    at = [m.start() for m in re.finditer(r"(?:^|(?<=[\s(]))" + re.escape(command) + r"(?=\s|$)", text)]
    commands = []
    for start in at:
        lexer = shlex.shlex(text[start:], posix=True, punctuation_chars=";&|()<>")
        lexer.whitespace_split = True
        lexer.commenters = "#"
        words = []
        try:
            for word in lexer:
                if set(word) <= set(";&|()<>"):
                    break
                words.append(word)
        except ValueError:
            words = None
        commands.append(words)
    return commands


def build_commands(markdown):
    for line, text, _ in code(markdown):
        for words in words_from(text, "./build.sh"):
            yield line, None if words is None else words[1:]


def ctest_regexes(markdown):
    """(line, test folder, regular expression) of each ctest -R or -E shown."""
    for line, text, _ in code(markdown):
        for words in words_from(text, "ctest"):
            if not words:
                continue
            folder, regexes = None, []
            for option, value in zip(words, words[1:] + [None]):
                if option == "--test-dir":
                    folder = value
                elif option in ("-R", "-E", "--tests-regex", "--exclude-regex") and value is not None:
                    regexes.append(value)
            for regex in regexes:
                yield line, folder, regex


def shown_names(markdown, templates, desktop_prefixes, exists):
    """The test names quoted as code: `calc/…`, `web/chromium/<case>`,
    `wine/VersionRecordAndIcon`. A quoted text is taken for one when its
    first segment is one of a test's (so a misspelt first segment reads as
    some other text) and it is no path of the tree."""
    for line, text, fenced in code(markdown):
        if fenced or re.search(r"[\s:=\"'`]", text) or "/" not in text or text[0] in "/.~-$":
            continue
        if exists(text):
            continue
        first = text.split("/")[0]
        literal = re.split(r"…|<", first)[0]
        if first in desktop_prefixes or any(
                fits(literal + ("/" if literal == first else ""), t, False) for t in templates):
            yield line, text


def regex_prefix(regex):
    """The literal text a (simple) regular expression's matches start with,
    and whether that is the whole of them."""
    literal, i = "", 0
    if regex.startswith("^"):
        i = 1
    while i < len(regex):
        char = regex[i]
        if char == "\\" and i + 1 < len(regex) and not regex[i + 1].isalnum():
            literal += regex[i + 1]
            i += 2
            continue
        if char in "*?{":
            return literal[:-1], False
        if char == "$":
            return literal, i == len(regex) - 1
        if char in ".^+()[]|\\":
            return literal, False
        literal += char
        i += 1
    return literal, False


def top_level_alternatives(regex):
    parts, depth, current = [], 0, ""
    for i, char in enumerate(regex):
        escaped = i > 0 and regex[i - 1] == "\\"
        if not escaped:
            depth += {"(": 1, ")": -1, "[": 1, "]": -1}.get(char, 0)
        if char == "|" and depth == 0 and not escaped:
            parts.append(current)
            current = ""
        else:
            current += char
    return parts + [current]


def faults(markdown, commands, templates, desktop, exists):
    desktop_prefixes = {name.split("/")[0] for name in desktop}
    for line, words in build_commands(markdown):
        if words is None:
            yield line, "a ./build.sh command that cannot be read (unbalanced quotes?)"
            continue
        if not words:
            continue  # the script named, not a command
        name, arguments = words[0], words[1:]
        shown = " ".join(words)
        command = commands.get(name)
        if command is None:
            yield line, f"./build.sh {shown}: build.sh has no command '{name}' (it has {', '.join(sorted(commands))})"
            continue
        shown_words = synopsis_words(" ".join(arguments))
        least = sum(1 for _, optional, _ in shown_words if not optional)
        most = None if any(repeats for _, _, repeats in shown_words) else len(shown_words)
        if command.required is not None and least < command.required:
            yield line, f"./build.sh {shown}: '{name}' needs {command.required} word(s) after it"
        if command.most is not None and (most is None or most > command.most):
            yield line, f"./build.sh {shown}: '{name}' reads {command.most} word(s) after it at most"
        for word, _, _ in shown_words:
            if re.fullmatch(r"[A-Z][A-Z0-9_]*", word) and command.placeholders and word not in command.placeholders:
                yield line, (f"./build.sh {shown}: {word} is not a word build.sh's usage of '{name}' names "
                             f"({', '.join(sorted(command.placeholders))})")
    for line, folder, regex in ctest_regexes(markdown):
        if folder in (None, DESKTOP_BUILD):
            try:
                if not any(re.search(regex, name) for name in desktop):
                    yield line, f"ctest -R '{regex}': no test of the desktop build matches it"
            except re.error as error:
                yield line, f"ctest -R '{regex}': not a regular expression ({error})"
            continue
        for alternative in top_level_alternatives(regex):
            literal, whole = regex_prefix(alternative)
            if not any(fits(literal, t, whole) for t in templates):
                yield line, f"ctest --test-dir {folder} -R '{regex}': no test the CMake sources register matches it"
    for line, name in shown_names(markdown, templates, desktop_prefixes, exists):
        if name.split("/")[0] in desktop_prefixes:
            pattern = "".join(".*" if part == "…" else "[^/]+" if part.startswith("<") else re.escape(part)
                              for part in re.split(r"(…|<[^>]*>)", name) if part)
            if not any(re.fullmatch(pattern, test) for test in desktop):
                yield line, f"`{name}`: no test of the desktop build has this name (nor is it a path of the tree)"
            continue
        literal = re.split(r"…|<", name)[0]
        whole = literal == name
        if not any(fits(literal, t, whole) for t in templates):
            yield line, f"`{name}`: no test the CMake sources register has this name (nor is it a path of the tree)"


def family(name):
    """A test name's kind: its first segment without the scale after an @
    (`x11@1.5x/…` and `x11@2x/…` are both x11's)."""
    return re.split(r"[@/…<]", name)[0]


def families_left_out(table_page, templates, desktop):
    """The kinds of test, of every build, that the testing page's table of
    test names does not show."""
    shown = {family(span) for line in table_page.splitlines() if line.startswith("|")
             for span in SPAN.findall(line) if "/" in span}
    registered = {family(name) for name in [*templates, *desktop] if not name.startswith(SEGMENT)}
    return sorted(registered - shown - {""})


# ---- the faulty documents ---------------------------------------------------

FIXTURE_BUILD_SH = """#!/usr/bin/env bash
# Builds it.
#
#   ./build.sh run     build, then start it
#   ./build.sh cross ARCH...
#                      the tests, cross-built
#   ./build.sh serve [PORT]
#                      serves it
set -e
case "${1:-}" in
run)
    exec build/app   # $2 is never read
    ;;
cross)
    shift
    [ $# -gt 0 ] || exit 2
    for arch in "$@"; do tools/cross "$arch"; done
    ;;
serve)
    exec node serve.mjs "${2:-8080}"
    ;;
bench)
    exec bench/run.sh "${2:-21}"
    ;;
*)
    echo "usage: $0 run|cross ARCH...|serve [PORT]|bench" >&2
    ;;
esac
"""

FIXTURE_CMAKE = {
    "tests/calc/CMakeLists.txt": """
gtest_discover_tests(calc_tests TEST_PREFIX "calc/" TEST_LIST calc_tests)
add_test(NAME calc/ReadEntryAgrees COMMAND x)
""",
    "web/page_cases.cmake": """
foreach(browser chromium firefox)
    foreach(server node nginx)
        set(prefix web/${browser})
        if(server STREQUAL "nginx")
            set(prefix web/${browser}/nginx)
        endif()
        foreach(line IN LISTS listed)
            add_test(${prefix}/${name} node runner ${browser})
        endforeach()
    endforeach()
endforeach()
""",
    "tests/wine/CMakeLists.txt": """
foreach(dpi 120 144)
    math(EXPR percent "${dpi} * 100 / 96")
    add_test(NAME wine@${percent}%/DesignFitAndPaint
        COMMAND x)
endforeach()
add_test(NAME windows-signature/Program COMMAND x)
""",
}

FIXTURE_CTEST_N = """Test project /tmp/build
  Test  #1: calc/Rooms/CalcLoadTable.WritesCaption/GalleyCubicMetre  # GetParam() = GalleyCubicMetre
  Test  #2: calc/CalcLoad.LastSelectedRoomWins
  Test  #3: calc/ReadEntryAgrees
  Test  #4: windows/MainWindow.OpensWithStartingValues
  Test  #5: docs/EveryLinkResolves

Total Tests: 5
"""

FIXTURE_PATHS = {"web/tests/page_test.mjs", "windows/look/"}

GOOD_DOCUMENT = """# A document

Run `./build.sh run`, `./build.sh serve [PORT]`, `./build.sh cross
arm64 armhf` or `./build.sh bench 5`; the names start `calc/…`,
`windows/…`, `web/chromium/<case>`, `wine@…%/…` and
`windows-signature/Program`; `web/tests/page_test.mjs` and
`windows/look/` are files, `text/javascript` a type.

```sh
sudo ./build.sh cross ARCH...          # a comment
ctest --test-dir build -R '^calc/Rooms/CalcLoadTable\\.' --output-on-failure
ctest --test-dir build -R 'windows/MainWindow' -V && echo done
ctest --test-dir build-web -R 'web/firefox/nginx/Reset$'
ctest --test-dir build-web \\
    -R '^web/chromium/'
```
"""

FAULTY_DOCUMENTS = {
    "CommandBuildShHasNot": "`./build.sh tset`",
    "WordToACommandThatReadsNone": "```sh\n./build.sh run now\n```",
    "TooManyWords": "Serve it: `./build.sh serve 8080 8081`.",
    "RequiredWordLeftOut": "`./build.sh cross`",
    "PlaceholderTheUsageDoesNotName": "`./build.sh serve [DIR]`",
    "RegexMatchingNoDesktopTest": "```sh\nctest --test-dir build -R 'calc/CalcLoadTable'\n```",
    "RegexOfAnUnknownPrefix": "```sh\nctest --test-dir build -R '^gtk-light/'\n```",
    "DesktopNameMisspelt": "the test `windows/MainWindw.OpensWithStartingValues`",
    "OtherBuildUnknownBrowser": "```sh\nctest --test-dir build-web -R '^web/safari/'\n```",
    "OtherBuildUnknownName": "the test `windows-signature/Installer`",
    "OtherBuildNameAfterAVariable": "`wine@150%/DesignFitAndPaints`",
}


FIXTURE_TABLE = """| names | what |
|---|---|
| `calc/…`, `windows/…` | the calculation, the windows |
| `docs/…` | the documents |
| `web/…` | the page |
| `wine@…%/…`, `windows-signature/…` | Windows |
"""


def check(name, condition, detail=""):
    print(f"{'PASS' if condition else 'FAIL'} {name}{': ' + detail if detail and not condition else ''}")
    return condition


def fixture_faults(document):
    desktop, _ = read_ctest_list(FIXTURE_CTEST_N)
    return [f"{line}: {fault}" for line, fault in faults(
        document, read_usage(FIXTURE_BUILD_SH), read_templates(FIXTURE_CMAKE), desktop,
        lambda path: path in FIXTURE_PATHS)]


def main(source, build, ctest="ctest"):
    source = Path(source).resolve()
    ok = True
    found = fixture_faults(GOOD_DOCUMENT)
    ok &= check("AcceptsWhatIsRight", not found, "; ".join(found))
    for name, document in FAULTY_DOCUMENTS.items():
        found = fixture_faults(document)
        ok &= check(f"Catches{name}", len(found) == 1, f"{len(found)} faults: {'; '.join(found)}")
    desktop, _ = read_ctest_list(FIXTURE_CTEST_N)
    left_out = families_left_out(FIXTURE_TABLE, read_templates(FIXTURE_CMAKE), desktop)
    ok &= check("AcceptsATableOfEveryKindOfTest", not left_out, ", ".join(left_out))
    left_out = families_left_out(FIXTURE_TABLE.replace(", `windows-signature/…`", ""),
                                 read_templates(FIXTURE_CMAKE), desktop)
    ok &= check("CatchesAKindOfTestLeftOutOfTheTable", left_out == ["windows-signature"], ", ".join(left_out))
    _, not_built = read_ctest_list(FIXTURE_CTEST_N + "  Test  #6: window_tests_NOT_BUILT\n")
    ok &= check("SeesTestProgramsNotBuilt", not_built == ["window_tests"], repr(not_built))

    commands = read_usage((source / "build.sh").read_text(encoding="utf-8"))
    ok &= check("ReadsBuildShsCommands", {"run", "test"} <= set(commands), ", ".join(sorted(commands)))
    skip = {"node_modules", ".git"}
    cmake_files = {str(p.relative_to(source)): p.read_text(encoding="utf-8")
                   for pattern in ("CMakeLists.txt", "*.cmake") for p in source.rglob(pattern)
                   if not skip & set(p.relative_to(source).parts)
                   and not p.relative_to(source).parts[0].startswith("build")}
    templates = read_templates(cmake_files)
    listed = subprocess.run([ctest, "--test-dir", build, "-N"], capture_output=True, text=True)
    desktop, not_built = read_ctest_list(listed.stdout)
    ok &= check("ListsTheDesktopBuildsTests", listed.returncode == 0 and desktop and not not_built,
                f"ctest -N in {build} (status {listed.returncode}) lists {len(desktop)} tests"
                + (f"; not built yet: {', '.join(not_built)} (build them first)" if not_built else ""))

    def exists(path):
        return not path.startswith("/") and any(source.glob(path.rstrip("/")))

    docs = [source / "README.md", source / "CONTRIBUTING.md", source / "SECURITY.md", *sorted((source / "docs").glob("*.md")),
            source / "bench" / "README.md"]
    found = [f"{doc.relative_to(source)}:{line}: {fault}"
             for doc in docs
             for line, fault in faults(doc.read_text(encoding="utf-8"), commands, templates, desktop, exists)]
    ok &= check("EveryCommandAndTestNameShownExists", not found, "\n  " + "\n  ".join(found))
    left_out = families_left_out((source / "docs" / "testing.md").read_text(encoding="utf-8"), templates, desktop)
    ok &= check("TestingPageTableShowsEveryKindOfTest", not left_out,
                "docs/testing.md's table of test names leaves out " + ", ".join(f"{f}/…" for f in left_out))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main(*sys.argv[1:])
