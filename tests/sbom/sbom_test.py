#!/usr/bin/env python3
"""The bills of materials follow what the build used: tools/sbom/sbom.py run
on a small fixture (a dpkg database with copyright files, a .buildinfo, a
Debian package, Qt's build and source, emscripten's files), then on the same
fixture with one component changed, must tell the change; a record that
disagrees with the database fails; the same inputs give the same bytes.

    sbom_test.py SOURCE_DIR
"""
import io
import json
import os
import subprocess
import sys
import tarfile
import tempfile
from pathlib import Path

source = Path(sys.argv[1])
sys.path.insert(0, str(source / "tools/sbom"))
import sbom  # noqa: E402

failures = []


def check(what, condition):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


# Debian's licence names to SPDX: the forms the copyright files use.
for text, expected in [
    ("LGPL-3 or GPL-2", "LGPL-3.0-only OR GPL-2.0-only"),
    ("GPL-2 with Font exception", "GPL-2.0-only WITH Font-exception-2.0"),
    ("GPL-3 with Qt-1.0 exception", "GPL-3.0-only WITH Qt-GPL-exception-1.0"),
    ("Expat", "MIT"),
    ("SIL-OFL-1.1", "OFL-1.1"),
    ("BSD-3-clause and Zlib", "BSD-3-Clause AND Zlib"),
    ("public-domain", None),
    ("GPL-2+-with-link-exception", None),
    ("GPL-2 with unheard-of exception", None),
]:
    check(f"licence {text!r} is {expected!r}", sbom.spdx_of(text) == expected)
check("a licence without an SPDX id is given by name",
      sbom.licences("public-domain") == [{"license": {"name": "public-domain"}}])


def dep5(licence):
    return (f"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n"
            f"Files: debian/*\nCopyright: someone\nLicense: GPL-2+\n\n"
            f"Files: *\nCopyright: someone\nLicense: {licence}\n")


def fixture(folder, qt_version="6.4.2+dfsg-10", qt_licence="LGPL-3 or GPL-2", face_owner="fonts-liberation",
            recorded_qt=None, zlib="1.2.13", musl="1.2.2"):
    """A build's inputs in folder, with the components the arguments name."""
    root = folder / "root"
    packages = [
        ("libqt6core6", qt_version, "amd64", "qt6-base", qt_licence),
        ("libc6", "2.36-9", "amd64", "glibc", "LGPL-2.1+"),
        ("fonts-liberation", "1:2.1.5-3", "all", None, "SIL-OFL-1.1"),
        ("fonts-other", "1.0-1", "all", None, "Expat"),
        ("cmake", "3.25.1-1", "amd64", None, "BSD-3-clause"),
        ("emscripten", "3.1.6~dfsg-5", "all", None, "Expat or NCSA"),
        ("mingw-w64-x86-64-dev", "10.0.0-3", "all", "mingw-w64", "ZPL-2.1"),
    ]
    status = []
    for name, version, arch, src, licence in packages:
        status.append(f"Package: {name}\nStatus: install ok installed\nArchitecture: {arch}\nVersion: {version}\n"
                      + (f"Source: {src}\n" if src else "") + "Maintainer: Debian\n")
        (root / "usr/share/doc" / name).mkdir(parents=True)
        (root / "usr/share/doc" / name / "copyright").write_text(dep5(licence))
    (root / "var/lib/dpkg/info").mkdir(parents=True)
    (root / "var/lib/dpkg/status").write_text("\n".join(status))
    (root / f"var/lib/dpkg/info/{face_owner}.list").write_text("/usr/share/fonts/Face-Bold.ttf\n")
    (root / "var/lib/dpkg/info/emscripten.list").write_text("/emsdk/emcc.py\n")
    (root / "var/lib/dpkg/info/mingw-w64-x86-64-dev.list").write_text("/usr/x86_64-w64-mingw32/lib/libmingw32.a\n")
    (root / "etc").mkdir()
    (root / "etc/os-release").write_text('ID=debian\nVERSION_ID="12"\n')
    faces = folder / "faces.tsv"
    faces.write_text("# a face\nbold\tOmbrix Sans\tOmbrixSans-Bold\t700\t/usr/share/fonts/Face-Bold.ttf\t*\tyes\n")
    copyright_file = folder / "copyright"
    copyright_file.write_text(dep5("proprietary"))

    recorded = recorded_qt or qt_version
    buildinfo = folder / "ombrix-metric_1.0+deb12_amd64.buildinfo"
    buildinfo.write_text(
        "Format: 1.0\nSource: ombrix-metric\nBinary: ombrix-metric ombrix-metric-dbgsym\nArchitecture: amd64\n"
        "Version: 1.0+deb12\nBuild-Architecture: amd64\nInstalled-Build-Depends:\n"
        f" cmake (= 3.25.1-1),\n fonts-liberation (= 1:2.1.5-3),\n fonts-other (= 1.0-1),\n libc6 (= 2.36-9),\n"
        f" libqt6core6 (= {recorded})\n")
    package = folder / "package"
    (package / "DEBIAN").mkdir(parents=True)
    (package / "DEBIAN/control").write_text(
        "Package: ombrix-metric\nVersion: 1.0+deb12\nArchitecture: amd64\nMaintainer: Kestrova <k@kestrova.example>\n"
        "Depends: libc6 (>= 2.34), libqt6core6 (>= 6.4)\nDescription: a fixture\n a fixture\n")
    (package / "usr/share/doc/ombrix-metric").mkdir(parents=True)
    (package / "usr/share/doc/ombrix-metric/copyright").write_text(dep5("proprietary"))
    deb = folder / "ombrix-metric_1.0+deb12_amd64.deb"
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zgzip", "-b", str(package), str(deb)], check=True,
                   capture_output=True)

    # Qt: its build (a module and a bundled library) and its Debian source.
    prefix = folder / "qt"
    (prefix / "modules").mkdir(parents=True)
    (prefix / "modules/Core.json").write_text("{}")
    (prefix / "lib").mkdir()
    (prefix / "lib/libQt6BundledZLIB.a").write_text("")
    qt_source = folder / "qt-source"
    qt_source.mkdir()
    (qt_source / f"qt6-base_{qt_version}.dsc").write_text(f"Format: 3.0 (quilt)\nSource: qt6-base\nVersion: {qt_version}\n")

    def tar(path, files):
        with tarfile.open(path, "w:xz") as archive:
            for name, text in files.items():
                data = text.encode()
                info = tarfile.TarInfo(name)
                info.size = len(data)
                archive.addfile(info, io.BytesIO(data))
    tar(qt_source / f"qt6-base_{qt_version}.debian.tar.xz", {"debian/copyright": dep5(qt_licence)})
    attribution = json.dumps({"Name": "Data Compression Library (zlib)", "Version": zlib, "LicenseId": "Zlib"})
    tar(qt_source / "qt6-base_6.4.2+dfsg.orig.tar.xz",
        {"qtbase/src/3rdparty/zlib/qt_attribution.json": attribution})
    download = folder / "Ombrix-Metric-1.0-windows-x64.zip"
    download.write_text("a download")

    emscripten = root / "emsdk"
    (emscripten / "system/lib/libc/musl").mkdir(parents=True)
    (emscripten / "system/lib/libc/musl/VERSION").write_text(musl + "\n")
    (emscripten / "system/lib/libcxx/include").mkdir(parents=True)
    (emscripten / "system/lib/libcxx/include/__config").write_text("#define _LIBCPP_VERSION 13000\n")
    (folder / "site").mkdir()
    (folder / "site/index.html").write_text("<!doctype html>")
    return {"root": root, "faces": faces, "copyright": copyright_file, "buildinfo": buildinfo, "deb": deb,
            "prefix": prefix, "qt_source": qt_source, "download": download, "emscripten": emscripten}


def run(kind, inputs, out):
    common = ["--root", inputs["root"], "--faces", inputs["faces"], "--out", out]
    arguments = {
        "deb": ["--buildinfo", inputs["buildinfo"], "--deb", inputs["deb"]],
        "windows": ["--qt-prefix", inputs["prefix"], "--qt-source", inputs["qt_source"], "--file", inputs["download"],
                    "--runtime", "/usr/x86_64-w64-mingw32/lib/libmingw32.a", "--copyright", inputs["copyright"]],
        "web": ["--emscripten", "/emsdk", "--site", inputs["download"].parent / "site", "--version", "1.0",
                "--copyright", inputs["copyright"]],
    }[kind]
    if kind == "web":
        arguments[1] = str(inputs["emscripten"])
        (inputs["emscripten"] / "emcc.py").write_text("")
    result = subprocess.run([sys.executable, str(source / "tools/sbom/sbom.py"), kind, *map(str, common + arguments)],
                            capture_output=True, text=True, env={**os.environ, "SOURCE_DATE_EPOCH": "1700000000"})
    return result, (Path(out).read_text() if result.returncode == 0 else None)


def components(text):
    def walk(items):
        for item in items:
            yield item
            yield from walk(item.get("components", []))
    return {c["name"]: c for c in walk(json.loads(text)["components"])}


inputs = {}


def bom_of(kind, folder, **changes):
    folder.mkdir()
    made = fixture(folder, **changes)
    inputs.setdefault(kind, made)
    return run(kind, made, folder / "bom.json")


with tempfile.TemporaryDirectory() as scratch:
    scratch = Path(scratch)
    base = {}
    for kind in ("deb", "windows", "web"):
        result, text = bom_of(kind, scratch / f"{kind}-base")
        check(f"{kind}: the fixture's bill of materials is made ({result.stderr.strip()})", text is not None)
        base[kind] = text
    if base["deb"]:
        parts = components(base["deb"])
        qt = parts.get("libqt6core6", {})
        check("deb: Qt is a dependency at the version built with", qt.get("version") == "6.4.2+dfsg-10"
              and qt.get("scope") == "required")
        check("deb: its package URL names its source", qt.get("purl") ==
              "pkg:deb/debian/libqt6core6@6.4.2%2Bdfsg-10?arch=amd64&distro=debian-12&upstream=qt6-base%406.4.2%2Bdfsg-10")
        check("deb: its CPE is Qt's", qt.get("cpe") == "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*")
        check("deb: its licence is the copyright file's, in SPDX",
              qt.get("licenses") == [{"expression": "LGPL-3.0-only OR GPL-2.0-only"}])
        check("deb: the face compiled in is there, by its package",
              parts.get("Face-Bold.ttf", {}).get("purl", "").startswith("pkg:deb/debian/fonts-liberation@1%3A2.1.5-3"))
        check("deb: a build tool is there, excluded from what runs", parts.get("cmake", {}).get("scope") == "excluded")
        check("deb: the program's own licence is its copyright file's",
              json.loads(base["deb"])["metadata"]["component"]["licenses"] == [{"license": {"name": "proprietary"}}])
    # Each change to a component changes the document, where it should.
    for kind, change, name, field, expected in [
        ("deb", {"qt_version": "6.4.2+dfsg-11"}, "libqt6core6", "version", "6.4.2+dfsg-11"),
        ("deb", {"qt_licence": "GPL-3"}, "libqt6core6", "licenses", [{"license": {"id": "GPL-3.0-only"}}]),
        ("deb", {"face_owner": "fonts-other"}, "Face-Bold.ttf", "licenses", [{"license": {"id": "MIT"}}]),
        ("windows", {"zlib": "1.3"}, "Data Compression Library (zlib)", "version", "1.3"),
        ("windows", {"qt_version": "6.4.2+dfsg-11"}, "qt6-base", "purl",
         "pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-11?arch=source"),
        ("web", {"musl": "1.2.3"}, "musl", "version", "1.2.3"),
    ]:
        folder = scratch / f"{kind}-{'-'.join(change)}-{len(list(scratch.iterdir()))}"
        result, text = bom_of(kind, folder, **change)
        got = components(text).get(name, {}).get(field) if text else result.stderr
        check(f"{kind}: {change} makes {name}'s {field} {expected!r} (got {got!r})", got == expected)
        check(f"{kind}: {change} changes the document", text is not None and text != base[kind])
    # A record that the database disagrees with fails, saying so.
    result, text = bom_of("deb", scratch / "disagree", recorded_qt="6.4.2+dfsg-9")
    check("deb: a .buildinfo version the chroot lacks fails",
          text is None and "the build used 6.4.2+dfsg-9" in result.stderr)
    # The same inputs, the same bytes.
    for kind in ("deb", "windows", "web"):
        result, text = run(kind, inputs[kind], scratch / f"{kind}-again.json")
        check(f"{kind}: the same inputs give the same document", text is not None and text == base[kind])

if failures:
    print(f"{len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
