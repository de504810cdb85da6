// Where the web edition's first frame goes: the page, its static copy and
// the one-label floor, loaded as web_bench.mjs loads them, each phase of the
// load in milliseconds from the navigation's start, medians of RUNS runs.
//   - Chromium: from performance traces (the DevTools protocol's tracing):
//     the requests, the main thread's work by kind, the frame painted, drawn
//     and shown; and whether the first frame with text already shows the
//     whole window: the trace's screenshot of that frame against the last
//     one, compared with ImageMagick
//   - Firefox ESR: what its performance timeline gives (the requests, the
//     markup read, the first and last largest paints); it has no trace
// Printed, never asserted.
//
//   node bench/web_trace.mjs SITE_DIR STATIC_DIR [RUNS]
//
// OMBRIX_BENCH_BROWSERS="chromium" traces one browser alone;
// OMBRIX_BENCH_PAGES="KIND=DIR ..." traces other pages beside the three;
// OMBRIX_TRACE_SHOTS=DIR keeps, for each of the three, the last run's
// first frame with text and last frame there, to look at.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch } from "../web/tests/browsers.mjs";
import { BROWSERS, OTHER_PAGES, observePaints, servePages } from "./web_pages.mjs";

const [site, staticSite, runsText = "9"] = process.argv.slice(2);
const runs = Number(runsText);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
    // A phase that a page does not have (no file asked for) is no figure:
    // the browser sends Infinity and NaN back as null.
    const known = values.filter((value) => value !== undefined && value !== null && Number.isFinite(value))
        .sort((a, b) => a - b);
    return known.length ? known[Math.floor(known.length / 2)] : NaN;
};
const CATEGORIES = ["devtools.timeline", "loading", "blink.user_timing", "v8.execute",
    "disabled-by-default-devtools.timeline.frame", "disabled-by-default-devtools.screenshot"];

// What the page's own timeline says, in every browser.
function timeline() {
    const navigation = performance.getEntriesByType("navigation")[0];
    const needed = performance.getEntriesByType("resource")
        .filter((entry) => /\.(woff2|css|js)$/.test(new URL(entry.name).pathname));
    return {
        "document's first byte in": navigation.responseStart,
        "style sheet, faces and script asked for": Math.min(...needed.map((entry) => entry.startTime)),
        "the last of them in": Math.max(...needed.map((entry) => entry.responseEnd)),
        "markup read (domInteractive)": navigation.domInteractive,
        "frame shown (first contentful paint)": window.ombrixPaints.fcp,
        "last largest paint": window.ombrixPaints.lcp,
    };
}

// The main thread's work from the navigation to the first contentful paint,
// by kind, and the frame's way from the main thread to the screen.
function readTrace(unsorted, work) {
    const events = [...unsorted].sort((a, b) => a.ts - b.ts);
    const thread = new Map();
    for (const event of events)
        if (event.ph === "M" && event.name === "thread_name")
            thread.set(`${event.pid}:${event.tid}`, event.args.name);
    const start = events.filter((event) => event.name === "navigationStart"
        && /127\.0\.0\.1/.test(event.args?.data?.documentLoaderURL || "")).at(-1);
    if (!start)
        return {}; // the trace lost the navigation: the run gives no trace figures
    const t0 = start.ts;
    const at = (event) => (event.ts - t0) / 1000;
    const mainThread = (event) => event.pid === start.pid && thread.get(`${event.pid}:${event.tid}`) === "CrRendererMain";
    const fcp = events.find((event) => event.name === "firstContentfulPaint" && event.pid === start.pid && event.ts > t0);
    const end = fcp ? fcp.ts : Infinity;
    const styleSheetIn = Math.min(...events.filter((event) => mainThread(event) && event.name === "ParseAuthorStyleSheet"
        && event.ts > t0).map((event) => event.ts));
    const sum = (test) => events.filter((event) => mainThread(event) && event.ph === "X" && event.ts > t0
        && event.ts < end && test(event)).reduce((total, event) => total + event.dur / 1000, 0);
    const layout = new Set(["UpdateLayoutTree", "Layout"]);
    const paint = events.filter((event) => mainThread(event) && event.name === "Paint" && event.ts > t0 && event.ts < end).at(-1);
    // The compositor's draw of that frame: the first after the paint, and
    // not after the frame was shown (a trace can miss it).
    const drawn = events.find((event) => event.pid === start.pid && event.name === "DrawFrame" && paint
        && event.ts > paint.ts && event.ts <= end);
    Object.assign(work, {
        "main thread: reading the markup": sum((event) => event.name === "ParseHTML"),
        "main thread: script": sum((event) => event.name === "EvaluateScript" || event.name === "FunctionCall"
            || event.name.startsWith("v8.")),
        "main thread: style and layout before the style sheet": sum((event) => layout.has(event.name) && event.ts < styleSheetIn),
        "main thread: style, layout and paint with it": sum((event) => (layout.has(event.name) && event.ts >= styleSheetIn)
            || event.name === "PrePaint" || event.name === "Paint" || event.name === "ParseAuthorStyleSheet"),
        "frame painted on the main thread": paint ? at(paint) + paint.dur / 1000 : NaN,
        "frame drawn by the compositor": drawn ? at(drawn) : NaN,
    });
    // The screenshot of the frame that main-thread paint made (the first
    // one after it), and the last one: they differ by the caret's blink.
    const shots = events.filter((event) => event.name === "Screenshot" && event.args?.snapshot);
    const first = paint && shots.find((event) => event.ts > paint.ts);
    return { first: first?.args.snapshot, last: shots.at(-1)?.args.snapshot };
}

function differingPixels(a, b) {
    const dir = mkdtempSync(join(tmpdir(), "ombrix-trace-"));
    try {
        writeFileSync(join(dir, "a.jpg"), Buffer.from(a, "base64"));
        writeFileSync(join(dir, "b.jpg"), Buffer.from(b, "base64"));
        let out;
        try {
            out = execFileSync("compare", ["-metric", "AE", "-fuzz", "10%", join(dir, "a.jpg"), join(dir, "b.jpg"), "null:"],
                { stdio: ["ignore", "pipe", "pipe"] });
        } catch (error) {
            out = error.stderr;
        }
        return Number(String(out).trim().split(" ")[0]);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

async function load(browser, kind, url, traced) {
    const context = await browser.browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setCacheEnabled(false).catch(() => {});
        await page.evaluateOnNewDocument(observePaints);
        if (traced)
            await page.tracing.start({ categories: CATEGORIES, screenshots: true });
        await page.goto(url, { waitUntil: "load" });
        await page.waitForFunction(() => window.ombrixPaints.lcp !== null, { timeout: 5000 }).catch(() => {});
        await sleep(500);
        const row = await page.evaluate(timeline);
        if (traced) {
            const trace = JSON.parse(new TextDecoder().decode(await page.tracing.stop()));
            const shots = readTrace(trace.traceEvents, row);
            const keep = process.env.OMBRIX_TRACE_SHOTS;
            if (keep && shots.first && shots.last) {
                writeFileSync(join(keep, `${kind}-first.jpg`), Buffer.from(shots.first, "base64"));
                writeFileSync(join(keep, `${kind}-last.jpg`), Buffer.from(shots.last, "base64"));
            }
            row["that frame's pixels unlike the last frame's (caret)"] =
                shots.first && shots.last ? differingPixels(shots.first, shots.last) : NaN;
        }
        return row;
    } finally {
        await context.close();
    }
}

const pages = await servePages(site, staticSite, OTHER_PAGES);
try {
    for (const name of BROWSERS) {
        const browser = await launch(name);
        // The browser's start-up work stays out, as in web_bench.mjs.
        await sleep(5000);
        const rows = Object.fromEntries(Object.keys(pages.urls).map((kind) => [kind, []]));
        for (let i = 0; i < 3; i++)
            for (const kind of Object.keys(rows))
                await load(browser, kind, pages.urls[kind], false);
        for (let i = 0; i < runs; i++)
            for (const kind of Object.keys(rows))
                rows[kind].push(await load(browser, kind, pages.urls[kind], name === "chromium"));
        await browser.close();
        console.log(`\n${name}: ms from the navigation's start, median of ${runs} runs`);
        console.log(`${"".padEnd(62)}${Object.keys(rows).map((kind) => kind.slice(0, 11).padStart(12)).join("")}`);
        for (const phase of Object.keys(rows.page[0]))
            console.log(`  ${phase.padEnd(60)}${Object.values(rows).map((kind) =>
                median(kind.map((row) => row[phase])).toFixed(1).padStart(12)).join("")}`);
    }
} finally {
    pages.close();
}
