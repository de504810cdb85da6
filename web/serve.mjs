// Serves the site on 127.0.0.1 as a static web server should: the right
// types (application/wasm above all), the security headers, compression, and
// caching that suits files named by their contents.
//
//   node serve.mjs SITE_DIR [PORT]      (PORT 0 picks a free one)
//
// Prints "serving http://127.0.0.1:PORT/" once it listens.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import { gzipSync } from "node:zlib";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".jpg": "image/jpeg",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
};
const COMPRESSED = new Set([".html", ".css", ".js", ".mjs", ".wasm", ".svg", ".webmanifest", ".txt"]);
export const HEADERS = {
    "Content-Security-Policy": "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
        + "img-src 'self'; font-src 'self'; connect-src 'self'; worker-src 'self'; "
        + "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
    "X-Content-Type-Options": "nosniff",
    "Referrer-Policy": "no-referrer",
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Resource-Policy": "same-origin",
    "Permissions-Policy": "camera=(), microphone=(), geolocation=(), interest-cohort=()",
};
// Files whose names carry a hash of their contents never change.
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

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
export function serve(root, port = 0, onSent = null) {
    const rootOf = typeof root === "function" ? root : () => root;
    const server = createServer(async (request, response) => {
        try {
            const root = rootOf();
            const url = new URL(request.url, "http://127.0.0.1");
            let path = normalize(join(root, decodeURIComponent(url.pathname)));
            if (path !== root && !path.startsWith(root + sep))
                throw new Error("outside the site");
            let info = await stat(path);
            if (info.isDirectory()) {
                path = join(path, "index.html");
                info = await stat(path);
            }
            let body = await readFile(path);
            const ext = extname(path);
            const headers = { ...HEADERS, "Content-Type": TYPES[ext] || "application/octet-stream" };
            headers["Cache-Control"] = HASHED.test(path) ? "public, max-age=31536000, immutable" : "no-cache";
            if (COMPRESSED.has(ext) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
                body = gzipped(path, info, body);
                headers["Content-Encoding"] = "gzip";
                headers["Vary"] = "Accept-Encoding";
            }
            headers["Content-Length"] = body.length;
            if (onSent)
                onSent(url.pathname, body.length);
            response.writeHead(200, headers);
            response.end(request.method === "HEAD" ? undefined : body);
        } catch {
            response.writeHead(404, { ...HEADERS, "Content-Type": "text/plain; charset=utf-8" });
            response.end("Not found\n");
        }
    });
    return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const root = normalize(process.argv[2] || ".").replace(/\/$/, "");
    const server = await serve(root, Number(process.argv[3] || 8080));
    console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
}
