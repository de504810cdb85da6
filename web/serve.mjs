// Serves the site on 127.0.0.1 as a static web server should: the right
// types (application/wasm above all), the security headers, compression
// (the site's own brotli copies, or gzip), and caching that suits files named
// by their contents.
//
//   node serve.mjs [SITE_DIR [PORT [isolated]]]
//                      (the current folder, port 8080; PORT 0 picks a free
//                      one; "isolated" adds Cross-Origin-Embedder-Policy,
//                      for the web bench: see bench/README.md)
//
// Prints "serving http://127.0.0.1:PORT/" once it listens.
import { createServer } from "node:http";
import { readFileSync, realpathSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

// The types, headers, compression and caching, as every server of the site
// has them.
export const SERVING = JSON.parse(readFileSync(new URL("serving.json", import.meta.url), "utf8"));
const COMPRESSED = new Set(SERVING.compressed);
export const HEADERS = {
    "Content-Security-Policy": [...SERVING.policy, ...SERVING.headerOnlyPolicy].join("; "),
    ...SERVING.headers,
};
// Files whose names carry a hash of their contents never change.
const HASHED = new RegExp(SERVING.hashedName);

// Each file is compressed once, as a static server serves files compressed
// ahead, not once for every request; a file that changes is compressed anew.
const compressed = new Map();
function gzipped(path, info, body) {
    const kept = compressed.get(path);
    if (kept && kept.mtimeMs === info.mtimeMs && kept.size === info.size)
        return kept.body;
    const gzip = gzipSync(body, { level: 9 });
    compressed.set(path, { mtimeMs: info.mtimeMs, size: info.size, body: gzip });
    return gzip;
}

// ROOT is a folder, or a function that names the folder for each request
// (a test publishes a new version by switching folders).
// onSent, if given, is told each file's path and the bytes of its body.
// isolated makes the page cross-origin isolated (with the opener policy the
// site already has), where Chromium gives paint times to the microsecond
// (to a few microseconds) rather than in steps of 4 ms.
export function serve(root, port = 0, onSent = null, { isolated = false } = {}) {
    const always = isolated ? { ...HEADERS, "Cross-Origin-Embedder-Policy": "require-corp" } : HEADERS;
    const rootOf = typeof root === "function" ? root : () => root;
    const server = createServer(async (request, response) => {
        try {
            const root = resolve(rootOf());
            const url = new URL(request.url, "http://127.0.0.1");
            let path = normalize(join(root, decodeURIComponent(url.pathname)));
            if (path !== root && !path.startsWith(root.endsWith(sep) ? root : root + sep))
                throw new Error("outside the site");
            let info = await stat(path);
            if (info.isDirectory()) {
                path = join(path, "index.html");
                info = await stat(path);
            }
            let body = await readFile(path);
            const ext = extname(path);
            const headers = { ...always, "Content-Type": SERVING.types[ext] || "application/octet-stream" };
            headers["Cache-Control"] = SERVING.cacheControl[HASHED.test(path) ? "hashed" : "other"];
            if (COMPRESSED.has(ext)) {
                // Whether it was compressed or not, the answer depends on
                // what the client accepts, which a cache must know.
                headers["Vary"] = "Accept-Encoding";
                const accepted = request.headers["accept-encoding"] || "";
                // The site maker's brotli copy, as nginx's brotli_static
                // sends it; otherwise gzip, made here.
                const brotli = /\bbr\b/.test(accepted) ? await readFile(`${path}.br`).catch(() => null) : null;
                if (brotli) {
                    body = brotli;
                    headers["Content-Encoding"] = "br";
                } else if (/\bgzip\b/.test(accepted)) {
                    body = gzipped(path, info, body);
                    headers["Content-Encoding"] = "gzip";
                }
            }
            headers["Content-Length"] = body.length;
            if (onSent)
                onSent(url.pathname, body.length);
            response.writeHead(200, headers);
            response.end(request.method === "HEAD" ? undefined : body);
        } catch {
            response.writeHead(404, { ...always, "Content-Type": "text/plain; charset=utf-8" });
            response.end("Not found\n");
        }
    });
    return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

// Started as a program, by any path to this file (a link, a folder with a
// blank in its name), rather than imported.
if (process.argv[1] && import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href) {
    const root = resolve(process.argv[2] || ".");
    const server = await serve(root, Number(process.argv[3] || 8080), null, { isolated: process.argv[4] === "isolated" });
    console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
}
