"""The site's files, named by a hash of their contents, so that a page only
ever asks for the files of its own version; index.html, the service worker
and the manifest keep their names."""
import datetime
import hashlib
import json
import os
import re
import shutil
import subprocess

import brotli


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


class Site:
    def __init__(self, out):
        self.out = out
        self.names = {}  # source name -> published name
        self.files = []  # published names the page needs, in order

    def publish(self, name, data, hashed=True, precache=True):
        if hashed:
            stem, dot, ext = name.partition(".")
            published = f"{stem}.{digest(data)}.{ext}"
        else:
            published = name
        path = self.out / published
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        self.names[name] = published
        if precache:
            self.files.append(published)
        return published

    def fill(self, text):
        """Replaces each @name@ with the name the file was published under."""
        def name(match):
            return self.names[match.group(1)]
        return re.sub(r"@([\w@.\-/]+?\.[a-z0-9]+)@", name, text)


def publish_manifest(site, template, description):
    manifest = json.loads(site.fill(template.replace("{{DESCRIPTION}}", description)))
    site.publish("manifest.webmanifest", (json.dumps(manifest, indent=1) + "\n").encode(), hashed=False)


def publish_worker(site, template, page):
    """The service worker keeps the page ("./") and every file it needs under
    one version, named by all of their contents together (the page's as it
    is before the version is written in); gives the version."""
    version = digest((f"./:{digest(page)}\n" + "".join(f"{name}:{digest((site.out / name).read_bytes())}\n"
                                                      for name in site.files)).encode())
    worker = template.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + site.files))
    site.publish("sw.js", worker.encode(), hashed=False, precache=False)
    return version


def copy_licences(site, source_dir):
    """The faces' licences travel with them: what the faces are, their
    copyright notices as Debian's packages give them (the Liberation faces'
    with its font exception), and the licences they name. The Windows
    download carries the same files under the same names."""
    licences = site.out / "licences"
    licences.mkdir()
    shutil.copyfile(source_dir / "resources" / "fonts" / "README", licences / "Fonts.txt")
    for name, path in (("LGPL-2.1.txt", "/usr/share/common-licenses/LGPL-2.1"),
                       ("GPL-2.txt", "/usr/share/common-licenses/GPL-2"),
                       ("Liberation fonts.txt", "/usr/share/doc/fonts-liberation/copyright"),
                       ("Tahoma (Wine).txt", "/usr/share/doc/fonts-wine/copyright")):
        shutil.copyfile(path, licences / name)


# How to report a vulnerability, as RFC 9116 has a site say it: where to
# write (SECURITY.md says what happens then) and until when this is true.
SECURITY_CONTACT = "mailto:security@kestrova.example"


def security_txt(commit_time):
    """/.well-known/security.txt: it expires a year after the commit the
    site is built from, so a site left unrebuilt for a year says it no
    longer vouches for its contact."""
    expires = datetime.datetime.fromtimestamp(commit_time, datetime.timezone.utc) + datetime.timedelta(days=365)
    return (f"# How to report a vulnerability in Ombrix-Metric: see SECURITY.md in its source.\n"
            f"Contact: {SECURITY_CONTACT}\n"
            f"Expires: {expires.strftime('%Y-%m-%dT%H:%M:%SZ')}\n"
            f"Preferred-Languages: en\n")


def publish_security_txt(site, source_dir):
    """Written under its fixed name, outside the service worker's list."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        epoch = subprocess.run(["git", "-C", str(source_dir), "log", "-1", "--format=%ct"],
                               capture_output=True, text=True, check=True).stdout.strip()
    folder = site.out / ".well-known"
    folder.mkdir()
    (folder / "security.txt").write_text(security_txt(int(epoch)))


def precompress(folder, extensions):
    """Beside every file of a type served compressed, NAME.br: the file
    compressed with brotli at its best, once, at build time. A server that
    can (nginx with Debian's brotli_static module, the test server) sends it
    to a browser that accepts it. Up to the end of the main window, the page
    is about a tenth smaller than with gzip: the room it needs to come whole
    in a new connection's first flight, whatever else that flight carries."""
    for path in sorted(folder.rglob("*")):
        if path.is_file() and path.suffix in extensions:
            path.with_name(path.name + ".br").write_bytes(brotli.compress(path.read_bytes(), quality=11))
