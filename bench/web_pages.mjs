// What the web bench and the web trace load: the page, its static copy and a
// one-label floor page, each from a server of its own.
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

// The floor: the page's regular face (the cut of it that the first frame
// draws, which the page carries in itself) as a file, a style sheet and one
// label.
export function makeFloor(site) {
    const dir = mkdtempSync(join(tmpdir(), "ombrix-floor-"));
    mkdirSync(join(dir, "fonts"));
    const page = readFileSync(join(site, "index.html"), "utf8");
    // The page's style sheets come without the blanks that mean nothing.
    const cut = /@font-face\s*\{\s*font-family:\s*"Ombrix Sans";\s*font-weight:\s*400;[^}]*url\("data:font\/woff2;base64,([^"]+)"\)/.exec(page);
    if (!cut)
        throw new Error(`${site}/index.html carries no first cut of Ombrix Sans`);
    const face = "OmbrixSans.000000000000.woff2";
    writeFileSync(join(dir, "fonts", face), Buffer.from(cut[1], "base64"));
    writeFileSync(join(dir, "floor.000000000000.css"),
        `@font-face { font-family: "Ombrix Sans"; font-display: block; src: url("fonts/${face}") format("woff2"); }\n`
        + `body { margin: 0; font: 400 8.25pt "Ombrix Sans"; }\n`);
    writeFileSync(join(dir, "index.html"), `<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Floor</title>
<link rel="preload" href="fonts/${face}" as="font" type="font/woff2" crossorigin>
<link rel="stylesheet" href="floor.000000000000.css"></head>
<body><p>Room Temperature Desired</p></body></html>\n`);
    return dir;
}

// A server in a process of its own, as a real one is: in the bench's own
// process its answers would wait behind the browser's messages to the bench.
// isolated: served cross-origin isolated (serve.mjs's "isolated").
export function serveApart(dir, isolated = false) {
    const server = spawn(process.execPath, [join(here, "..", "web", "serve.mjs"), dir, "0", ...(isolated ? ["isolated"] : [])],
        { stdio: ["ignore", "pipe", "inherit"] });
    return new Promise((resolve, reject) => {
        server.stdout.on("data", (data) => {
            const found = /serving (http:\S+)/.exec(String(data));
            if (found)
                resolve({ url: found[1], close: () => server.kill() });
        });
        server.on("exit", (code) => reject(new Error(`the server for ${dir} ended (${code})`)));
    });
}

// The three, and any other pages (kind: folder), served; close() ends the
// servers and removes the floor.
export async function servePages(site, staticSite, others = {}, isolated = false) {
    const floor = makeFloor(site);
    const servers = {};
    for (const [kind, dir] of Object.entries({ page: site, static: staticSite, floor, ...others }))
        servers[kind] = await serveApart(dir, isolated);
    return {
        urls: Object.fromEntries(Object.entries(servers).map(([kind, server]) => [kind, server.url])),
        close() {
            for (const server of Object.values(servers))
                server.close();
            rmSync(floor, { recursive: true, force: true });
        },
    };
}

// Runs in the page before its first script: keeps the paint entries.
export function observePaints() {
    window.ombrixPaints = { lcp: null, fcp: null };
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            window.ombrixPaints.lcp = entry.renderTime || entry.startTime;
    }).observe({ type: "largest-contentful-paint", buffered: true });
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            if (entry.name === "first-contentful-paint")
                window.ombrixPaints.fcp = entry.startTime;
    }).observe({ type: "paint", buffered: true });
}

// Other pages to measure beside the three, from OMBRIX_BENCH_PAGES
// ("KIND=DIR KIND=DIR"): variants of the page made by hand, each served as
// the page is.
export const OTHER_PAGES = Object.fromEntries((process.env.OMBRIX_BENCH_PAGES || "").split(" ")
    .filter(Boolean).map((pair) => {
        const at = pair.indexOf("=");
        if (at < 1)
            throw new Error(`OMBRIX_BENCH_PAGES: ${pair} is not KIND=DIR`);
        return [pair.slice(0, at), pair.slice(at + 1)];
    }));

// The browsers measured, OMBRIX_BENCH_BROWSERS or both.
export const BROWSERS = (process.env.OMBRIX_BENCH_BROWSERS || "chromium firefox").split(" ");
