// The web edition's figures, printed, never asserted:
//   - the whole first visit, in compressed bytes as the server sent them:
//     the page, everything it loads, and every file the service worker keeps
//   - the first frame that shows the whole main window, in Debian's
//     Chromium, against a floor page served the same way: one label in the
//     same face
//
//   node bench/web_bench.mjs SITE_DIR [RUNS]
//
// A frame's time is the render time of the page's last largest paint
// (largest-contentful-paint): the faces are loaded before any text is drawn
// (font-display: block), so the frame that draws the window's text is the one
// that shows the whole window. Each run is a new browser context with its
// cache off; page and floor take turns.
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch } from "../web/tests/browsers.mjs";
import { serve } from "../web/serve.mjs";

const [site, runsText = "15"] = process.argv.slice(2);
const runs = Number(runsText);

// The floor: the regular face, a style sheet and one label.
function makeFloor() {
    const dir = mkdtempSync(join(tmpdir(), "ombrix-floor-"));
    mkdirSync(join(dir, "fonts"));
    const face = readdirSync(join(site, "fonts")).find((name) => name.startsWith("OmbrixSans.") && name.endsWith(".woff2"));
    copyFileSync(join(site, "fonts", face), join(dir, "fonts", face));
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

async function firstVisitBytes() {
    const sent = [];
    const server = await serve(site, 0, (path, bytes) => sent.push([path, bytes]));
    const browser = await launch("chromium");
    // Chromium's own interface (puppeteer's), under the tests' small one.
    const page = await browser.browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: "networkidle0" });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
        .catch(() => console.log("(no service worker took the page over)"));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await browser.close();
    server.close();
    return sent;
}

async function frameTimes(url, browser) {
    const context = await browser.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    await page.evaluateOnNewDocument(() => {
        window.paints = {};
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
                window.paints[entry.entryType === "paint" ? entry.name : "lcp"] = entry.renderTime || entry.startTime;
        }).observe({ type: "largest-contentful-paint", buffered: true });
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
                window.paints[entry.name] = entry.startTime;
        }).observe({ type: "paint", buffered: true });
    });
    await page.goto(url, { waitUntil: "load" });
    await new Promise((resolve) => setTimeout(resolve, 300));
    const paints = await page.evaluate(() => window.paints);
    await context.close();
    return paints;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const sent = await firstVisitBytes();
const total = sent.reduce((sum, [, bytes]) => sum + bytes, 0);
console.log(`First visit: ${(total / 1024).toFixed(1)} KB compressed in ${sent.length} responses (budget 100 KB)`);
for (const [path, bytes] of sent)
    console.log(`  ${(bytes / 1024).toFixed(1).padStart(6)} KB  ${path}`);

const floor = makeFloor();
const pageServer = await serve(site);
const floorServer = await serve(floor);
const browser = await launch("chromium");
const times = { page: [], floor: [] };
for (let i = 0; i < runs; i++) {
    times.page.push(await frameTimes(`http://127.0.0.1:${pageServer.address().port}/`, browser));
    times.floor.push(await frameTimes(`http://127.0.0.1:${floorServer.address().port}/`, browser));
}
await browser.close();
pageServer.close();
floorServer.close();
rmSync(floor, { recursive: true, force: true });

for (const metric of ["first-contentful-paint", "lcp"]) {
    const page = median(times.page.map((p) => p[metric]));
    const base = median(times.floor.map((p) => p[metric]));
    const name = metric === "lcp" ? "Whole main window (last largest paint)" : "First contentful paint";
    console.log(`${name}: page ${page.toFixed(1)} ms, floor ${base.toFixed(1)} ms, ratio ${(page / base).toFixed(3)} (median of ${runs}; target 1.10)`);
}
