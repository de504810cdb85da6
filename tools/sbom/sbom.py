#!/usr/bin/env python3
"""Writes a CycloneDX 1.6 bill of materials (JSON) for one download.

Every component comes from what the build used, read from a dpkg database
(a root folder holding var/lib/dpkg/status, var/lib/dpkg/info/*.list and
usr/share/doc/*/copyright: a build chroot unpacked in part, or '/' for this
machine) and from the build's own records:

  sbom.py deb --root DIR --buildinfo FILE --deb FILE --faces TSV --out FILE
      a Debian package: the packages it depends on and the faces compiled
      into it, at the versions its .buildinfo records, and every other
      package the build had installed (scope "excluded")
  sbom.py windows --root DIR --qt-prefix DIR --qt-source DIR --file FILE
          --faces TSV [--runtime FILE...] [--tool FILE...] --out FILE
      the Windows ZIP or installer: Qt as built from Debian's source (its
      modules, and the third-party libraries Qt's build bundled, with the
      versions and licences Qt's qt_attribution.json files give), the
      compiler's runtime (the libraries the linker took, by the package that
      owns them), the faces, and the tools whose code is in the file
      (--tool: the installer's NSIS stub)
  sbom.py web --root DIR --emscripten DIR --site DIR --faces TSV --out FILE
      the web site: emscripten's runtime and the libc, C++ library and
      compiler runtime it compiles in, and the faces

Licences are SPDX expressions, from Debian's machine-readable copyright
files (the main "Files: *" paragraph, its short names mapped to SPDX ids);
where a name has no SPDX id, the licence is given by name. Package URLs are
pkg:deb for Debian's packages, with the source package as 'upstream'.
The document depends only on its inputs: its serial number is a digest of
its content and its time is SOURCE_DATE_EPOCH's.
"""
import argparse
import datetime
import glob
import hashlib
import json
import os
import re
import subprocess
import sys
import tarfile
import uuid
from urllib.parse import quote

MAKER = "Kestrova"
MAKER_URL = "https://kestrova.example/"

# Debian's short licence names (copyright-format 1.0, and the common ones
# packages use besides) to SPDX ids. A name missing here is given as a name.
SPDX = {
    "apache-2.0": "Apache-2.0", "artistic": "Artistic-1.0-Perl", "artistic-2.0": "Artistic-2.0",
    "bsd-2-clause": "BSD-2-Clause", "bsd-3-clause": "BSD-3-Clause", "bsd-4-clause": "BSD-4-Clause",
    "bsl-1.0": "BSL-1.0", "boost-1.0": "BSL-1.0", "cc0-1.0": "CC0-1.0", "curl": "curl",
    "expat": "MIT", "mit": "MIT", "ftl": "FTL", "isc": "ISC", "libpng": "Libpng", "libpng-2.0": "libpng-2.0",
    "zlib": "Zlib", "x11": "X11", "ijg": "IJG", "unicode-dfs-2016": "Unicode-DFS-2016",
    "gpl-1": "GPL-1.0-only", "gpl-1+": "GPL-1.0-or-later", "gpl-2": "GPL-2.0-only", "gpl-2+": "GPL-2.0-or-later",
    "gpl-3": "GPL-3.0-only", "gpl-3+": "GPL-3.0-or-later", "lgpl-2": "LGPL-2.0-only", "lgpl-2+": "LGPL-2.0-or-later",
    "lgpl-2.1": "LGPL-2.1-only", "lgpl-2.1+": "LGPL-2.1-or-later", "lgpl-3": "LGPL-3.0-only",
    "lgpl-3+": "LGPL-3.0-or-later", "mpl-2.0": "MPL-2.0", "ofl-1.1": "OFL-1.1", "sil-ofl-1.1": "OFL-1.1",
    "psf-2": "PSF-2.0", "ncsa": "NCSA", "ncsa~mozilla": "NCSA", "uiuc": "NCSA", "fsfap": "FSFAP", "fsfullr": "FSFULLR",
    "zpl-2.1": "ZPL-2.1", "wtfpl": "WTFPL", "0bsd": "0BSD", "python-2.0": "Python-2.0",
}
# "X with Y exception": Y to SPDX's exception ids.
EXCEPTIONS = {
    "font": "Font-exception-2.0", "qt-1.0": "Qt-GPL-exception-1.0", "gcc-runtime-3.1": "GCC-exception-3.1",
    "gcc": "GCC-exception-3.1", "llvm": "LLVM-exception", "autoconf": "Autoconf-exception-3.0",
    "openssl": "OpenSSL-exception", "bison": "Bison-exception-2.2", "libtool": "Libtool-exception",
}
# CPE vendor and product of the upstream projects that NVD names, by Debian
# source package (or upstream name): the version is the upstream one. A
# project missing here gets no CPE rather than a guessed one.
CPE = {
    "qt6-base": ("qt", "qt"), "glibc": ("gnu", "glibc"), "zlib": ("zlib", "zlib"), "libpng1.6": ("libpng", "libpng"),
    "libpng": ("libpng", "libpng"), "freetype": ("freetype", "freetype"), "harfbuzz": ("harfbuzz_project", "harfbuzz"),
    "pcre2": ("pcre", "pcre2"), "libjpeg-turbo": ("libjpeg-turbo", "libjpeg-turbo"), "musl": ("musl-libc", "musl"),
    "gcc-12": ("gnu", "gcc"), "gcc-14": ("gnu", "gcc"),
}


# The licence of a source package whose copyright file is not machine-
# readable (no DEP-5 "Format:" line), as that file states it in prose, in
# Debian's short names. Used
# only for such files; a component so given says so in a property.
PROSE_LICENCES = {
    r"gcc-\d+|gcc-mingw-w64": "GPL-3+ with GCC-Runtime-3.1 exception",
    r"libxcb": "Expat",
    r"glibc": "LGPL-2.1+",
    r"fonts-liberation": "GPL-2 with Red Hat's font exceptions (its copyright file)",
}


def fail(message):
    print(f"sbom.py: {message}", file=sys.stderr)
    sys.exit(1)


def spdx_of(text):
    """An SPDX expression for a Debian licence field's first line, or None."""
    text = " ".join(text.split())
    if not text:
        return None
    parts = []
    for word in re.split(r"\s+(or|and)\s+", text, flags=re.IGNORECASE):
        if word.lower() in ("or", "and"):
            parts.append(word.upper())
            continue
        licence, *exception = re.split(r"\s+with\s+", word, maxsplit=1, flags=re.IGNORECASE)
        exception = exception[0] if exception else None
        spdx = SPDX.get(licence.lower())
        if spdx is None:
            return None
        if exception:
            key = re.sub(r"\s+exception$", "", exception, flags=re.IGNORECASE).lower()
            if key not in EXCEPTIONS:
                return None
            spdx += " WITH " + EXCEPTIONS[key]
        parts.append(spdx)
    return " ".join(parts)


def licences(text):
    """CycloneDX 'licenses' for a licence: an SPDX id or expression, else its name."""
    if not text:
        return []
    spdx = spdx_of(text)
    if spdx is None:
        return [{"license": {"name": " ".join(text.split())}}]
    if " " in spdx:
        return [{"expression": spdx}]
    return [{"license": {"id": spdx}}]


def paragraphs(text):
    """The paragraphs of a Debian control file, as dicts of field to value."""
    result = []
    for block in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            result.append(fields)
    return result


def copyright_licence(text):
    """The main licence of a machine-readable copyright file: its 'Files: *'
    paragraph's, else its first Files paragraph's. None when not DEP-5."""
    if not text.startswith("Format:"):
        return None
    files = [p for p in paragraphs(text) if "Files" in p and "License" in p]
    main = [p for p in files if "*" in p["Files"].split()]
    for paragraph in main + files:
        first = paragraph["License"].split("\n")[0].strip()
        if first:
            return first
    return None


def upstream_version(version):
    """A Debian version's upstream part: no epoch, revision or repack suffix."""
    version = version.split(":", 1)[-1]
    if "-" in version:
        version = version.rsplit("-", 1)[0]
    return re.split(r"[+~](dfsg|ds|repack)", version)[0]


def cpe(name, version):
    if name not in CPE:
        return None
    vendor, product = CPE[name]
    return f"cpe:2.3:a:{vendor}:{product}:{upstream_version(version)}:*:*:*:*:*:*:*"


def deb_purl(name, version, arch, distro=None, upstream=None):
    qualifiers = [f"arch={arch}"]
    if distro:
        qualifiers.append(f"distro={distro}")
    if upstream:
        qualifiers.append(f"upstream={quote(upstream, safe='')}")
    return f"pkg:deb/debian/{quote(name, safe='')}@{quote(version, safe='')}?{'&'.join(qualifiers)}"


class Dpkg:
    """A dpkg database under a root folder."""

    def __init__(self, root):
        self.root = root
        status = os.path.join(root, "var/lib/dpkg/status")
        if not os.path.isfile(status):
            fail(f"no dpkg database in {root}")
        with open(status, encoding="utf-8") as f:
            self.packages = [p for p in paragraphs(f.read()) if "installed" in p.get("Status", "")]
        self.owners = None
        self.distro = None
        for release in ("etc/os-release", "usr/lib/os-release"):
            try:
                with open(os.path.join(root, release), encoding="utf-8") as f:
                    fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
                self.distro = f"{fields['ID'].strip(chr(34))}-{fields['VERSION_ID'].strip(chr(34))}"
                break
            except (OSError, KeyError):
                continue

    def find(self, name, arch=None):
        """The installed package of that name (of that architecture, or 'all')."""
        name, _, qualifier = name.partition(":")
        arch = qualifier or arch
        found = [p for p in self.packages if p["Package"] == name]
        exact = [p for p in found if arch is None or p.get("Architecture") in (arch, "all")]
        return (exact or found or [None])[0]

    def owner(self, path):
        """The package that installed a file, from dpkg's file lists."""
        if self.owners is None:
            self.owners = {}
            for listing in glob.glob(os.path.join(self.root, "var/lib/dpkg/info/*.list")):
                package = os.path.basename(listing)[:-len(".list")]
                with open(listing, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        self.owners.setdefault(line.rstrip("\n"), package)
        # A file named by its place under the root is known there by its path in the root.
        root = os.path.abspath(self.root)
        if root != "/" and os.path.abspath(path).startswith(root + "/"):
            path = os.path.abspath(path)[len(root):]
        package = self.owners.get(path) or self.owners.get(os.path.realpath(path))
        if package is None:
            fail(f"no package in {self.root} installed {path}")
        return package

    def copyright(self, name):
        """The text of a package's copyright file, following its folder's links in the root."""
        folder = os.path.join("usr/share/doc", name)
        for _ in range(8):
            full = os.path.join(self.root, folder)
            if not os.path.islink(full):
                break
            target = os.readlink(full)
            folder = target.lstrip("/") if target.startswith("/") else os.path.normpath(
                os.path.join(os.path.dirname(folder), target))
        try:
            with open(os.path.join(self.root, folder, "copyright"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def component(self, name, version=None, arch=None, distro=None, scope=None):
        distro = distro or self.distro
        """A component for an installed package, at the version given (the
        build's record) or the installed one, which must then agree."""
        package = self.find(name, arch)
        if package is None:
            fail(f"{name} is not installed in {self.root}")
        installed = package["Version"]
        if version is not None and version != installed:
            fail(f"{name} is {installed} in {self.root}, but the build used {version}")
        source, _, source_version = package.get("Source", package["Package"]).partition(" ")
        source_version = source_version.strip("()") or installed
        bare = name.partition(":")[0]
        component = {
            "type": "library",
            "bom-ref": f"deb:{bare}:{package.get('Architecture')}",
            "name": bare,
            "version": installed,
            "purl": deb_purl(bare, installed, package.get("Architecture"), distro,
                             f"{source}@{source_version}" if source != bare or source_version != installed else None),
        }
        if scope:
            component["scope"] = scope
        if package.get("Maintainer"):
            component["supplier"] = {"name": package["Maintainer"]}
        text = self.copyright(bare)
        found = licences(copyright_licence(text))
        component["properties"] = [{"name": "debian:source", "value": f"{source} {source_version}"}]
        if not found and not text.startswith("Format:"):
            prose = next((v for k, v in PROSE_LICENCES.items() if re.fullmatch(k, source)), None)
            if prose:
                found = licences(prose)
                component["properties"].append({"name": "sbom:licence-from",
                                                "value": "tools/sbom/sbom.py, as the prose copyright file says"})
        if found:
            component["licenses"] = found
        identifier = cpe(source, source_version)
        if identifier:
            component["cpe"] = identifier
        return component


def faces(table):
    """The face files a build compiles in, from the program's face table."""
    with open(table, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    return [row[4] for row in rows]


def face_components(dpkg, table, versions=None, distro=None):
    components = []
    for path in faces(table):
        package = dpkg.owner(path)
        owner = dpkg.component(package, (versions or {}).get(package.partition(":")[0]), distro=distro)
        components.append({
            "type": "file",
            "bom-ref": f"face:{os.path.basename(path)}",
            "name": os.path.basename(path),
            "version": owner["version"],
            "purl": owner["purl"],
            **({"licenses": owner["licenses"]} if "licenses" in owner else {}),
            "description": f"a face compiled in, from {path} of the Debian package {owner['name']}",
            "properties": owner["properties"],
        })
    return components


def program_licence(path):
    with open(path, encoding="utf-8") as f:
        return copyright_licence(f.read())


def digest_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def document(subject, components, dependencies):
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
            "lifecycles": [{"phase": "build"}],
            "tools": {"components": [{"type": "application", "name": "tools/sbom/sbom.py",
                                      "supplier": {"name": MAKER}}]},
            "manufacturer": {"name": MAKER, "url": [MAKER_URL]},
            "supplier": {"name": MAKER, "url": [MAKER_URL]},
            "component": subject,
        },
        "components": components,
        "dependencies": dependencies,
    }
    text = json.dumps(bom, indent=2, ensure_ascii=False, sort_keys=False)
    bom = {"serialNumber": f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, hashlib.sha256(text.encode()).hexdigest())}",
           **bom}
    return json.dumps(bom, indent=2, ensure_ascii=False) + "\n"


def unique(components):
    """Components with one bom-ref each, the first kept."""
    seen, result = set(), []
    for component in components:
        if component["bom-ref"] not in seen:
            seen.add(component["bom-ref"])
            result.append(component)
    return result


def subject_of(name, version, path, licence, purl, kind="application"):
    subject = {
        "type": kind, "bom-ref": "subject", "supplier": {"name": MAKER, "url": [MAKER_URL]},
        "name": name, "version": version, "purl": purl,
        "hashes": [{"alg": "SHA-256", "content": digest_of(path)}],
        "properties": [{"name": "download", "value": os.path.basename(path)}],
    }
    if licence:
        subject["licenses"] = licences(licence)
    return subject


def own_purl(name, version, arch, distro):
    """The package URL of one of the maker's own Debian packages."""
    return f"pkg:deb/kestrova/{quote(name, safe='')}@{quote(version, safe='')}?arch={arch}" \
        + (f"&distro={distro}" if distro else "")


def from_deb(args):
    with open(args.buildinfo, encoding="utf-8") as f:
        buildinfo = paragraphs(f.read())[0]
    used = {}
    for entry in buildinfo.get("Installed-Build-Depends", "").split(","):
        match = re.match(r"\s*(\S+)\s*\(=\s*([^)]+)\)", entry)
        if match:
            used[match.group(1).partition(":")[0]] = match.group(2).strip()
    if not used:
        fail(f"{args.buildinfo} lists no Installed-Build-Depends")
    control = paragraphs(subprocess.run(["dpkg-deb", "-f", args.deb], check=True, capture_output=True,
                                        text=True).stdout)[0]
    arch = control["Architecture"]
    build_arch = buildinfo.get("Build-Architecture", arch)
    with tarfile.open(fileobj=subprocess.Popen(["dpkg-deb", "--fsys-tarfile", args.deb],
                                               stdout=subprocess.PIPE).stdout, mode="r|") as deb:
        own = ""
        for member in deb:
            if member.name.endswith("/copyright") and "/usr/share/doc/" in member.name:
                own = deb.extractfile(member).read().decode("utf-8", "replace")
    dpkg = Dpkg(args.root)
    distro = dpkg.distro

    runtime = []
    for alternatives in control.get("Depends", "").split(","):
        names = [re.match(r"\s*([^\s(]+)", a).group(1) for a in alternatives.split("|") if a.strip()]
        name = next((n for n in names if n.partition(":")[0] in used), names[0] if names else None)
        if name and name.partition(":")[0] in buildinfo.get("Binary", "").split():
            # Another package of the same build (the debug symbols' program).
            runtime.append({"type": "application", "bom-ref": f"deb:{name}:{arch}", "name": name, "scope": "required",
                            "version": control["Version"], "supplier": {"name": MAKER, "url": [MAKER_URL]},
                            "purl": own_purl(name, control["Version"], arch, distro)})
        elif name:
            runtime.append(dpkg.component(name, used.get(name.partition(":")[0]), arch, distro, "required"))
    if not runtime and control.get("Depends"):
        fail(f"none of {args.deb}'s dependencies is in the build's record")
    embedded = face_components(dpkg, args.faces, used, distro)
    taken = {c["name"] for c in runtime}
    build = []
    for name in sorted(used):
        if name in taken:
            continue
        # The build machine's packages, or for a cross build the target's
        # libraries, whichever the chroot has.
        package = dpkg.find(name, build_arch) or dpkg.find(name, arch)
        if package is None:
            fail(f"{name}, which {args.buildinfo} lists, is not installed in {args.root}")
        build.append(dpkg.component(name, used[name], package.get("Architecture"), distro, "excluded"))
    subject = subject_of(control["Package"], control["Version"], args.deb, copyright_licence(own),
                         own_purl(control["Package"], control["Version"], arch, distro))
    subject["description"] = f"the Debian package {os.path.basename(args.deb)}, built as {os.path.basename(args.buildinfo)} records"
    components = unique(runtime + embedded + build)
    dependencies = [{"ref": "subject", "dependsOn": [c["bom-ref"] for c in runtime + embedded]}]
    return document(subject, components, dependencies)


# Qt's bundled libraries, by the name of the static library Qt's build makes
# of each, to the folder of Qt's source that holds its qt_attribution.json.
QT_BUNDLED = {"Freetype": "freetype", "Harfbuzz": "harfbuzz-ng", "Libjpeg": "libjpeg", "Libpng": "libpng",
              "Pcre2": "pcre2", "ZLIB": "zlib"}
QT_CPE = {"freetype": "freetype", "harfbuzz-ng": "harfbuzz", "libjpeg": "libjpeg-turbo", "libpng": "libpng",
          "pcre2": "pcre2", "zlib": "zlib"}


def qt_source(folder):
    """The Debian source of Qt (its .dsc and tarballs): its version, its
    licence (debian/copyright) and its bundled libraries' attributions."""
    dsc = glob.glob(os.path.join(folder, "qt6-base_*.dsc"))
    if len(dsc) != 1:
        fail(f"not one qt6-base .dsc in {folder}")
    with open(dsc[0], encoding="utf-8") as f:
        version = [p for p in paragraphs(f.read()) if "Version" in p][0]["Version"]
    licence = None
    for debian in glob.glob(os.path.join(folder, "qt6-base_*.debian.tar.*")):
        with tarfile.open(debian) as tar:
            licence = copyright_licence(tar.extractfile("debian/copyright").read().decode("utf-8", "replace"))
    attributions = {}
    for orig in glob.glob(os.path.join(folder, "qt6-base_*.orig.tar.*")):
        with tarfile.open(orig, mode="r|*") as tar:
            for member in tar:
                match = re.search(r"/src/3rdparty/([^/]+)/qt_attribution\.json$", member.name)
                if match:
                    entries = json.loads(tar.extractfile(member).read(), strict=False)
                    attributions[match.group(1)] = entries if isinstance(entries, list) else [entries]
    if not attributions:
        fail(f"no qt_attribution.json of Qt's third-party libraries in {folder}")
    return version, licence, attributions


def from_windows(args):
    dpkg = Dpkg(args.root)
    version, licence, attributions = qt_source(args.qt_source)
    qt_ref = "qt6-base"
    qt = {
        "type": "framework", "bom-ref": qt_ref, "name": "qt6-base", "version": version,
        "description": "Qt, built for Windows from Debian's source and linked in statically",
        "purl": f"pkg:deb/debian/qt6-base@{quote(version, safe='')}?arch=source",
        "cpe": cpe("qt6-base", version),
        "components": [],
    }
    if licence:
        qt["licenses"] = licences(licence)
    modules = sorted(os.path.basename(m)[:-len(".json")] for m in glob.glob(os.path.join(args.qt_prefix, "modules/*.json")))
    if not modules:
        fail(f"no Qt modules in {args.qt_prefix}")
    qt["properties"] = [{"name": "qt:modules", "value": " ".join(modules)}]
    bundled = sorted(re.sub(r"^libQt6Bundled|\.a$", "", os.path.basename(a))
                     for a in glob.glob(os.path.join(args.qt_prefix, "lib/libQt6Bundled*.a")))
    for name in bundled:
        folder = QT_BUNDLED.get(name)
        if folder not in attributions:
            fail(f"Qt's build bundled {name}, which no qt_attribution.json of the source names")
        entry = attributions[folder][0]
        part = {
            "type": "library", "bom-ref": f"qt6-base:{folder}", "name": entry.get("Name", folder),
            "version": entry.get("Version", ""), "description": f"bundled by Qt's build (libQt6Bundled{name}.a)",
            "purl": f"pkg:generic/{QT_CPE.get(folder, folder)}@{quote(entry.get('Version', ''), safe='')}",
        }
        if entry.get("LicenseId"):
            part["licenses"] = [{"expression": entry["LicenseId"]}] if " " in entry["LicenseId"] \
                else [{"license": {"id": entry["LicenseId"]}}]
        identifier = cpe(QT_CPE.get(folder, folder), entry.get("Version", "0"))
        if identifier:
            part["cpe"] = identifier
        qt["components"].append(part)
    runtime = []
    for path in args.runtime or []:
        package = dpkg.owner(path)
        component = dpkg.component(package, scope="required")
        component["description"] = f"the compiler's runtime, linked in ({path})"
        runtime.append(component)
    tools = []
    for path in args.tool or []:
        component = dpkg.component(dpkg.owner(path), scope="required")
        component["description"] = f"its code is in the download ({path})"
        tools.append(component)
    embedded = face_components(dpkg, args.faces)
    name = os.path.basename(args.file)
    match = re.match(r"Ombrix-Metric-([^-]+)-windows", name)
    subject = subject_of("Ombrix-Metric", match.group(1) if match else "", args.file, program_licence(args.copyright),
                         f"pkg:generic/kestrova/ombrix-metric@{match.group(1) if match else ''}?os=windows&arch=x64")
    subject["description"] = f"the Windows download {name}"
    components = unique([qt] + runtime + tools + embedded)
    dependencies = [{"ref": "subject", "dependsOn": [c["bom-ref"] for c in components]},
                    {"ref": qt_ref, "dependsOn": [c["bom-ref"] for c in qt["components"]]}]
    return document(subject, components, dependencies)


def from_web(args):
    dpkg = Dpkg(args.root)
    compiler = os.path.join(args.emscripten, "emcc.py")
    emscripten = dpkg.component(dpkg.owner(compiler), scope="required")
    emscripten["type"] = "framework"
    emscripten["bom-ref"] = "emscripten"
    emscripten["description"] = "its JavaScript runtime and the system libraries it compiles in"
    system = os.path.join(args.emscripten, "system/lib")
    parts = []
    musl = os.path.join(system, "libc/musl/VERSION")
    with open(musl, encoding="utf-8") as f:
        musl_version = f.read().strip()
    parts.append({"type": "library", "bom-ref": "emscripten:musl", "name": "musl", "version": musl_version,
                  "description": "the C library, as emscripten carries it", "licenses": [{"license": {"id": "MIT"}}],
                  "purl": f"pkg:generic/musl@{musl_version}", "cpe": cpe("musl", musl_version)})
    config = os.path.join(system, "libcxx/include/__config")
    llvm = None
    if os.path.isfile(config):
        with open(config, encoding="utf-8") as f:
            match = re.search(r"#\s*define\s+_LIBCPP_VERSION\s+(\d+)", f.read())
        if match:
            number = int(match.group(1))
            llvm = f"{number // 1000}.{number % 1000 // 100}.{number % 100}" if number < 100000 \
                else f"{number // 10000}.{number % 10000 // 100}.{number % 100}"
    if llvm is None:
        fail(f"no _LIBCPP_VERSION in {config}")
    for name, what in (("libcxx", "the C++ library"), ("libcxxabi", "the C++ library's ABI"),
                       ("compiler-rt", "the compiler's runtime")):
        parts.append({"type": "library", "bom-ref": f"emscripten:{name}", "name": name, "version": llvm,
                      "description": f"{what}, LLVM's, as emscripten carries it",
                      "licenses": [{"expression": "Apache-2.0 WITH LLVM-exception"}],
                      "purl": f"pkg:generic/llvm-{name}@{llvm}"})
    emscripten["components"] = parts
    embedded = face_components(dpkg, args.faces)
    index = os.path.join(args.site, "index.html")
    subject = subject_of("Ombrix-Metric", args.version, args.file or index, program_licence(args.copyright),
                         f"pkg:generic/kestrova/ombrix-metric@{args.version}?os=web")
    subject["description"] = "the web edition's site"
    components = [emscripten] + embedded
    dependencies = [{"ref": "subject", "dependsOn": [c["bom-ref"] for c in components]},
                    {"ref": "emscripten", "dependsOn": [c["bom-ref"] for c in parts]}]
    return document(subject, components, dependencies)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    deb = commands.add_parser("deb")
    deb.add_argument("--buildinfo", required=True)
    deb.add_argument("--deb", required=True)
    windows = commands.add_parser("windows")
    windows.add_argument("--qt-prefix", required=True)
    windows.add_argument("--qt-source", required=True)
    windows.add_argument("--file", required=True)
    windows.add_argument("--runtime", action="append")
    windows.add_argument("--tool", action="append")
    web = commands.add_parser("web")
    web.add_argument("--emscripten", required=True)
    web.add_argument("--site", required=True)
    web.add_argument("--version", required=True)
    web.add_argument("--file")
    for command in (deb, windows, web):
        command.add_argument("--root", required=True)
        command.add_argument("--faces", required=True)
        if command is not deb:
            command.add_argument("--copyright", required=True, help="the program's machine-readable copyright file")
        command.add_argument("--out", required=True)
    args = parser.parse_args()
    text = {"deb": from_deb, "windows": from_windows, "web": from_web}[args.command](args)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
