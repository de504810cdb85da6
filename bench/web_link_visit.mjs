// The client end of the web bench's link (bench/web_link_bench.mjs starts it
// in the end's namespace): cold first visits in Debian's Chromium, driven as
// the page's tests drive it. Each line it reads is a batch, in JSON:
//   { url, host, address, spki, quic, runs, roundTripMs }
// and for each it prints one line of JSON: every visit's figures, or
// { error }. It ends when its input closes.
//
// Each visit is a new browser context (no cache, no connection, no TLS
// session of the one before) of a browser started for the batch, with the
// site's host name mapped to the server's address and its certificate's
// key trusted; with quic, Chromium is forced onto QUIC for the site.
import { createInterface } from "node:readline";
import { DESKTOP, launch } from "../web/tests/browsers.mjs";
import { observePaints } from "./web_pages.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page before its first script: as soon as the main window's
// controls are there, asks for 1 x 1 x 1 m of galley, clicking Calculate
// every 10 ms until 706 shows, and keeps when it did. (A click before the
// page's script listens is lost; one after waits for the calculation.)
function driveCalculate() {
    window.ombrixCalculated = null;
    const tick = () => {
        const output = document.getElementById("lblLoad");
        if (output && output.value.trim() === "706") {
            window.ombrixCalculated = performance.now();
            return;
        }
        const button = document.getElementById("cmdCalcLoad");
        if (button) {
            for (const id of ["txtLength", "txtWidth", "txtHeight"]) {
                const entry = document.getElementById(id);
                if (entry && entry.value !== "1") {
                    entry.value = "1";
                    entry.dispatchEvent(new Event("input", { bubbles: true }));
                }
            }
            document.getElementById("optGalley")?.click();
            button.click();
        }
        setTimeout(tick, 10);
    };
    tick();
}

// The visit's figures, in ms from the start of the navigation.
function readVisit() {
    const nav = performance.getEntriesByType("navigation")[0];
    const resources = performance.getEntriesByType("resource");
    const { lcp, fcp } = window.ombrixPaints;
    // The frame that shows the whole window: the page's last largest paint,
    // once the markup, the style sheets and the faces are all in.
    const needed = resources.filter((entry) => /\.(woff2|css)$/.test(new URL(entry.name).pathname))
        .map((entry) => entry.responseEnd);
    const allIn = Math.max(nav.domInteractive, ...needed);
    return {
        timeOrigin: performance.timeOrigin,
        firstByte: nav.responseStart,
        frame: lcp,
        frameBeforeAllIn: lcp !== null && lcp < allIn,
        firstContentfulPaint: fcp,
        calculated: window.ombrixCalculated,
        everyFileIn: Math.max(nav.responseEnd, ...resources.map((entry) => entry.responseEnd)),
        files: 1 + resources.length,
        bytes: nav.transferSize + resources.reduce((sum, entry) => sum + entry.transferSize, 0),
        protocols: [...new Set([nav, ...resources].map((entry) => entry.nextHopProtocol))],
    };
}

async function visit(browser, { url, roundTripMs }) {
    const context = await browser.browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport(DESKTOP);
        await page.evaluateOnNewDocument(observePaints);
        await page.evaluateOnNewDocument(driveCalculate);
        await page.goto(url, { waitUntil: "load", timeout: 120000 });
        await page.waitForFunction(() => window.ombrixCalculated !== null, { timeout: 120000, polling: 20 });
        // What the page asks for after that (its service worker's copy
        // among it): until nothing more comes for four round trips.
        await page.waitForNetworkIdle({ idleTime: Math.max(1000, 4 * roundTripMs), timeout: 120000 })
            .catch(() => {});
        await page.evaluate(async () => {
            const registration = await navigator.serviceWorker?.getRegistration();
            const worker = registration?.installing || registration?.waiting;
            if (worker)
                await new Promise((done) => {
                    worker.addEventListener("statechange", () => worker.state !== "installing" && done());
                    setTimeout(done, 60000);
                });
        });
        const figures = await page.evaluate(readVisit);
        figures.end = Date.now();
        return figures;
    } finally {
        await context.close();
    }
}

async function batch({ url, host, address, spki, quic, runs, roundTripMs }) {
    const args = [`--host-resolver-rules=MAP ${host} ${address}`, `--ignore-certificate-errors-spki-list=${spki}`,
        // Without quic, no QUIC at all: not even after an Alt-Svc header.
        ...(quic ? [`--origin-to-force-quic-on=${host}:443`] : ["--disable-quic"])];
    const browser = await launch("chromium", { args });
    try {
        const visits = [];
        const failed = [];
        for (let i = 0; i < runs; i++) {
            try {
                visits.push(await visit(browser, { url, roundTripMs }));
            } catch (error) {
                // Counted and told, and the visit made again, up to as many
                // failures as runs.
                failed.push(String(error?.cause?.message || error?.message || error));
                if (failed.length < runs)
                    i--;
            }
            // The closed context's connections close across the link.
            await sleep(500 + 2 * roundTripMs);
        }
        return { visits, failed };
    } finally {
        await browser.close();
    }
}

console.log("ready");
for await (const line of createInterface({ input: process.stdin })) {
    try {
        console.log(JSON.stringify(await batch(JSON.parse(line))));
    } catch (error) {
        console.log(JSON.stringify({ error: String(error?.stack || error) }));
    }
}
