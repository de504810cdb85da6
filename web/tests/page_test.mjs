// The web edition in a real browser, as a user has it: typed into, clicked,
// tabbed through, on a desktop screen, at twice its density and on phones;
// held to the forms it was made from and to the desktop build's results.
//
//   node page_test.mjs chromium|firefox|webkit BUILD_WEB_DIR LOAD_RESULTS [CASE...]
//   node page_test.mjs --list chromium|firefox|webkit
//
// --list prints the browser's cases, one a line, each with the seconds it
// may take before it fails by its name (CTest makes a test of each).
//
// OMBRIX_SERVER=nginx serves the site with Debian's nginx and the
// configuration shipped beside it, rather than the test server (node); the
// one case that cuts a load off half-way always has the test server.
//
// BUILD_WEB_DIR holds site/ and form-geometry.json; LOAD_RESULTS is what
// the native load_table printed for load_cases.tsv. Screenshots are written
// to BUILD_WEB_DIR/screenshots/ to be looked at.
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { createServer as createHttpServer } from "node:http";
import { createServer as createNetServer } from "node:net";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { DESKTOP, busyWith, launch, removeProfile } from "./browsers.mjs";
import { HEADERS, SERVING } from "../serve.mjs";
import { startServer } from "./servers.mjs";

const listing = process.argv[2] === "--list";
const [browserName, buildDir, resultsFile, ...only] = process.argv.slice(listing ? 3 : 2);
const here = dirname(fileURLToPath(import.meta.url));
const shots = buildDir && join(buildDir, "screenshots");

// What the cases are held to, read for a run (not for --list).
let geometry, rows, expected, LOAD_FAILED;
function readInputs() {
    geometry = JSON.parse(readFileSync(join(buildDir, "form-geometry.json"), "utf8"));
    mkdirSync(shots, { recursive: true });
    rows = readFileSync(join(here, "load_cases.tsv"), "utf8").split("\n")
        .filter((line) => line && !line.startsWith("#")).map((line) => line.split("\t"));
    expected = Object.fromEntries(readFileSync(resultsFile, "utf8").trim().split("\n")
        .map((line) => line.split("\t")).map(([name, caption, colour]) => [name, { caption, colour: Number(colour) }]));
    // The page's own words when the calculation cannot be loaded.
    LOAD_FAILED = readFileSync(join(buildDir, "site", "index.html"), "utf8").match(/id="loadFailed" hidden>([^<]*)</)[1];
}

const serverKind = process.env.OMBRIX_SERVER || "node";
const nginxConf = buildDir && join(buildDir, "nginx", "ombrix-metric.conf");
// The server and browser most cases share, started before the first case
// that uses them (the offline cases start their own).
let server, origin, browser;

function check(condition, message) {
    if (!condition)
        throw new Error(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long a case waits for what the page must do after a load or a click:
// long enough for a busy two-core machine (a click in the first frame was
// answered after more than 5 s beside a cold CI run's other work). A case
// that passes waits only as long as the page takes.
const SETTLE_MS = 30000;

// A page at a given screen, its faces loaded; anything the page logs as an
// error, and any request that leaves the site, fails the case (done()).
async function open(viewport = DESKTOP, { on = browser, at = origin } = {}) {
    const page = await on.newPage(viewport);
    await page.goto(`${at}/`);
    await page.evaluate(() => document.fonts.ready.then(() => true));
    return page;
}

async function done(page) {
    await page.collectProblems();
    check(page.problems.length === 0, page.problems.join("\n"));
    await page.close();
}

async function setEntry(page, id, text) {
    await page.$eval(`#${id}`, (entry) => { entry.value = ""; });
    await page.focus(`#${id}`);
    if (text)
        await page.type(text);
}

// What the desktop's entry keeps of any text it is given: its first 32,767
// characters (QLineEdit's most, which the form keeps).
const ENTRY_KEEPS = 32767;

const result = (page) => page.$eval("#lblLoad", (output) => ({
    caption: output.value, colour: Number(output.dataset.backColour), shown: getComputedStyle(output).backgroundColor,
}));

// Rectangles of the controls of one window, from the corner of the window or
// frame each is placed in, as the form gives them.
async function boxes(page, scope, ids, form) {
    return page.$$eval(`${scope} .client [${ids ? "id" : "data-name"}]`, (elements, ids, form, scope) => {
        const out = {};
        for (const element of elements) {
            const name = ids ? element.id : element.dataset.name;
            const parent = form.controls[name]?.parent;
            if (!parent)
                continue;
            const container = form.controls[parent]
                ? document.querySelector(`${scope} [${ids ? "id" : "data-name"}="${parent}"]`)
                : element.closest(".client");
            const outer = container.getBoundingClientRect();
            const own = element.getBoundingClientRect();
            out[name] = [own.left - outer.left, own.top - outer.top, own.width, own.height];
        }
        return out;
    }, ids, form, scope);
}

function compareBoxes(form, measured, window) {
    const wrong = [];
    for (const [name, control] of Object.entries(form.controls)) {
        const got = measured[name];
        if (!got) {
            wrong.push(`${window} ${name}: not on the page`);
            continue;
        }
        if (got.some((value, i) => Math.abs(value - control.rect[i]) > 0.01))
            wrong.push(`${window} ${name}: at ${got.join(",")}, designed ${control.rect.join(",")}`);
    }
    return wrong;
}

// Captions that do not fit their box: wider than it, or taller (more lines
// than designed); a caption the form does not wrap (a button's, an option's,
// a label's without word wrap) stays on one line. With oneLineOnly, only the
// last.
async function unfitCaptions(page, scope, form, oneLineOnly = false) {
    return page.$$eval(`${scope} .client [id], ${scope} .client [data-name]`, (elements, scope, form, oneLineOnly) => {
        const bad = [];
        for (const element of elements) {
            const name = element.id || element.dataset.name;
            if (element.matches("input, img, .line, fieldset, output"))
                continue;
            const text = element.matches(".option") ? element.querySelector("span") : element;
            const box = element.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(text);
            const ink = range.getBoundingClientRect();
            if (!oneLineOnly && (ink.right > box.right + 0.5 || ink.left < box.left - 0.5 || ink.bottom > box.bottom + 0.5))
                bad.push(`${name}: text ${ink.left.toFixed(1)}..${ink.right.toFixed(1)} x ..${ink.bottom.toFixed(1)}, box ${box.left}..${box.right} x ..${box.bottom}`);
            const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
            if (form.controls[name] && !form.controls[name].wrap && lines > 1)
                bad.push(`${name}: "${text.textContent.trim()}" breaks onto ${lines} lines`);
        }
        for (const legend of document.querySelectorAll(`${scope} legend`)) {
            const frame = legend.parentElement.getBoundingClientRect();
            const box = legend.getBoundingClientRect();
            if (!oneLineOnly && box.right > frame.right)
                bad.push(`${legend.parentElement.id} title runs out of its frame`);
        }
        return bad;
    }, scope, form, oneLineOnly);
}

const cases = {
    async TypedTableGivesTheDesktopResults() {
        const page = await open();
        const wrong = [];
        for (const [name, length, width, height, outside, inside, room] of rows) {
            // A chosen room type cannot be unchosen by a click: Reset does it.
            if (!room)
                await page.click("#cmdReset");
            await setEntry(page, "txtLength", length);
            await setEntry(page, "txtWidth", width);
            await setEntry(page, "txtHeight", height);
            await setEntry(page, "txtTempOutside", outside);
            await setEntry(page, "txtTempInside", inside);
            if (room)
                await page.click(`#${room}`);
            await page.click("#cmdCalcLoad");
            const got = await result(page);
            const want = expected[name];
            if (got.caption !== want.caption || got.colour !== want.colour)
                wrong.push(`${name}: page shows "${got.caption}" on ${got.colour}, desktop "${want.caption}" on ${want.colour}`);
        }
        check(wrong.length === 0, wrong.join("\n"));
        check((await result(page)).shown === "rgb(255, 255, 0)", "the result is not shown on yellow");
        await done(page);
    },

    async CalculateWorksFromTheFirstFrame() {
        // Calculate is clicked in the first frame that has it, before the
        // calculation's module can have loaded: the click must not be lost.
        const page = await browser.newPage(DESKTOP, { beforeLoad: () => {
            const tick = () => {
                const button = document.getElementById("cmdCalcLoad");
                if (button)
                    button.click();
                else
                    requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
        } });
        await page.goto(`${origin}/`);
        await page.waitForFunction(() => document.getElementById("lblLoad").value !== "", { timeout: SETTLE_MS })
            .catch(() => {});
        const got = await result(page);
        check(got.caption === "0" && got.shown === "rgb(255, 255, 0)",
            `a click in the first frame gave "${got.caption}" on ${got.shown}`);
        await page.close();
    },

    async AClickBeforeThePageIsInIsAnswered() {
        // Over a slow link the page's script runs while the rest of the page
        // (About, Help, the notices, the announcer) is still on its way: a
        // Calculate clicked then is answered once the page is in, not lost
        // on a notice that is not there yet.
        const held = await heldPageServer(join(buildDir, "site"), 1500);
        try {
            const page = await browser.newPage(DESKTOP, { beforeLoad: () => {
                const tick = () => {
                    // The page's script has run once it has taken the kept clicks.
                    if (document.readyState === "loading" && document.getElementById("cmdCalcLoad") && !("ombrixClicks" in self)) {
                        window.clickedWhileLoading = true;
                        document.getElementById("cmdCalcLoad").click();
                    } else if (document.readyState === "loading") {
                        setTimeout(tick, 10); // WebKit runs no animation frame before its first paint
                    }
                };
                tick();
            } });
            await page.goto(`${held.at}/`);
            await page.waitForFunction(() => document.getElementById("lblLoad").value !== "", { timeout: SETTLE_MS })
                .catch(() => {});
            check(await page.evaluate(() => window.clickedWhileLoading === true),
                "Calculate was not clicked while the rest of the page was held");
            const got = await result(page);
            check(got.caption === "0" && got.shown === "rgb(255, 255, 0)",
                `a click before the page was in gave "${got.caption}" on ${got.shown}`);
            await page.close();
        } finally {
            await held.stop();
        }
    },

    async ATypedCharacterIsDrawnInTheEntrysFace() {
        // The page carries of each face only what the first frame shows; a
        // character typed past that cut comes from another cut of the face
        // (a digit from Calculate's, a letter or a mark from the rest), and
        // is drawn in it, not in a fallback: some cut of the entry's face
        // covers it, and is loaded once it is typed.
        const page = await open();
        const typed = "7z!";
        await setEntry(page, "txtLength", typed);
        await page.waitForFunction(() => document.fonts.ready.then(() => true), { timeout: SETTLE_MS });
        const drawn = await page.evaluate((typed) => {
            const family = getComputedStyle(document.getElementById("txtLength")).fontFamily.replace(/"/g, "");
            const cuts = [...document.fonts].filter((face) => face.family.replace(/"/g, "") === family);
            const covers = (face, c) => face.unicodeRange.split(",").some((range) => {
                const [from, to = from] = range.trim().replace(/^U\+/i, "").split("-").map((hex) => parseInt(hex, 16));
                return from <= c.codePointAt(0) && c.codePointAt(0) <= to;
            });
            return { family, cuts: cuts.length,
                wrong: [...typed].filter((c) => !cuts.some((face) => covers(face, c) && face.status === "loaded")) };
        }, typed);
        check(drawn.cuts === 3, `the entry's face ${drawn.family} is in ${drawn.cuts} cuts, not three`);
        check(drawn.wrong.length === 0, `typed "${typed}": no loaded cut of ${drawn.family} draws "${drawn.wrong.join("")}"`);
        await done(page);
    },

    async ResetPutsTheStartValuesBack() {
        const page = await open();
        await setEntry(page, "txtLength", "4");
        await page.click("#optMidDeck");
        await page.click("#cmdCalcLoad");
        await page.click("#cmdReset");
        const sheet = await page.evaluate(() => ({
            entries: [...document.querySelectorAll("#Form1 input.entry")].map((e) => `${e.id}=${e.value}`).join(" "),
            chosen: [...document.querySelectorAll("#Form1 input[type=radio]")].filter((o) => o.checked).length,
            focus: document.activeElement.id,
        }));
        check(sheet.entries === "txtLength=  txtWidth=  txtHeight=  txtTempInside=22 txtTempOutside=35",
            `entries after Reset: ${sheet.entries}`);
        check(sheet.chosen === 0, "a room type is still chosen after Reset");
        const shown = await result(page);
        check(shown.caption === " " && shown.shown === "rgb(255, 255, 255)", `result after Reset: "${shown.caption}" on ${shown.shown}`);
        check(sheet.focus === "cmdReset", `the focus left Reset for ${sheet.focus}`);
        const blank = "Required Capacity in BTU/H: blank";
        await page.waitForFunction((words) => document.querySelector(".announcer").textContent.trim() === words,
            { timeout: SETTLE_MS }, blank).catch(() => {});
        const heard = await page.$eval(".announcer", (region) => region.textContent.trim());
        check(heard === blank, `the live region says "${heard}"`);
        await done(page);
    },

    async StartsWithFocusInLengthAndTabsInDesignOrder() {
        const page = await open();
        // The page's first focus comes with its first frame, which a busy
        // machine may show after the load: the order was once read from the
        // body, one stop short.
        await page.waitForFunction(() => document.activeElement?.id === "txtLength", { timeout: SETTLE_MS })
            .catch(() => {});
        const order = [await page.evaluate(() => document.activeElement.id)];
        for (let i = 0; i < 10; i++) {
            await page.press("Tab");
            order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.value));
        }
        const want = geometry.main.tabstops.filter((name) => !name.startsWith("opt") || name === "optPilothouse");
        check(order.join(" ") === want.join(" "), `tab order ${order.join(" ")}, designed ${want.join(" ")}`);
        await done(page);
    },

    async ArrowsChooseInTheRoomGroup() {
        const page = await open();
        await page.focus("#optPilothouse input");
        const chosen = async () => page.evaluate(() =>
            `${document.activeElement.value}:${document.querySelector("#Form1 input[type=radio]:checked")?.value}`);
        await page.press("ArrowDown");
        check(await chosen() === "optGalley:optGalley", `Down gave ${await chosen()}`);
        await page.press("ArrowUp");
        await page.press("ArrowUp");
        check(await chosen() === "optLowerDeck:optLowerDeck", `Up twice from Galley gave ${await chosen()}, not a wrap to Lower Deck`);
        await done(page);
    },

    async MatchesTheFormAtOneAndTwoDevicePixels() {
        const wrong = [];
        for (const deviceScaleFactor of [1, 2]) {
            const page = await open({ width: 1280, height: 760, deviceScaleFactor });
            wrong.push(...compareBoxes(geometry.main, await boxes(page, "#program", true, geometry.main), `main@${deviceScaleFactor}x`));
            const client = await page.$eval("#Form1", (e) => [e.clientWidth, e.clientHeight]);
            if (client.join() !== geometry.main.size.join())
                wrong.push(`main@${deviceScaleFactor}x: client ${client}, designed ${geometry.main.size}`);
            await page.click("#cmdHelp");
            await page.click("#cmdAbout");
            wrong.push(...compareBoxes(geometry.help, await boxes(page, ".OmbrixHelp", false, geometry.help), `help@${deviceScaleFactor}x`));
            wrong.push(...compareBoxes(geometry.about, await boxes(page, "#Form2", false, geometry.about), `about@${deviceScaleFactor}x`));
            await page.screenshot(join(shots, `${browserName}-desktop@${deviceScaleFactor}x.png`), { fullPage: true });
            await done(page);
        }
        check(wrong.length === 0, wrong.join("\n"));
    },

    async EveryCaptionFits() {
        // As the test browsers set the fonts (fractional advances, as most
        // desktops and Safari have them), and under full hinting, GTK's
        // fallback on a bare X server: it rounds every advance to a whole
        // pixel, which widens small text by up to a tenth, so there only the
        // one-line rule is held (a word-wrapped label may take a line more,
        // as it would on such a desktop).
        // (Firefox takes its hinting from the desktop, which has no switch here.)
        const hinted = browserName === "firefox" ? null : await launch(browserName, { fullHinting: true });
        const bad = [];
        try {
            for (const [fonts, on] of [["", browser], ["full hinting: ", hinted]]) {
                if (!on)
                    continue;
                const page = await open(undefined, { on });
                await page.click("#cmdHelp");
                await page.click("#cmdAbout");
                const oneLineOnly = on === hinted;
                bad.push(...[...await unfitCaptions(page, "#program", geometry.main, oneLineOnly),
                    ...await unfitCaptions(page, ".OmbrixHelp", geometry.help, oneLineOnly),
                    ...await unfitCaptions(page, "#Form2", geometry.about, oneLineOnly)].map((line) => fonts + line));
                if (on === hinted)
                    await page.screenshot(join(shots, `${browserName}-full-hinting.png`), { fullPage: true });
                await done(page);
            }
        } finally {
            await hinted?.close();
        }
        check(bad.length === 0, bad.join("\n"));
    },

    async HelpIsNewEachTimeAndAboutOpensOnce() {
        const page = await open();
        const dialogs = () => page.evaluate(() => [...document.querySelectorAll("dialog")].map((d) =>
            `${d.querySelector(".caption").textContent}:${d.open ? "open" : "hidden"}`).join(" "));
        await page.click("#cmdHelp");
        await page.evaluate(() => { window.firstHelp = document.querySelector("dialog.OmbrixHelp"); });
        await page.click("#cmdHelp");
        check(await dialogs() === "About Kestrova Cooling Load Tallwick:hidden Help:open", `after Help twice: ${await dialogs()}`);
        check(await page.evaluate(() => document.activeElement.textContent === "Close"
            && document.activeElement.closest("dialog").getAttribute("aria-labelledby") === "OmbrixHelp-caption"),
            "Help's Close does not have the focus");
        await page.click(".OmbrixHelp button");
        check(await dialogs() === "About Kestrova Cooling Load Tallwick:hidden", `after Close: ${await dialogs()}`);
        check(await page.evaluate(() => document.activeElement.id) === "cmdHelp", "the focus did not go back to Help");
        await page.click("#cmdHelp");
        check(await page.evaluate(() => document.querySelector("dialog.OmbrixHelp") !== window.firstHelp),
            "Help, Close, Help showed the old window, not a new one");
        // While Help is open the main window still calculates.
        await setEntry(page, "txtLength", "1");
        await setEntry(page, "txtWidth", "1");
        await setEntry(page, "txtHeight", "1");
        await page.click("#optGalley");
        await page.click("#cmdCalcLoad");
        check((await result(page)).caption === "706", "no result while Help is open");

        await page.click("#cmdAbout");
        await page.evaluate(() => { window.firstAbout = document.querySelector("#Form2"); });
        await page.click("#cmdAbout");
        check(await page.evaluate(() => document.querySelectorAll("#Form2").length === 1 && document.getElementById("Form2").open),
            `after About twice: ${await dialogs()}`);
        await page.click("#Form2 button");
        check(await page.$eval("#Form2", (d) => !d.open && d.isConnected), "About's Close did not only hide it");
        await page.click("#cmdAbout");
        check(await page.evaluate(() => document.querySelector("#Form2") === window.firstAbout && window.firstAbout.open),
            "About, Close, About did not show the same window");
        // The logo is asked for when About first shows it.
        await page.waitForFunction(() => document.querySelector("#Form2 img").complete, { timeout: SETTLE_MS }).catch(() => {});
        const logo = await page.$eval("#Form2 img", (img) => img.complete && img.naturalWidth);
        check(logo === 300 || logo === 600, `the logo did not load (${logo})`);
        await page.screenshot(join(shots, `${browserName}-help-about.png`), { fullPage: true });
        await done(page);
    },

    async AnyPasteIsTakenAsTheDesktopTakesIt() {
        // A paste goes through the browser's editing, which keeps an entry to
        // its most characters (32,767, as the desktop's entry). "1", blanks
        // and "9": the 32,767 kept read as 1 (706 for 1 x 1 x 1 m of
        // galley), the whole paste as 19.
        const paste = (page, id, text) => page.$eval(`#${id}`, (entry, text) => {
            entry.value = "";
            entry.focus();
            document.execCommand("insertText", false, text);
            return entry.value.length;
        }, text);
        const page = await open();
        const wrong = [];
        for (const size of [1e5, 1e6]) {
            await reset(page);
            const kept = await paste(page, "txtLength", `1${" ".repeat(size - 2)}9`);
            if (kept !== ENTRY_KEEPS)
                wrong.push(`a paste of ${size} characters kept ${kept}`);
            await setEntry(page, "txtWidth", "1");
            await setEntry(page, "txtHeight", "1");
            await page.click("#optGalley");
            await page.click("#cmdCalcLoad");
            const caption = (await result(page)).caption;
            if (caption !== "706")
                wrong.push(`after a paste of ${size} characters: "${caption}", not 706`);
        }
        // Every entry full of characters of three bytes each, the most text
        // the calculation can be given, reads as 0.
        await reset(page);
        for (const id of ["txtLength", "txtWidth", "txtHeight", "txtTempOutside", "txtTempInside"])
            await paste(page, id, "\u20ac".repeat(1e5));
        await page.click("#optGalley");
        await page.click("#cmdCalcLoad");
        const full = (await result(page)).caption;
        if (full !== "0")
            wrong.push(`every entry full: "${full}", not 0`);
        // And the calculator still calculates.
        await reset(page);
        if (await calculateGalley(page) !== "706")
            wrong.push("1 x 1 x 1 m of galley no longer gives 706");
        check(wrong.length === 0, wrong.join("\n"));
        await done(page);
    },

    async TextSetPastTheLimitIsCutAsTheDesktopCutsIt() {
        // Voice control, screen readers and scripts set an entry's value,
        // which its maxlength does not hold back; the desktop's entry keeps
        // the first 32,767 characters of any text it is given. Each entry
        // gets a megabyte: its entry of a row of the typed table, spread by
        // blanks (skipped inside a number) so that its last character is the
        // 32,767th, then a "9". What is kept reads as the row (length 1.5),
        // the whole as more (1.59).
        // A test here cannot set a value through an engine's accessibility
        // interface (AT-SPI): Chromium's and WebKitGTK's entries offer no
        // editable text, and Firefox ESR's (headful only) accept a new text
        // and leave the entry unchanged. A screen reader's value reaches a
        // Chromium page as a script's does, with input and change events.
        const ways = [["a script's value", false], ["a screen reader's value", true]];
        const [name, ...texts] = rows.find(([name]) => name === "ProductOrderDecidesWholeNumber");
        const room = texts.pop();
        // In the table's order of columns.
        const ids = ["txtLength", "txtWidth", "txtHeight", "txtTempOutside", "txtTempInside"];
        const page = await open();
        const wrong = [];
        for (const [way, withEvents] of ways) {
            await reset(page);
            await page.evaluate((ids, texts, withEvents, keeps, size) => {
                window.keptTexts = ids.map((id, i) => {
                    const entry = document.getElementById(id);
                    const text = texts[i];
                    entry.value = `${text.slice(0, -1)}${" ".repeat(keeps - text.length)}${text.at(-1)}9`
                        + " ".repeat(size - keeps - 1);
                    if (withEvents) {
                        entry.dispatchEvent(new Event("input", { bubbles: true }));
                        entry.dispatchEvent(new Event("change", { bubbles: true }));
                    }
                    return entry.value.slice(0, keeps);
                });
            }, ids, texts, withEvents, ENTRY_KEEPS, 1e6);
            await page.click(`#${room}`);
            await page.click("#cmdCalcLoad");
            const got = await result(page);
            const want = expected[name];
            if (got.caption !== want.caption || got.colour !== want.colour)
                wrong.push(`${way}: "${got.caption}" on ${got.colour}, the desktop "${want.caption}" on ${want.colour}`);
            // The entries now hold what the desktop's would: the kept text.
            const whole = await page.evaluate((ids) => ids.filter((id, i) =>
                document.getElementById(id).value !== window.keptTexts[i]), ids);
            if (whole.length)
                wrong.push(`${way}: ${whole.join(", ")} do not hold their first ${ENTRY_KEEPS} characters`);
        }
        check(wrong.length === 0, wrong.join("\n"));
        await done(page);
    },

    async HomeScreenIconsAreWhatPhonesAsk() {
        // Android and Chromium install with 192 and 512 px icons and crop a
        // maskable one to their own shape; iOS takes a 180 px touch icon and
        // shows its transparent pixels black.
        const page = await open();
        const wrong = await page.evaluate(async () => {
            const out = [];
            const link = document.querySelector("link[rel=manifest]");
            const manifest = await (await fetch(link.href)).json();
            const icons = manifest.icons.map((icon) => ({ ...icon, src: new URL(icon.src, link.href).href }));
            icons.push({ src: document.querySelector("link[rel=apple-touch-icon]").href, sizes: "180x180", opaque: true });
            for (const icon of icons) {
                const image = new Image();
                image.src = icon.src;
                try {
                    await image.decode();
                } catch {
                    out.push(`${icon.src} does not load`);
                    continue;
                }
                const size = `${image.naturalWidth}x${image.naturalHeight}`;
                if (icon.sizes !== "any" && icon.sizes !== size)
                    out.push(`${icon.src} is ${size}, said ${icon.sizes}`);
                if (icon.opaque || icon.purpose === "maskable") {
                    const canvas = document.createElement("canvas");
                    [canvas.width, canvas.height] = [image.naturalWidth, image.naturalHeight];
                    const context = canvas.getContext("2d");
                    context.drawImage(image, 0, 0);
                    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
                    let clear = 0;
                    for (let i = 3; i < pixels.length; i += 4)
                        clear += pixels[i] !== 255;
                    if (clear)
                        out.push(`${icon.src} has ${clear} transparent pixels`);
                }
            }
            const plain = new Set(manifest.icons.filter((icon) => (icon.purpose ?? "any").split(" ").includes("any"))
                .map((icon) => icon.sizes));
            for (const size of ["192x192", "512x512"]) {
                if (!plain.has(size))
                    out.push(`the manifest has no ${size} icon`);
            }
            if (!manifest.icons.some((icon) => icon.purpose?.split(" ").includes("maskable")))
                out.push("the manifest has no maskable icon");
            return out;
        });
        check(wrong.length === 0, wrong.join("\n"));
        await done(page);
    },

    async ExitEndsTheProgram() {
        const page = await open();
        await page.click("#cmdHelp");
        await page.click("#cmdAbout");
        await setEntry(page, "txtLength", "7");
        // A window the page may close (Firefox lets a tab opened by its
        // driver be closed) closes; any other shows that the program ended.
        await page.click("#cmdExit").catch(() => {});
        let ended = false;
        for (const end = Date.now() + 10000; !ended && Date.now() < end; await sleep(50)) {
            if (await page.isGone())
                return page.close();
            ended = await page.evaluate(() => !document.getElementById("ended").hidden).catch(() => false);
        }
        check(ended, "Exit neither closed the window nor ended the program");
        const state = await page.evaluate(() => ({
            dialogs: [...document.querySelectorAll("dialog[open]")].length,
            mainShown: !document.getElementById("program").hidden,
            focus: document.activeElement.id,
            kept: document.getElementById("txtLength").value,
        }));
        check(state.dialogs === 0 && !state.mainShown, `windows still shown after Exit: ${JSON.stringify(state)}`);
        check(state.focus === "ended" && state.kept === "", `after Exit: ${JSON.stringify(state)}`);
        await page.clickToLoad("#startAgain");
        await page.waitForFunction(() => !document.getElementById("program").hidden);
        check(await page.evaluate(() => document.activeElement.id) === "txtLength", "starting again does not focus Length");
        // window.close() on a tab it did not open warns, as it should.
        await page.collectProblems();
        page.problems.splice(0);
        await done(page);
    },

    async TouchScreensOfEverySizeGetTheTouchLayout() {
        const wrong = [];
        for (const { name, width, height } of TOUCH_SCREENS) {
            const page = await open({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
            const report = await page.evaluate(() => {
                const out = [];
                if (getComputedStyle(document.getElementById("txtLength")).position === "absolute")
                    out.push("the design is shown, not the touch layout");
                if (document.documentElement.scrollWidth > window.innerWidth)
                    out.push(`page is ${document.documentElement.scrollWidth} px wide`);
                for (const element of document.querySelectorAll("#Form1 input.entry, #Form1 .option, #Form1 button")) {
                    const box = element.getBoundingClientRect();
                    if (box.height < 44 || box.width < 44)
                        out.push(`${element.id} is ${box.width}x${box.height}, under 44 px`);
                    if (box.right > window.innerWidth)
                        out.push(`${element.id} runs off the screen`);
                }
                for (const element of document.querySelectorAll("#Form1 *, .caption, .notice, .ended *")) {
                    const own = [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim());
                    if ((own || element.matches("input.entry")) && parseFloat(getComputedStyle(element).fontSize) < 16)
                        out.push(`${element.id || element.className} text is ${getComputedStyle(element).fontSize}`);
                }
                for (const entry of document.querySelectorAll("#Form1 input.entry")) {
                    if (entry.inputMode === "decimal" || entry.inputMode === "numeric")
                        out.push(`${entry.id} asks for a keypad without a period`);
                }
                return out;
            });
            wrong.push(...report.map((line) => `${name} ${width}x${height}: ${line}`));
            await page.screenshot(join(shots, `${browserName}-${name}.png`), { fullPage: true });
            await page.click("#cmdHelp");
            await page.click("#cmdAbout");
            const dialogs = await page.evaluate(() => [...document.querySelectorAll("dialog[open]")].flatMap((dialog) => {
                const out = [];
                const box = dialog.getBoundingClientRect();
                if (box.right > window.innerWidth || dialog.scrollWidth > dialog.clientWidth)
                    out.push(`${dialog.querySelector(".caption").textContent} is wider than the screen`);
                const close = dialog.querySelector("button").getBoundingClientRect();
                if (close.height < 44 || close.width < 44)
                    out.push(`${dialog.querySelector(".caption").textContent}'s Close is ${close.width}x${close.height}`);
                return out;
            }));
            wrong.push(...dialogs.map((line) => `${name} ${width}x${height}: ${line}`));
            await page.screenshot(join(shots, `${browserName}-${name}-about.png`));
            await done(page);
        }
        // With a mouse, a wide window keeps the design at one to one.
        const page = await open({ width: 1024, height: 768, deviceScaleFactor: 1 });
        const design = await page.evaluate(() => [getComputedStyle(document.getElementById("txtLength")).position,
            document.getElementById("Form1").clientWidth]);
        if (design.join() !== `absolute,${geometry.main.size[0]}`)
            wrong.push(`1024x768 with a mouse: ${design}, not the design`);
        await done(page);
        check(wrong.length === 0, wrong.join("\n"));
    },

    async HelpAndAboutOpenedTogetherShowBothTitleBars() {
        const wrong = [];
        for (const viewport of [DESKTOP, { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true }]) {
            const page = await open(viewport);
            // Help, About; then Help brought to the top by its title bar,
            // closed, and opened again over About.
            for (const step of [["#cmdHelp", "#cmdAbout"], [".OmbrixHelp .caption", ".OmbrixHelp button", "#cmdHelp"]]) {
                for (const selector of step)
                    await page.click(selector);
                const hidden = await page.evaluate(() => [...document.querySelectorAll("dialog[open]")].filter((dialog) => {
                    const caption = dialog.querySelector(".caption").getBoundingClientRect();
                    // The caption's left and right ends, where a title shows.
                    return [caption.left + 4, caption.right - 4].some((x) => {
                        const seen = document.elementFromPoint(x, caption.top + caption.height / 2);
                        return !seen || seen.closest("dialog") !== dialog;
                    });
                }).map((dialog) => dialog.querySelector(".caption").textContent));
                if (hidden.length)
                    wrong.push(`${viewport.width}px after ${step.join(", ")}: the title bar of ${hidden.join(", ")} is covered`);
            }
            await page.screenshot(join(shots, `${browserName}-cascade-${viewport.width}.png`));
            await done(page);
        }
        check(wrong.length === 0, wrong.join("\n"));
    },

    async AxeFindsNoViolations() {
        const axe = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
        const wrong = [];
        for (const viewport of [{ width: 1280, height: 760 }, { width: 360, height: 640, isMobile: true, hasTouch: true }]) {
            const page = await open(viewport);
            for (const step of ["start", "result", "dialogs"]) {
                if (step === "result") {
                    await setEntry(page, "txtLength", "1");
                    await page.click("#optGalley");
                    await page.click("#cmdCalcLoad");
                }
                if (step === "dialogs") {
                    await page.click("#cmdHelp");
                    await page.click("#cmdAbout");
                }
                // Evaluated through the protocol, as the page's own policy
                // allows no script but its own.
                if (!await page.evaluate(() => Boolean(window.axe)))
                    await page.evaluate(axe);
                const violations = await page.evaluate(async () => {
                    const results = await window.axe.run(document, {
                        runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa", "best-practice"] },
                    });
                    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
                });
                // The design spaces the room options 16 px apart, closer than
                // WCAG 2.2's 24 px targets: the one known conflict, held to
                // exactly those five at the design's size. Phones get 44 px.
                const designed = 'target-size: input[value="optPilothouse"], input[value="optGalley"], '
                    + 'input[value="optUpperDeck"], input[value="optMidDeck"], input[value="optLowerDeck"]';
                const designShown = await page.evaluate(() =>
                    getComputedStyle(document.getElementById("txtLength")).position === "absolute");
                wrong.push(...violations.filter((v) => !(designShown && v === designed))
                    .map((v) => `${viewport.width}px ${step}: ${v}`));
            }
            await done(page);
        }
        check(wrong.length === 0, wrong.join("\n"));
    },
};

// Touch screens: phones, whose width alone calls for the touch layout, and
// tablets and a touch laptop, where only the coarse pointer does.
const TOUCH_SCREENS = [
    { name: "phone-360", width: 360, height: 640 },
    { name: "phone-412", width: 412, height: 915 },
    { name: "tablet-portrait", width: 768, height: 1024 },
    { name: "tablet-landscape", width: 1024, height: 768 },
    { name: "tablet-large", width: 1024, height: 1366 },
    { name: "touch-laptop", width: 1280, height: 800 },
];

// Reset, done: on a page just opened it waits for the calculation's module,
// and would otherwise put the start values back over what is typed next.
async function reset(page) {
    await page.click("#cmdReset");
    await page.waitForFunction(() => document.getElementById("lblLoad").value === " ");
}

// Calculates 1 x 1 x 1 m of galley and gives the caption.
async function calculateGalley(page) {
    await setEntry(page, "txtLength", "1");
    await setEntry(page, "txtWidth", "1");
    await setEntry(page, "txtHeight", "1");
    await page.click("#optGalley");
    await page.click("#cmdCalcLoad");
    // On a page just opened, Calculate waits for the calculation's module.
    await page.waitForFunction(() => document.getElementById("lblLoad").value.trim() !== "").catch(() => {});
    return (await result(page)).caption;
}

// The service worker has taken the page over and kept a version's files.
async function kept(page) {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    return page.evaluate(() => caches.keys());
}

// A server of its own, for cases that stop it or publish a new version.
const ownServer = (root, kind = serverKind) => startServer(kind, root, { nginxConf });

const offlineCases = {
    async WorksOfflineAfterOneVisit() {
        const { at, stop } = await ownServer(join(buildDir, "site"));
        const profile = mkdtempSync(join(tmpdir(), `ombrix-${browserName}-offline-`));
        try {
            let visitor = await launch(browserName, { profile, keepProfile: true });
            let page = await open(undefined, { on: visitor, at });
            const caches = await kept(page);
            check(caches.length === 1, `kept: ${caches}`);
            await stop();
            await page.reload();
            check(await calculateGalley(page) === "706", "no result offline after a reload");
            await page.click("#cmdAbout");
            check(await page.waitForFunction(() => document.querySelector("#Form2 img").naturalWidth > 0, { timeout: SETTLE_MS })
                .then(() => true, () => false), "the logo is missing offline");
            await visitor.close();
            // A new start of the browser, with the network still gone.
            visitor = await launch(browserName, { profile, keepProfile: true });
            page = await open(undefined, { on: visitor, at });
            check(await calculateGalley(page) === "706", "no result offline in a new browser process");
            await page.screenshot(join(shots, `${browserName}-offline.png`));
            await visitor.close();
        } finally {
            await removeProfile(profile);
        }
    },

    async NeverWaitsOnAStalledLink() {
        // After one visit, the window comes from what was kept whatever the
        // network does: a server that is gone refuses at once, a stalled
        // link accepts the connection and sends nothing (for minutes, on a
        // boat). A page that waited on the network would not show in time.
        const { port, at, stop } = await ownServer(join(buildDir, "site"));
        const visitor = await launch(browserName);
        try {
            const first = await open(undefined, { on: visitor, at });
            await kept(first);
            await first.close();
            await stop();
            for (const network of ["gone", "stalled"]) {
                const stalled = network === "stalled" ? await stalledServer(port) : null;
                try {
                    const start = Date.now();
                    const page = await within(SETTLE_MS, visitor.newPage().then(async (page) => {
                        await page.goto(`${at}/`);
                        await page.waitForFunction(() => document.querySelector("#Form1 button") !== null);
                        return page;
                    }), `the window with the server ${network}`);
                    console.log(`  the window with the server ${network}: ${Date.now() - start} ms`);
                    check(await calculateGalley(page) === "706", `no result with the server ${network}`);
                    await page.close();
                } finally {
                    await stalled?.stop();
                }
            }
        } finally {
            await visitor.close();
        }
    },

    async AFailedLoadIsNotFinal() {
        // A first visit whose link drops after the first frame, while the
        // calculation's module or its wasm is on its way; then the link is
        // back, and Calculate works with no reload.
        const wrong = [];
        for (const cut of [".mjs", ".wasm"]) {
            let cutting = true;
            const { server: own, at, stop } = await ownServer(join(buildDir, "site"), "node");
            own.prependListener("request", (request) => {
                const path = new URL(request.url, at).pathname;
                if (cutting && path.startsWith("/calc_module.") && path.endsWith(cut))
                    request.socket.destroy();
            });
            const visitor = await launch(browserName);
            try {
                const page = await visitor.newPage(DESKTOP, { beforeLoad: () => {
                    window.uncaught = [];
                    window.addEventListener("unhandledrejection", (event) => window.uncaught.push(String(event.reason)));
                    window.addEventListener("error", (event) => window.uncaught.push(event.message));
                } });
                await page.goto(`${at}/`);
                const notice = () => page.evaluate(() => {
                    const failed = document.getElementById("loadFailed");
                    return failed.hidden || failed.getClientRects().length === 0 ? "" : failed.textContent;
                });
                const heard = () => page.$eval(".announcer", (region) => region.textContent.trim());
                for (const command of ["#cmdCalcLoad", "#cmdReset"]) {
                    await page.click(command);
                    await page.waitForFunction(() => !document.getElementById("loadFailed").hidden, { timeout: 20000 })
                        .catch(() => wrong.push(`${cut} cut: ${command} said nothing`));
                    const said = await notice();
                    if (said !== LOAD_FAILED)
                        wrong.push(`${cut} cut: ${command} shows "${said}"`);
                    await page.waitForFunction((words) => document.querySelector(".announcer").textContent.trim() === words,
                        { timeout: SETTLE_MS }, LOAD_FAILED).catch(async () => wrong.push(`${cut} cut: after ${command} a screen reader hears "${await heard()}"`));
                }
                await page.screenshot(join(shots, `${browserName}-load-failed${cut.replace(".", "-")}.png`));
                cutting = false;
                await calculateGalley(page);
                await page.waitForFunction(() => document.getElementById("lblLoad").value === "706", { timeout: 20000 })
                    .catch(() => wrong.push(`${cut} cut, then the link back: no 706`));
                if (await notice() !== "")
                    wrong.push(`${cut} cut: the notice stays after a result`);
                const uncaught = await page.evaluate(() => window.uncaught);
                if (uncaught.length)
                    wrong.push(`${cut} cut: uncaught ${uncaught.join("; ")}`);
            } finally {
                await visitor.close();
                await stop();
            }
        }
        check(wrong.length === 0, wrong.join("\n"));
    },

    async NewVersionReachesALaterVisitWhole() {
        const { first, second, at, publish, stop } = await twoVersions();
        const visitor = await launch(browserName);
        try {
            const firstPage = await open(undefined, { on: visitor, at });
            check((await kept(firstPage)).join() === first.version, "the first version is not what was kept");
            await firstPage.close();
            publish();
            // The next visit is the kept version, whole, at once; behind it
            // the browser finds and keeps the new one.
            const next = await open(undefined, { on: visitor, at });
            check(await pageVersion(next) === first.version, "the next visit is not the kept version");
            await installed(next, second.version);
            await next.close();
            // The visit after it is the new version, whole.
            const page = await open(undefined, { on: visitor, at });
            check(await pageVersion(page) === second.version, "the visit after the next is not the new version");
            const asked = (await page.evaluate(() => performance.getEntriesByType("resource").map((entry) => entry.name)))
                .map((url) => new URL(url).pathname.slice(1) || "./");
            const foreign = asked.filter((file) => !second.files.all.has(file) && file !== "sw.js"
                && file !== "manifest.webmanifest" && !file.startsWith("icons/"));
            check(foreign.length === 0, `the new page loaded files of no version of its own: ${foreign}`);
            // With no page of it open, the old version is forgotten by a
            // later visit; the new one works offline.
            await waitForVisit(page, (version) => caches.keys().then((keys) => keys.join() === version), [second.version]);
            await stop();
            await page.reload();
            check(await pageVersion(page) === second.version, "offline, the page is not the new version");
            check(await calculateGalley(page) === "706", "the new version does not calculate offline");
        } finally {
            await visitor.close();
            second.remove();
        }
    },

    async AnOpenTabSurvivesAnUpdate() {
        // A tab of the old version stays open while a second tab brings in
        // the new one: every file of its version still comes, online (where
        // the server now has only the new version) and offline, and it
        // calculates, until it is reloaded.
        const { first, second, at, publish, stop } = await twoVersions();
        const visitor = await launch(browserName);
        try {
            const old = await open(undefined, { on: visitor, at });
            await kept(old);
            publish();
            // Tabs beside it: the visit that finds the new version, and one after it.
            const other = await old.openTab();
            await other.goto(`${at}/`);
            await installed(other, second.version);
            await other.close();
            const fresh = await old.openTab();
            await fresh.goto(`${at}/`);
            check(await pageVersion(fresh) === second.version, "the new version did not come");
            await fresh.close();
            const files = [...first.files.all].filter((file) => file !== "./" && file !== "index.html");
            for (const network of ["online", "offline"]) {
                if (network === "offline")
                    await stop();
                // Asked past the browser's own cache, which may hold them too
                // but lets them go when it likes.
                const missing = await old.evaluate((files) => Promise.all(files.map((file) =>
                    fetch(file, { cache: "no-store" }).then((response) => response.ok, () => false).then((ok) => (ok ? null : file))))
                    .then((all) => all.filter(Boolean)), files);
                check(missing.length === 0, `${network}, the open tab of the old version cannot get ${missing}`);
                check(await pageVersion(old) === first.version, "the open tab changed version");
                await reset(old);
                check(await calculateGalley(old) === "706", `${network}, the open tab does not calculate`);
            }
            await old.reload();
            check(await pageVersion(old) === second.version, "reloaded, the tab is not the new version");
            check(await calculateGalley(old) === "706", "reloaded offline, the tab does not calculate");
        } finally {
            await visitor.close();
            second.remove();
        }
    },
};

// The site and the same site published again as another version, on a
// server of its own that serves the first until publish() and the second
// after it.
async function twoVersions() {
    const dir = mkdtempSync(join(tmpdir(), "ombrix-site-"));
    execFileSync(process.env.OMBRIX_PYTHON || "/usr/bin/python3", [join(here, "..", "make_site.py"), join(here, "..", ".."),
        join(buildDir, "calc_module.mjs"), join(dir, "site"), "second version"]);
    const version = (root) => {
        const worker = readFileSync(join(root, "sw.js"), "utf8");
        const all = new Set(JSON.parse(worker.match(/const FILES = (.*);/)[1]));
        return { version: worker.match(/ombrix-metric-[0-9a-f]+/)[0], files: { all } };
    };
    const first = version(join(buildDir, "site"));
    const second = { ...version(join(dir, "site")), remove: () => rmSync(dir, { recursive: true, force: true }) };
    const { at, stop, switchTo } = await ownServer(join(buildDir, "site"));
    return { first, second, at, stop, publish: () => switchTo(join(dir, "site")) };
}

// A version's worker has installed and taken over: the next visit is its.
function installed(page, version) {
    return page.waitForFunction((version) => navigator.serviceWorker.getRegistration().then(async (registration) =>
        registration && !registration.installing && !registration.waiting && registration.active?.state === "activated"
            && (await caches.keys()).includes(version)), { timeout: 20000 }, version);
}

// The version a page is of: its script names it.
const pageVersion = (page) => page.evaluate(() =>
    [...document.scripts].map((script) => /ombrix-metric-[0-9a-f]{12}/.exec(script.textContent)?.[0]).find(Boolean));

// Visits the page again until fn(...args), run in it, is true: what a
// service worker does at a visit happens after the page has been answered,
// so each visit is given a moment to show it before the next.
async function waitForVisit(page, fn, args, tries = 20) {
    for (let i = 0; i < tries; i++) {
        if (i)
            await page.reload();
        if (await page.waitForFunction(fn, { timeout: 1000 }, ...args).then(() => true, () => false))
            return;
    }
    throw new Error(`after ${tries} visits, still not ${fn}`);
}

// A server that takes connections and never answers, as a stalled link does.
// It stops taking them before it drops those it holds: a browser whose
// connection is dropped opens another at once, and one taken after the
// others were dropped would be held for ever, and close() with it (a case
// hung so in WebKitGTK on a busy machine).
// The site, with the page sent in two parts: up to About's window, then,
// after holdMs, the rest, as a slow link brings it. Other files at once.
async function heldPageServer(site, holdMs) {
    const page = readFileSync(join(site, "index.html"), "utf8");
    const cut = page.indexOf("<dialog");
    const server = createHttpServer((request, response) => {
        const path = new URL(request.url, "http://127.0.0.1").pathname;
        if (path === "/") {
            response.writeHead(200, { ...HEADERS, "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" });
            response.write(page.slice(0, cut));
            setTimeout(() => response.end(page.slice(cut)), holdMs);
            return;
        }
        try {
            const body = readFileSync(join(site, decodeURIComponent(path)));
            const ext = path.slice(path.lastIndexOf("."));
            response.writeHead(200, { ...HEADERS, "Content-Type": SERVING.types[ext] || "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        at: `http://127.0.0.1:${server.address().port}`,
        stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
    };
}

async function stalledServer(port) {
    const held = [];
    let stopping = false;
    const server = createNetServer((socket) => (stopping ? socket.destroy() : held.push(socket)));
    await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
    return {
        stop: () => new Promise((resolve) => {
            stopping = true;
            server.close(resolve);
            held.forEach((socket) => socket.destroy());
        }),
    };
}

// What a stalled link would hold for minutes fails the case instead.
function within(ms, promise, what) {
    let timer;
    return Promise.race([promise.finally(() => clearTimeout(timer)),
        new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what}: nothing after ${ms} ms`)), ms); })]);
}

// Chromium only: what puppeteer drives in Chromium alone.
const chromiumCases = {
    async FirstVisitAsksOnlyForWhatThePageNames() {
        // A first visit, Calculate clicked in the first frame: every file the
        // window and Calculate need is named by the page itself (none found
        // only by reading another file, as the module's wasm once was, and
        // none of them asked for before the page has come); and once the
        // service worker has kept the page, no file was sent twice.
        // What was sent is told by the test server (behind nginx, only what
        // was asked for is checked).
        const sent = [];
        const { at, stop } = await startServer(serverKind, join(buildDir, "site"), { nginxConf, onSent: (path) => sent.push(path) });
        const visitor = await launch(browserName);
        try {
            const page = await visitor.newPage(DESKTOP, { beforeLoad: () => {
                window.violations = [];
                document.addEventListener("securitypolicyviolation", (event) => window.violations.push(event.violatedDirective));
                const tick = () => {
                    const button = document.getElementById("cmdCalcLoad");
                    if (button)
                        button.click();
                    else
                        requestAnimationFrame(tick);
                };
                requestAnimationFrame(tick);
            } });
            const asked = [];
            page.page.on("request", (request) => request.url().startsWith(at) && asked.push({ path: new URL(request.url()).pathname,
                by: request.initiator()?.type, from: request.initiator()?.url ?? "" }));
            await page.goto(`${at}/`);
            await page.waitForFunction(() => document.getElementById("lblLoad").value !== "", { timeout: SETTLE_MS });
            // The page's policy names its own script and styles by their
            // hashes, and nothing of it was refused.
            const violations = await page.evaluate(() => window.violations);
            check(violations.length === 0, `refused by the page's policy: ${violations}`);
            const source = readFileSync(join(buildDir, "site", "index.html"), "utf8");
            check(!source.includes("unsafe-inline"), "the page's policy allows any inline script or style");
            const before = asked.filter((request) => request.path.startsWith("/") && request.path !== "/");
            const chained = before.filter((request) => !source.includes(`"${request.path.slice(1)}"`)
                || /\.(m?js|css|wasm)$/.test(new URL(request.from || at).pathname));
            check(chained.length === 0, `asked for by another file, not named by the page: ${JSON.stringify(chained)}`);
            const needed = before.filter((request) => /\.(mjs|wasm)$/.test(request.path)).length;
            check(needed === 2, `the module and its wasm were not both asked for by the page: ${JSON.stringify(before)}`);
            const askedTwice = before.filter((request, at) => /\.(mjs|wasm|woff2)$/.test(request.path)
                && before.findIndex((other) => other.path === request.path) !== at);
            check(askedTwice.length === 0, `asked for twice (a preload not used): ${JSON.stringify(askedTwice)}`);
            const logo = before.filter((request) => request.path.includes("logo"));
            check(logo.length === 0, `the About window's logo was asked for before About opened: ${JSON.stringify(logo)}`);
            await kept(page);
            await page.waitForFunction(() => navigator.serviceWorker.getRegistration()
                .then((registration) => registration?.active?.state === "activated"), { timeout: SETTLE_MS });
            // The worker and the manifest are asked again as their caching
            // says (no-cache: nginx answers 304, this server sends them).
            const twice = sent.filter((path, at) => sent.indexOf(path) !== at
                && path !== "/sw.js" && path !== "/manifest.webmanifest");
            check(twice.length === 0, `sent twice on the first visit: ${twice.join(", ")} (all sent: ${sent.join(", ")})`);
            await done(page);
        } finally {
            await visitor.close();
            await stop();
        }
    },

    async InstallableWithNothingBlocking() {
        const page = await open();
        const session = await page.cdp();
        await kept(page); // the service worker is part of what installing needs
        const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
        check(installabilityErrors.length === 0, `installing is blocked: ${JSON.stringify(installabilityErrors)}`);
        const manifest = await session.send("Page.getAppManifest");
        check(manifest.errors.length === 0, `manifest errors: ${JSON.stringify(manifest.errors)}`);
        await done(page);
    },

    async ForcedColoursComeThrough() {
        const page = await open();
        const session = await page.cdp();
        await session.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
        await setEntry(page, "txtLength", "1");
        await page.click("#cmdCalcLoad");
        const colours = await page.evaluate(() => ({
            inside: getComputedStyle(document.getElementById("txtTempInside")).backgroundColor,
            calc: getComputedStyle(document.getElementById("cmdCalcLoad")).backgroundColor,
            result: getComputedStyle(document.getElementById("lblLoad")).backgroundColor,
            canvas: (() => {
                const probe = document.createElement("div");
                probe.style.backgroundColor = "Canvas";
                document.body.append(probe);
                const value = getComputedStyle(probe).backgroundColor;
                probe.remove();
                return value;
            })(),
        }));
        check(colours.inside !== "rgb(128, 255, 255)" && colours.calc !== "rgb(128, 255, 128)",
            `designed colours kept in forced colours: ${JSON.stringify(colours)}`);
        check(colours.result !== "rgb(255, 255, 0)", `the result stays yellow in forced colours: ${JSON.stringify(colours)}`);
        await page.screenshot(join(shots, `${browserName}-forced-colours.png`));
        await done(page);
    },
};

const all = { ...cases, ...offlineCases, ...(browserName === "chromium" ? chromiumCases : {}) };

// The seconds a case may take before it fails by its name: 90, or more for
// the cases that do much more. On this 2-core machine with nothing else to
// do, the slowest browser (Firefox) takes some 25 s for the typed table,
// 11 to 16 s for the touch screens and 7 to 12 s for each offline case, and
// under 5 s for any other but the pastes (10 s in Firefox, 2 to 5 s in
// WebKit), whose megabyte of text WebKit once took past 90 s to take in while
// the machine also built packages, and the texts set past the limit (a
// megabyte in each entry: 3 s in Chromium and Firefox, 7 s in WebKit).
const LIMITS = {
    TypedTableGivesTheDesktopResults: 300,
    TouchScreensOfEverySizeGetTheTouchLayout: 180,
    AnyPasteIsTakenAsTheDesktopTakesIt: 180,
    TextSetPastTheLimitIsCutAsTheDesktopCutsIt: 180,
    ...Object.fromEntries(Object.keys(offlineCases).map((name) => [name, 180])),
};
const limit = (name) => LIMITS[name] ?? 90;

if (listing) {
    check(["chromium", "firefox", "webkit"].includes(browserName), `no browser called ${browserName}`);
    for (const name of Object.keys(all))
        console.log(`${name} ${limit(name)}`);
    process.exit(0);
}

readInputs();
const chosen = Object.entries(all).filter(([name]) => !only.length || only.includes(name));
const unknown = only.filter((name) => !(name in all));
check(unknown.length === 0, `no case called ${unknown.join(", ")} in ${browserName}`);
if (chosen.some(([name]) => !(name in offlineCases))) {
    server = await startServer(serverKind, join(buildDir, "site"), { nginxConf });
    origin = server.at;
    browser = await launch(browserName);
}
const HUNG = Symbol("hung");
let failed = 0;
const label = serverKind === "node" ? browserName : `${browserName}/${serverKind}`;
for (const [name, run] of chosen) {
    const start = Date.now();
    let timer;
    const over = new Promise((resolve) => { timer = setTimeout(() => resolve(HUNG), limit(name) * 1000); });
    try {
        if (await Promise.race([run().finally(() => clearTimeout(timer)), over]) === HUNG) {
            // The case is still running: nothing after it can be trusted. The
            // servers, displays and browsers end with the process.
            console.log(`FAIL ${label}/${name}\nnot done after ${limit(name)} s`
                + (browserName === "webkit" ? `; the WebKitGTK driver was last at ${busyWith()}` : "")
                + (server?.recent ? `\nnginx's last answers (seconds since 1970):\n  ${server.recent().join("\n  ")}` : ""));
            process.exit(1);
        }
        console.log(`PASS ${label}/${name} (${Date.now() - start} ms)`);
    } catch (error) {
        failed++;
        console.log(`FAIL ${label}/${name}\n${error.stack || error}`);
    }
    await browser?.closePages();
}
await browser?.close();
await server?.stop();
process.exit(failed ? 1 : 0);
