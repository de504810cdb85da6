// The browsers the page is tested in, behind one small interface, so that a
// case is written once and runs in each of them:
//   chromium  Debian's Chromium, over the DevTools protocol (puppeteer-core)
//   firefox   Debian's Firefox ESR, over WebDriver BiDi (puppeteer-core)
//   webkit    WebKitGTK, Safari's engine, over classic WebDriver
//             (WebKitWebDriver, driven by selenium-webdriver), on an X
//             display of its own, since WebKitGTK has no headless mode
//
// launch(name) gives a browser with a profile of its own; browser.newPage()
// gives a page, with the methods below, in the same profile. For Chromium and
// Firefox, browser.browser is puppeteer's own, for what only it can do.
import puppeteer from "puppeteer-core";
import { Builder, By, Key } from "selenium-webdriver";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { freePort } from "./servers.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const DESKTOP = { width: 1280, height: 760, deviceScaleFactor: 1 };

// What the WebKitGTK driver was last asked to do, and since when: a case that
// hangs says it (its runner prints busyWith()).
const activity = { what: "nothing yet", since: Date.now() };
const doing = (what) => Object.assign(activity, { what, since: Date.now() });
// The last loads of the session's pages, as the browser logged them: where a
// page that never finished loading stopped.
let lastLoads = null;
const lastLines = (file, count) => (existsSync(file) ? readFileSync(file, "utf8").trimEnd().split("\n").slice(-count) : []);
export const busyWith = () => `${activity.what}, for ${Math.round((Date.now() - activity.since) / 1000)} s`
    + (lastLoads ? `; its page's last loads (seconds since the machine started):\n  ${lastLines(lastLoads, 12).join("\n  ")}` : "");

const PUPPETEER = {
    chromium: {
        browser: "chrome",
        executablePath: "/usr/bin/chromium",
        args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
            "--no-first-run", "--disable-sync", "--disable-default-apps", "--disable-extensions",
            "--font-render-hinting=none",
            // Each new context would otherwise start the address bar's popup,
            // a page of Chromium's own, in a renderer beside the page's.
            "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup"],
    },
    firefox: {
        browser: "firefox",
        executablePath: "/usr/bin/firefox-esr",
        args: [],
        // Nothing of Firefox's own first start, updates or network
        // (firefox_prefs.json, which the screen-reader window uses too).
        extraPrefsFirefox: JSON.parse(readFileSync(new URL("firefox_prefs.json", import.meta.url), "utf8")),
    },
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The machine's processes, as /proc lists them.
const processIds = () => readdirSync("/proc").filter((entry) => /^\d+$/.test(entry));

// Whether any process has a file open in a folder (read from /proc).
function heldOpen(folder) {
    const inside = `${folder}/`;
    for (const pid of processIds()) {
        let fds;
        try {
            fds = readdirSync(`/proc/${pid}/fd`);
        } catch {
            continue; // gone, or another user's
        }
        for (const fd of fds) {
            try {
                if (readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith(inside))
                    return true;
            } catch {
                // closed meanwhile
            }
        }
    }
    return false;
}

// Ends the processes whose command line holds a text (a browser by its own
// console file); says how many there were.
function killCommandsWith(text) {
    let killed = 0;
    for (const pid of processIds()) {
        try {
            if (readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(text)) {
                process.kill(Number(pid), "SIGKILL");
                killed += 1;
            }
        } catch {
            // gone meanwhile
        }
    }
    return killed;
}

// A browser's profile removed once its processes have let go of it, the
// removal tried again until the folder stays empty, for up to a minute each.
export async function removeProfile(folder) {
    if (existsSync(folder))
        await waitFor(() => !heldOpen(realpathSync(folder)), `the browser's processes letting go of ${folder}`, 60000);
    for (const end = Date.now() + 60000; ;) {
        try {
            rmSync(folder, { recursive: true, force: true, maxRetries: 5, retryDelay: 50 });
            return;
        } catch (error) {
            if (Date.now() > end)
                throw error;
            await sleep(500);
        }
    }
}

// A browser with a profile of its own; close() also removes the profile
// unless it is kept for another start.
// fullHinting: fonts as a desktop without a settings daemon has them (GTK's
// fallback on a bare X server), where glyph advances are rounded to whole
// pixels; WebKitGTK and Chromium follow it, Firefox has no such switch here.
// args: more of the browser's own switches (Chromium and Firefox).
export async function launch(name, { profile, keepProfile = false, fullHinting = false, args = [] } = {}) {
    const userDataDir = profile || mkdtempSync(join(tmpdir(), `ombrix-${name}-`));
    const browser = name === "webkit"
        ? new WebKitBrowser(userDataDir, fullHinting)
        : new PuppeteerBrowser(await launchPuppeteer(name, userDataDir, {}, fullHinting, args), name);
    browser.profile = userDataDir;
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        // WebKit's processes may still be writing the profile's caches for a
        // while after the session ends (a service worker still keeping the
        // page's files: more than 10 s on a machine under a load of 35).
        if (!keepProfile)
            await removeProfile(userDataDir);
    };
    return browser;
}

// ---- Chromium and Firefox, through puppeteer-core ----

function launchPuppeteer(name, userDataDir, extraPrefsFirefox = {}, fullHinting = false, args = []) {
    return puppeteer.launch({
        browser: PUPPETEER[name].browser,
        executablePath: PUPPETEER[name].executablePath,
        headless: true,
        args: PUPPETEER[name].args.map((arg) => (fullHinting && arg.startsWith("--font-render-hinting=")
            ? "--font-render-hinting=full" : arg)).concat(args),
        extraPrefsFirefox: { ...PUPPETEER[name].extraPrefsFirefox, ...extraPrefsFirefox },
        userDataDir,
        protocolTimeout: 60000,
    });
}

// A touch screen. Chromium emulates one for a page (its primary pointer is
// then coarse). Firefox's pointer is a preference of the whole browser: its
// touch pages open in a second Firefox, with a profile of its own, whose
// primary pointer is coarse (1) and cannot hover.
const FIREFOX_TOUCH = { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 };

class PuppeteerBrowser {
    constructor(browser, name) {
        this.browser = browser;
        this.name = name;
        this.pages = new Set();
    }

    // Pages a case left open, when it failed half-way.
    async closePages() {
        for (const page of this.pages)
            await page.close();
        this.pages.clear();
    }

    async touchBrowser() {
        if (this.name !== "firefox")
            return this.browser;
        if (!this.touchTwin) {
            this.touchProfile = mkdtempSync(join(tmpdir(), "ombrix-firefox-touch-"));
            this.touchTwin = await launchPuppeteer("firefox", this.touchProfile, FIREFOX_TOUCH);
        }
        return this.touchTwin;
    }

    // A page at a given screen. beforeLoad runs in every document the page
    // loads, before the document's own scripts.
    async newPage(viewport = DESKTOP, { beforeLoad } = {}) {
        const page = await (viewport.hasTouch ? await this.touchBrowser() : this.browser).newPage();
        const wrapped = new PuppeteerPage(page);
        this.pages.add(wrapped);
        page.on("pageerror", (error) => wrapped.problems.push(`page error: ${error.message}`));
        page.on("console", (message) => {
            if (message.type() === "error" || message.type() === "warn")
                wrapped.problems.push(`console ${message.type()}: ${message.text()}`);
        });
        page.on("request", (request) => wrapped.requests.push(request.url()));
        wrapped.openTab = () => this.newPage(viewport);
        await page.setViewport(viewport);
        if (beforeLoad)
            await page.evaluateOnNewDocument(beforeLoad);
        return wrapped;
    }

    async close() {
        if (this.touchTwin) {
            await this.touchTwin.close();
            rmSync(this.touchProfile, { recursive: true, force: true });
        }
        return this.browser.close();
    }
}

class PuppeteerPage {
    constructor(page) {
        this.page = page;
        this.problems = [];
        this.requests = [];
        this.origin = null;
    }

    goto(url) {
        this.origin = new URL(url).origin;
        return this.page.goto(url, { waitUntil: "load" });
    }

    reload() { return this.page.reload({ waitUntil: "load" }); }
    evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
    $eval(selector, fn, ...args) { return this.page.$eval(selector, fn, ...args); }
    $$eval(selector, fn, ...args) { return this.page.$$eval(selector, fn, ...args); }
    click(selector) { return this.page.click(selector); }
    // A click that loads the page again, once the new page has loaded: a
    // wait for a function begun while the old page unloads can miss the new
    // one (Puppeteer's wait was seen to hang with its condition true).
    async clickToLoad(selector) {
        await Promise.all([this.page.waitForNavigation({ waitUntil: "load" }), this.page.click(selector)]);
    }
    focus(selector) { return this.page.focus(selector); }
    type(text) { return this.page.keyboard.type(text); }
    press(key) { return this.page.keyboard.press(key); }
    waitForFunction(fn, { timeout = 20000 } = {}, ...args) { return this.page.waitForFunction(fn, { timeout }, ...args); }
    screenshot(path, { fullPage = false } = {}) { return this.page.screenshot({ path, fullPage }); }
    close() { return this.page.isClosed() ? undefined : this.page.close(); }
    async isGone() { return this.page.isClosed(); }

    async collectProblems() {
        const outside = this.requests.filter((url) => !url.startsWith(this.origin) && !url.startsWith("data:"));
        this.problems.push(...outside.map((url) => `request outside the site: ${url}`));
        this.requests = [];
    }

    // The browser's own protocol, for what only Chromium can be asked.
    cdp() { return this.page.createCDPSession(); }
}

// ---- WebKitGTK, through WebKitWebDriver ----

const KEYS = { Tab: Key.TAB, ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP, ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT, Space: Key.SPACE, Enter: Key.ENTER, Escape: Key.ESCAPE };

async function waitFor(test, what, ms = 20000) {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
        if (await test())
            return;
    }
    throw new Error(`${what} did not happen in ${ms} ms`);
}

// The displays WebKit's pages open on, each with one WebKitWebDriver, made
// when first needed and shared by every WebKit browser of a run:
//   - for a mouse, an X server (Xvfb) big enough for an iPad at twice its
//     density; the page's density is GTK's scale, set per page;
//   - for a touch screen, a headless Wayland compositor (weston) with no
//     input device at all, one for each density (the compositor's scale).
//     WebKitGTK takes a seat with no pointing device for a touch screen: its
//     primary pointer is then coarse and cannot hover, and touch events are
//     on, as on a phone or a tablet. WebDriver's clicks and keys reach the
//     page through WebKit's automation, not through the seat.
const driverServices = new Map();
let driverWork;

async function startDriver(env) {
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: ["ignore", "ignore", "inherit"], env });
    const url = `http://127.0.0.1:${port}`;
    await waitFor(() => fetch(`${url}/status`).then((r) => r.ok, () => false), "WebKitWebDriver answering");
    return { url, driver };
}

async function webKitDriver({ hasTouch = false, deviceScaleFactor = 1 } = {}) {
    const key = hasTouch ? `touch@${deviceScaleFactor}` : "mouse";
    if (driverServices.has(key))
        return driverServices.get(key);
    if (!driverWork) {
        driverWork = mkdtempSync(join(tmpdir(), "ombrix-webkit-"));
        process.on("exit", () => {
            for (const service of driverServices.values())
                service.processes.forEach((child) => child.kill());
            rmSync(driverWork, { recursive: true, force: true });
        });
        // Ended by CTest's timeout, the run still ends the displays and
        // drivers it started.
        for (const signal of ["SIGTERM", "SIGINT"])
            process.once(signal, () => process.exit(143));
    }
    const work = mkdtempSync(join(driverWork, `${key}-`));
    const env = { ...process.env };
    let display;
    if (hasTouch) {
        env.XDG_RUNTIME_DIR = join(work, "runtime");
        mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
        display = spawn("weston", ["--backend=headless-backend.so", "--socket=wayland-ombrix", "--idle-time=0",
            "--no-config", "--width=2880", "--height=2880", `--scale=${deviceScaleFactor}`],
        { stdio: "ignore", env });
        await waitFor(() => existsSync(join(env.XDG_RUNTIME_DIR, "wayland-ombrix")), "weston starting");
        delete env.DISPLAY;
        Object.assign(env, { WAYLAND_DISPLAY: "wayland-ombrix", GDK_BACKEND: "wayland" });
    } else {
        const displayFile = join(work, "display");
        display = spawn("sh", ["-c", `exec Xvfb -displayfd 3 -screen 0 2880x2880x24 -dpi 96 -nolisten tcp 3>"${displayFile}"`],
            { stdio: "ignore" });
        await waitFor(() => existsSync(displayFile) && readFileSync(displayFile, "utf8").trim() !== "", "Xvfb starting");
        delete env.WAYLAND_DISPLAY;
        Object.assign(env, { DISPLAY: `:${readFileSync(displayFile, "utf8").trim()}`, GDK_BACKEND: "x11" });
    }
    const { url, driver } = await startDriver(env);
    const service = { url, env, work: driverWork, scaled: !hasTouch, processes: [driver, display] };
    driverServices.set(key, service);
    return service;
}

// A WebKitWebDriver that may be stuck is left alone (other sessions may
// still use it) and the display's later sessions go to a new one.
async function replaceDriver(service) {
    const { url, driver } = await startDriver(service.env);
    service.url = url;
    service.processes.push(driver);
}

const LOST_LOAD_MS = 20000;
// A session starts in about a second, in under ten on a busy machine.
const LOST_START_MS = 30000;

class WebKitBrowser {
    constructor(profile, fullHinting = false) {
        this.profile = profile;
        this.fullHinting = fullHinting;
        this.pages = new Set();
        this.name = "webkit";
    }

    // Each page is a session of its own, a browser process on this profile's
    // data: closing the page ends the process, and the next page on the same
    // profile is the same visitor coming back.
    async newPage(viewport = DESKTOP, { beforeLoad } = {}) {
        const page = new WebKitPage(await this.startSession(viewport, beforeLoad));
        page.restart = () => page.restartIn(() => this.startSession(viewport, beforeLoad));
        this.pages.add(page);
        page.onClose = () => this.pages.delete(page);
        page.openTab = () => this.openTab(page);
        return page;
    }

    async startSession(viewport, beforeLoad) {
        const service = await webKitDriver(viewport);
        const session = mkdtempSync(join(service.work, "page-"));
        const consoleFile = join(session, "console.log");
        writeFileSync(consoleFile, "");
        lastLoads = join(session, "loads.log");
        const args = [join(here, "webkit_browser.py"), "--automation", `--size=${viewport.width}x${viewport.height}`,
            `--data=${this.profile}`, `--console=${consoleFile}`, `--loads=${lastLoads}`];
        if (this.fullHinting)
            args.push("--hinting=full");
        if (service.scaled)
            args.push(`--scale=${viewport.deviceScaleFactor || 1}`);
        if (beforeLoad) {
            const script = join(session, "before-load.js");
            writeFileSync(script, `(${beforeLoad})();`);
            args.push(`--user-script=${script}`);
        }
        doing("starting a WebKitGTK session (the browser process and WebKitWebDriver's connection to it)");
        const start = () => new Builder().usingServer(service.url).withCapabilities({
            browserName: "OmbrixWebKit",
            "webkitgtk:browserOptions": { binary: "/usr/bin/python3", args },
        }).build();
        // Once in over seven hundred case runs under load, the request for a
        // new session never came back. Such a start is given up on: its
        // browser is ended, and the session is started once more, on a new
        // WebKitWebDriver.
        let started = start();
        let driver = await Promise.race([started, sleep(LOST_START_MS).then(() => null)]);
        if (!driver) {
            const browsers = killCommandsWith(`--console=${consoleFile}`);
            started.then((late) => late.quit(), () => {});
            console.error(`WebKitGTK's session did not start in ${LOST_START_MS / 1000} s (browser processes ended: ${
                browsers}; its console said: ${lastLines(consoleFile, 5).join(" | ") || "nothing"}); starting it again`);
            writeFileSync(consoleFile, "");
            await waitFor(() => !heldOpen(realpathSync(this.profile)), "the lost browser letting go of the profile", 30000);
            await replaceDriver(service);
            started = start();
            driver = await started;
        }
        // A load WebKit lost is given up on after this long, rather than
        // WebKitWebDriver's five minutes; a page here loads in a second or two.
        await driver.manage().setTimeouts({ pageLoad: LOST_LOAD_MS });
        return { driver, console: consoleFile, loads: lastLoads, handle: await driver.getWindowHandle(), profile: this.profile };
    }

    // A second tab beside a page, in the same browser process (a new
    // window of the page's session), as two tabs of one visitor are.
    async openTab(page) {
        const driver = page.driver;
        await page.use(); // a new window is opened from a window that is open
        await driver.switchTo().newWindow("tab");
        const tab = new WebKitPage({ driver, console: page.consoleFile, handle: await driver.getWindowHandle(),
            loads: page.loadsFile, profile: page.profile });
        tab.shared = page;
        this.pages.add(tab);
        tab.onClose = () => this.pages.delete(tab);
        tab.openTab = () => this.openTab(page);
        return tab;
    }

    async closePages() {
        for (const page of [...this.pages])
            await page.close();
    }

    close() {
        return this.closePages();
    }
}

// A function and its arguments as a script WebDriver runs; promises are
// waited for.
const script = (fn, prefix = "") => `return (${fn}).apply(null, ${prefix}[...arguments])`;

class WebKitPage {
    constructor({ driver, console, handle, loads, profile }) {
        Object.assign(this, { driver, consoleFile: console, handle, loadsFile: loads, profile });
        this.problems = [];
        this.closed = false;
        this.origin = null;
        // Tabs of one session share its driver: each of a tab's commands
        // goes to its own window.
        for (const name of Object.getOwnPropertyNames(WebKitPage.prototype)) {
            if (["constructor", "use", "close", "isGone", "navigation", "restartIn"].includes(name))
                continue;
            const method = this[name];
            this[name] = async (...args) => {
                doing(`${name}(${args.map((arg) => (typeof arg === "function" ? "a function" : JSON.stringify(arg)))
                    .join(", ").slice(0, 120)})`);
                await this.use();
                return method.apply(this, args);
            };
        }
    }

    async use() {
        if (this.closed || this.driver.current === this.handle)
            return;
        await this.driver.switchTo().window(this.handle);
        this.driver.current = this.handle;
    }

    async waitForLoad() {
        await waitFor(() => this.driver.executeScript("return document.readyState === 'complete'"), "the page loading");
    }

    // The page sends Cross-Origin-Opener-Policy, so WebKit moves a page that
    // comes to it from another into a new web process: it cancels the load
    // once the answer is in, and starts it again there. On a busy machine it
    // sometimes never starts it again (about once in two hundred loads beside
    // processor hogs), and the browser is then stuck: WebKitWebDriver waits on
    // that navigation, for any command, until its page-load timeout, and a
    // new navigation times out the same. Such a load, and only such, is made
    // again once, in a new browser process on the same profile; the server
    // had been asked for the page alone, and the page's own code had not run.
    async navigation(go) {
        const loads = () => (existsSync(this.loadsFile) ? readFileSync(this.loadsFile, "utf8") : "");
        const before = loads().length;
        try {
            await go();
            await this.waitForLoad();
        } catch (error) {
            const since = loads().slice(before).trimEnd().split("\n");
            const lost = since.some((line) => /failed: Load request cancelled$/.test(line))
                && !since.some((line) => / committed$/.test(line));
            if (!(error.name === "TimeoutError" && lost && this.restart))
                throw error;
            console.error(`WebKitGTK lost the load it moved to a new web process (its log:\n  ${
                since.join("\n  ")}\n); loading the page again in a new browser process`);
            await this.restart();
            await go();
            await this.waitForLoad();
        }
    }

    // The page goes on in a new session (from startSession()), once the
    // stuck browser's processes have ended and let go of the profile.
    async restartIn(startSession) {
        const stuck = this.consoleFile;
        await Promise.race([this.driver.quit().catch(() => {}), sleep(5000)]);
        killCommandsWith(`--console=${stuck}`);
        await waitFor(() => !heldOpen(realpathSync(this.profile)), "the stuck browser letting go of the profile", 30000);
        const session = await startSession();
        Object.assign(this, { driver: session.driver, consoleFile: session.console, handle: session.handle,
            loadsFile: session.loads });
        this.driver.current = this.handle;
    }

    async goto(url) {
        this.origin = new URL(url).origin;
        await this.navigation(() => this.driver.get(url));
    }

    async reload() {
        await this.navigation(() => this.driver.navigate().refresh());
    }

    evaluate(fn, ...args) {
        return typeof fn === "string" ? this.driver.executeScript(fn) : this.driver.executeScript(script(fn), ...args);
    }

    async $eval(selector, fn, ...args) {
        const found = await this.driver.executeScript("return document.querySelector(arguments[0]) !== null", selector);
        if (!found)
            throw new Error(`no element matches ${selector}`);
        return this.driver.executeScript(
            `const element = document.querySelector(arguments[0]); return (${fn}).apply(null, [element, ...[...arguments].slice(1)])`,
            selector, ...args);
    }

    $$eval(selector, fn, ...args) {
        return this.driver.executeScript(
            `const elements = [...document.querySelectorAll(arguments[0])]; return (${fn}).apply(null, [elements, ...[...arguments].slice(1)])`,
            selector, ...args);
    }

    async click(selector) {
        await (await this.driver.findElement(By.css(selector))).click();
        await this.settle();
    }

    // The waits here ask the page afresh each time, whichever page it is.
    clickToLoad(selector) { return this.click(selector); }

    async focus(selector) {
        await this.driver.executeScript("document.querySelector(arguments[0]).focus()", selector);
    }

    async type(text) {
        await this.driver.actions().sendKeys(text).perform();
        await this.settle();
    }

    async press(key) {
        await this.driver.actions().sendKeys(KEYS[key] ?? key).perform();
        await this.settle();
    }

    // What a user's action set off, handled: a frame, then a task. A page
    // that gives no frame (WebKitGTK pauses frames for a page it takes for
    // hidden, as while a window opened by the page is being mapped over it
    // on a busy machine) is given a task after half a second instead: a
    // frame awaited for ever hung a case.
    async settle() {
        if (await this.isGone())
            return;
        await this.driver.executeScript(`return new Promise((resolve) => {
                const then = () => setTimeout(resolve);
                requestAnimationFrame(then);
                setTimeout(then, 500);
            })`)
            .catch(() => {});
    }

    async waitForFunction(fn, { timeout = 20000 } = {}, ...args) {
        await waitFor(() => this.driver.executeScript(script(fn), ...args), `${fn}`, timeout);
    }

    async screenshot(path) {
        // A frame that was just laid out may not be on screen yet.
        await this.driver.executeScript(
            "return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))");
        writeFileSync(path, Buffer.from(await this.driver.takeScreenshot(), "base64"));
    }

    // The page closed itself (window.close()): its window is gone.
    async isGone() {
        if (this.closed)
            return true;
        try {
            await this.driver.getTitle();
            return false;
        } catch {
            this.closed = true;
            return true;
        }
    }

    // What the page logged as an error or a warning, and any resource it
    // loaded from outside its site (from the page's own resource timing,
    // which counts what its service worker answered too).
    async collectProblems() {
        const logged = readFileSync(this.consoleFile, "utf8").split("\n")
            .filter((line) => /CONSOLE (JS )?(ERROR|WARN)/i.test(line));
        this.problems.push(...logged.map((line) => `console: ${line}`));
        writeFileSync(this.consoleFile, "");
        if (!await this.isGone() && this.origin) {
            const outside = await this.driver.executeScript(`return performance.getEntriesByType("resource")
                .map((entry) => entry.name).filter((url) => !url.startsWith(arguments[0]) && !url.startsWith("data:"))`,
            this.origin);
            this.problems.push(...outside.map((url) => `request outside the site: ${url}`));
        }
    }

    // A tab closes its window; the first page ends the session, its tabs
    // with it.
    async close() {
        if (this.shared && !this.closed && !this.shared.closed) {
            await this.use();
            await this.driver.close().catch(() => {});
            this.driver.current = undefined;
        } else if (!this.shared) {
            await this.driver.quit().catch(() => {});
        }
        this.closed = true;
        this.onClose?.();
    }
}
