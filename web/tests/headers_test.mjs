// Every file of the site asked of a server with a plain HTTP client, with
// no compression, with gzip, and as browsers ask (brotli too): its type, the
// security headers, its caching and its bytes, as web/serving.json has them.
// A file served compressed comes as the site maker's brotli copy (NAME.br)
// to a client that accepts brotli.
//
//   node headers_test.mjs serve.mjs|nginx BUILD_WEB_DIR
//
// serve.mjs is started as a user starts it: from the site's folder, with
// the site given as ".", through a link in a folder whose name has blanks.
// nginx runs with the configuration shipped beside the site.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { HEADERS, SERVING } from "../serve.mjs";
import { startServer } from "./servers.mjs";

const [kind, buildDir] = process.argv.slice(2);
const site = join(buildDir, "site");
const here = dirname(fileURLToPath(import.meta.url));

async function startServeMjs() {
    const folder = mkdtempSync(join(tmpdir(), "ombrix serve "));
    symlinkSync(join(here, ".."), join(folder, "web folder"));
    const child = spawn(process.execPath, [join(folder, "web folder", "serve.mjs"), ".", "0"],
        { cwd: site, stdio: ["ignore", "pipe", "inherit"] });
    const at = await new Promise((resolve, reject) => {
        let out = "";
        child.stdout.on("data", (data) => {
            out += data;
            const found = out.match(/serving (http:\/\/127\.0\.0\.1:\d+)\//);
            if (found)
                resolve(found[1]);
        });
        child.on("exit", (code) => reject(new Error(`serve.mjs ended (${code}) before serving: ${out}`)));
    });
    return { at, stop: () => { child.kill(); rmSync(folder, { recursive: true, force: true }); } };
}

function get(url, accepted) {
    return new Promise((resolve, reject) => {
        request(url, { headers: accepted ? { "Accept-Encoding": accepted } : {} }, (response) => {
            const chunks = [];
            response.on("data", (chunk) => chunks.push(chunk));
            response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on("error", reject).end();
    });
}

// The brotli copies are not files of the site of their own: each is asked
// for as the file it is a copy of.
const files = readdirSync(site, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile())
    .map((entry) => relative(site, join(entry.parentPath ?? entry.path, entry.name)))
    .filter((name) => !name.endsWith(".br"));
// What each way of asking is answered with, for a file served compressed.
const ASKED = [[null, undefined], ["gzip", "gzip"], ["gzip, deflate, br", "br"]];
const server = kind === "nginx"
    ? await startServer("nginx", site, { nginxConf: join(buildDir, "nginx", "ombrix-metric.conf") })
    : await startServeMjs();
const wrong = [];
try {
    const hashed = new RegExp(SERVING.hashedName);
    for (const [path, file] of [["/", "index.html"], ...files.map((name) => [`/${name}`, name])]) {
        const ext = extname(file);
        const bytes = readFileSync(join(site, file));
        for (const [accepted, encoding] of ASKED) {
            const got = await get(`${server.at}${path}`, accepted);
            const say = (what) => wrong.push(`${path}${accepted ? ` (${accepted})` : ""}: ${what}`);
            if (got.status !== 200) {
                say(`status ${got.status}`);
                continue;
            }
            if (got.headers["content-type"] !== SERVING.types[ext])
                say(`Content-Type ${got.headers["content-type"]}, not ${SERVING.types[ext]}`);
            for (const [name, value] of Object.entries(HEADERS)) {
                if (got.headers[name.toLowerCase()] !== value)
                    say(`${name}: ${got.headers[name.toLowerCase()]}`);
            }
            const cache = SERVING.cacheControl[hashed.test(file) ? "hashed" : "other"];
            if (got.headers["cache-control"] !== cache)
                say(`Cache-Control ${got.headers["cache-control"]}, not ${cache}`);
            const expected = SERVING.compressed.includes(ext) ? encoding : undefined;
            if (got.headers["content-encoding"] !== expected)
                say(`Content-Encoding ${got.headers["content-encoding"]}, not ${expected}`);
            if (SERVING.compressed.includes(ext) && !/\bAccept-Encoding\b/i.test(got.headers.vary || ""))
                say(`Vary ${got.headers.vary}`);
            const decode = { gzip: gunzipSync, br: brotliDecompressSync }[got.headers["content-encoding"]];
            const body = decode ? decode(got.body) : got.body;
            if (!body.equals(bytes))
                say("not the file's bytes");
        }
    }
    // How to report a vulnerability (RFC 9116): its two required fields,
    // and a date it expires that is still to come.
    const security = await get(`${server.at}/.well-known/security.txt`, false);
    const text = security.body.toString();
    const expires = Date.parse((text.match(/^Expires: (\S+)$/m) || [])[1]);
    if (security.status !== 200 || !/^Contact: \S+$/m.test(text) || !(expires > Date.now()))
        wrong.push(`/.well-known/security.txt: status ${security.status}, no Contact or an Expires passed: ${text}`);
    const missing = await get(`${server.at}/no-such-file.js`, false);
    if (missing.status !== 404)
        wrong.push(`a missing file: status ${missing.status}`);
    if (missing.headers["content-security-policy"] !== HEADERS["Content-Security-Policy"]
        || missing.headers["x-content-type-options"] !== "nosniff")
        wrong.push("a missing file's answer lacks the security headers");
} finally {
    await server.stop();
}
if (wrong.length) {
    console.log(wrong.join("\n"));
    process.exit(1);
}
console.log(`${kind}: ${files.length + 1} files, with no compression, gzip and brotli, as serving.json has them`);
