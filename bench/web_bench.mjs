// The web edition's figures, printed, never asserted:
//   - the whole first visit, in compressed bytes as the server sent them:
//     the page, everything it loads, and every file the service worker keeps
//   - the first frame that shows the whole main window, in Debian's Chromium
//     and Firefox ESR, for the page, for its static copy (the same markup,
//     style sheet and faces with no script, module, worker or manifest: the
//     cost of drawing the window at all) and for a one-label floor page in
//     the same face, each from a server of its own
//
//   node bench/web_bench.mjs SITE_DIR STATIC_DIR [RUNS]
//
// OMBRIX_BENCH_BROWSERS="chromium" measures one browser alone;
// OMBRIX_BENCH_EACH_RUN=1 prints every run's figure, the warm-up's too;
// OMBRIX_BENCH_PAGES="KIND=DIR ..." measures other pages beside the three
// (variants of the page made by hand), in the same turns.
//
// A frame's time is the render time of the page's last largest paint
// (largest-contentful-paint). The faces are loaded before any text is drawn
// (font-display: block), so once every face the window draws, the style
// sheet and the markup are in, the next frame draws the whole window; each run checks that they
// were all in before its frame, and a run whose frame came before them, or
// that had no largest paint at all, is counted and left out. (In Chromium,
// web_trace.mjs compares that frame's screenshot with the last one: they
// differ by the caret's blink alone.) Each run is a
// new browser context with its cache off, after warm-up runs that take the
// browser's own start-up work; page, static copy and floor take turns.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { launch } from "../web/tests/browsers.mjs";
import { serve } from "../web/serve.mjs";
import { BROWSERS, OTHER_PAGES, observePaints, servePages } from "./web_pages.mjs";

const [site, staticSite, runsText = "21"] = process.argv.slice(2);
const runs = Number(runsText);
const WARM_UP_RUNS = 3;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function firstVisitBytes() {
    const sent = [];
    const server = await serve(site, 0, (path, bytes) => sent.push([path, bytes]));
    const browser = await launch("chromium");
    // Chromium's own interface (puppeteer's), under the tests' small one.
    const page = await browser.browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: "networkidle0" });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
        .catch(() => console.log("(no service worker took the page over)"));
    await sleep(1000);
    await browser.close();
    server.close();
    return sent;
}

// The files that no first frame draws: the cut of the result's face that the
// page preloads for Calculate's figure and typed numbers. The static
// copy leaves it out. The page's frame does not wait for it, so it may come
// in after the frame.
const LATER = [...readFileSync(join(site, "index.html"), "utf8")
    .matchAll(/<link rel="preload" href="([^"]+)" as="font"[^>]*>/g)].map((found) => `/${found[1]}`);

// The run's frame, and whether every face the frame draws, the style sheet
// and the markup were in before it.
function readFrame(later) {
    const { lcp, fcp } = window.ombrixPaints;
    if (lcp === null)
        return null;
    const needed = performance.getEntriesByType("resource")
        .filter((entry) => /\.(woff2|css)$/.test(new URL(entry.name).pathname) && !later.includes(new URL(entry.name).pathname))
        .map((entry) => entry.responseEnd);
    const parsed = performance.getEntriesByType("navigation")[0].domInteractive;
    const lastIn = Math.max(0, ...needed);
    return { lcp, fcp, parsed, lastIn, whole: Math.max(parsed, lastIn) <= lcp };
}

async function frameTime(browser, url) {
    const context = await browser.browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setCacheEnabled(false).catch(() => {});
        await page.evaluateOnNewDocument(observePaints);
        await page.goto(url, { waitUntil: "load" });
        for (let waited = 0; waited < 3000; waited += 50) {
            const frame = await page.evaluate(readFrame, LATER);
            if (frame)
                return frame;
            await sleep(50);
        }
        return null;
    } finally {
        await context.close();
    }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// The mean and its standard error: a frame waits for the next of the
// browser's frames (every 16.7 ms), so the times fall in two or three heaps,
// and a median can jump from one heap to the next between two runs of the
// bench.
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const standardError = (values) => Math.sqrt(values.reduce((sum, value) => sum + (value - mean(values)) ** 2, 0)
    / (values.length - 1) / values.length);

async function measure(name, urls) {
    const browser = await launch(name);
    // The browser's own start-up work, and the first runs' (the network
    // service, font caches, the first renderers), stay out of the figures.
    await sleep(5000);
    const kinds = Object.keys(urls);
    const warmUp = Object.fromEntries(kinds.map((kind) => [kind, []]));
    for (let i = 0; i < WARM_UP_RUNS; i++)
        for (const kind of kinds)
            warmUp[kind].push((await frameTime(browser, urls[kind]))?.lcp);
    const times = Object.fromEntries(kinds.map((kind) => [kind, []]));
    const leftOut = Object.fromEntries(kinds.map((kind) => [kind, []]));
    for (let i = 0; i < runs; i++) {
        // Each kind goes first in turn.
        for (let k = 0; k < kinds.length; k++) {
            const kind = kinds[(i + k) % kinds.length];
            const frame = await frameTime(browser, urls[kind]);
            if (frame && frame.whole)
                times[kind].push(frame);
            else
                leftOut[kind].push(frame ? `frame at ${frame.lcp.toFixed(1)} ms before all was in` : "no largest paint");
        }
    }
    await browser.close();
    const frames = Object.fromEntries(kinds.map((kind) => [kind, median(times[kind].map((t) => t.lcp))]));
    const firsts = Object.fromEntries(kinds.map((kind) => [kind, median(times[kind].map((t) => t.fcp))]));
    console.log(`\n${name}: first frame with the whole main window, median of ${runs} runs each`);
    for (const kind of kinds)
        console.log(`  ${kind.padEnd(13)} ${frames[kind].toFixed(1).padStart(6)} ms`
            + `  (mean ${mean(times[kind].map((t) => t.lcp)).toFixed(1)} ± ${standardError(times[kind].map((t) => t.lcp)).toFixed(1)})`
            + `  (first contentful paint ${firsts[kind].toFixed(1)} ms; markup read `
            + `${median(times[kind].map((t) => t.parsed)).toFixed(1)} ms, last face or sheet in `
            + `${median(times[kind].map((t) => t.lastIn)).toFixed(1)} ms)`
            + (leftOut[kind].length ? `  left out: ${leftOut[kind].join("; ")}` : ""));
    if (process.env.OMBRIX_BENCH_EACH_RUN)
        for (const kind of kinds)
            console.log(`  ${kind}: warm-up ${warmUp[kind].map((lcp) => lcp?.toFixed(0)).join(" ")}, `
                + `then ${times[kind].map((t) => t.lcp.toFixed(0)).join(" ")}`);
    const means = Object.fromEntries(kinds.map((kind) => [kind, mean(times[kind].map((t) => t.lcp))]));
    console.log(`static-window ratio ${(frames.page / frames.static).toFixed(3)}`
        + ` (of the means ${(means.page / means.static).toFixed(3)})`);
    for (const kind of Object.keys(OTHER_PAGES))
        console.log(`  (${kind} to static copy ${(frames[kind] / frames.static).toFixed(3)},`
            + ` of the means ${(means[kind] / means.static).toFixed(3)})`);
    console.log(`  (floor ratio ${(frames.page / frames.floor).toFixed(3)}; `
        + `static copy to floor ${(frames.static / frames.floor).toFixed(3)})`);
}

const sent = await firstVisitBytes();
const total = sent.reduce((sum, [, bytes]) => sum + bytes, 0);
console.log(`First visit: ${(total / 1024).toFixed(1)} KB compressed in ${sent.length} responses (budget 100 KB)`);
for (const [path, bytes] of sent)
    console.log(`  ${(bytes / 1024).toFixed(1).padStart(6)} KB  ${path}`);

// Chromium gives paint times in steps of 4 ms, unless the page is
// cross-origin isolated: it is measured so. Firefox is not: isolated, every
// page of its, the floor too, takes some 45 ms longer (bench/README.md).
for (const name of BROWSERS) {
    const pages = await servePages(site, staticSite, OTHER_PAGES, name === "chromium");
    try {
        await measure(name, pages.urls);
    } finally {
        pages.close();
    }
}
