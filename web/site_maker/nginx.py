"""The site's configuration for nginx, from the same table as the test
server and the page's policy (serving.json): the types, the headers,
compression and caching. It goes in the server block that serves the
site's folder, for a host (or virtual host) of the site's own:

    server {
        listen 443 ssl; server_name ...; ssl_certificate ...;
        root /var/www/ombrix-metric;
        include snippets/ombrix-metric.conf;
        include snippets/ombrix-metric-http3.conf;   # nginx 1.25 and later
    }

The second file (web/nginx-http3.conf, copied beside the first by the
build) adds HTTP/3 where nginx has it.
"""


def quoted(text):
    # nginx keeps a backslash before any character but a quote or another
    # backslash, so a regular expression's escapes stand as they are.
    return '"' + text.replace('"', '\\"') + '"'


def nginx_conf(serving):
    types = {}
    for ext, full in serving["types"].items():
        types.setdefault(full.split(";")[0], []).append(ext.lstrip("."))
    charset_types = sorted({full.split(";")[0] for full in serving["types"].values()
                            if "charset=utf-8" in full and not full.startswith("text/html")})
    compressed = sorted({serving["types"][ext].split(";")[0] for ext in serving["compressed"]
                         if not serving["types"][ext].startswith("text/html")})
    policy = "; ".join(serving["policy"] + serving["headerOnlyPolicy"])
    headers = [("Content-Security-Policy", policy), *serving["headers"].items()]

    def location(match, cache):
        # Only the caching differs between the two: a variable the headers
        # above read. A location with an add_header of its own would drop
        # every one given outside it, those of the site's server block too
        # (such as HTTP/3's Alt-Svc).
        return [f"location {match} {{",
                f"    set $ombrix_cache_control {quoted(serving['cacheControl'][cache])};",
                "    try_files $uri $uri/ =404;",
                "}"]

    lines = [
        "# Ombrix-Metric's web edition for nginx: include this file in the server",
        "# block whose root is the site's folder. Made by make_site.py from",
        "# serving.json; the page's tests run behind it.",
        "",
        "# Only the site's own types (these replace nginx's table in this server).",
        "types {",
        *[f"    {full} {' '.join(exts)};" for full, exts in types.items()],
        "}",
        "default_type application/octet-stream;",
        "charset utf-8;",
        f"charset_types {' '.join(charset_types)};",
        "index index.html;",
        "",
        "# TLS records of 5770 bytes rather than nginx's 16 KB. A record is read",
        "# only once it is whole, and what of the page a new connection's first",
        "# flight carries in whole records is what the browser has before the",
        "# next round trip (600 ms over a satellite). That flight is ten TCP",
        "# segments, however small each is, and nginx's HTTP/2 settings take one",
        "# or two of them: two when the browser's settings come after nginx has",
        "# sent its own, which it then acknowledges on their own. 5770 bytes and",
        "# the record's 22 fill four segments of 1448 bytes (a 1500-byte MTU",
        "# with timestamps) exactly, so the eight left always carry two whole",
        "# records, 11,540 bytes: the page up to the end of its main window, with",
        "# brotli. Records of 4 KB would give two whole ones there, 8.6 KB.",
        "# Without TLS this does nothing.",
        "ssl_buffer_size 5770;",
        "# No TLS 1.3 session tickets: OpenSSL sends two after the handshake,",
        "# each in a segment of its own, which takes two of the first flight's",
        "# ten segments from the page. Resuming a session saves no round trip",
        "# without early data, which this server does not take.",
        "ssl_conf_command NumTickets 0;",
        "",
        "gzip on;",
        "gzip_comp_level 9;",
        "gzip_min_length 1;",
        "gzip_vary on;",
        f"gzip_types {' '.join(compressed)};",
        "",
        "# For every answer (always), errors included. They add to the headers",
        "# the server block gives itself.",
        *[f"add_header {name} {quoted(value)} always;" for name, value in headers],
        "add_header Cache-Control $ombrix_cache_control always;",
        "",
        "# The page, its service worker and manifest, and /.well-known/security.txt",
        "# (how to report a vulnerability): asked again at every visit.",
        *location("/", "other"),
        "# Files named by a hash of their contents never change.",
        *location("~ " + quoted(serving["hashedName"]), "hashed"),
    ]
    return "\n".join(lines) + "\n"
