// The page's main window, Help and About. Like the desktop windows it only
// binds: Calculate and Reset copy the controls into the calculation's sheet,
// run the command in the WebAssembly module, and show what came back.
//
// This script is in the page, after the main window, and listens on the
// whole document; a click that comes before it, which the page keeps for
// it, is answered as it starts, so that every button works from the first
// frame. The page asks
// for the module and its wasm as it opens (preload links), and the module is
// started once that frame is on the screen, so that it takes nothing from
// it; a Calculate or Reset that comes first starts it then, and waits for
// it.
"use strict";

(() => {
    // While this page is open, its version's files are kept for it after a
    // newer version has come (the service worker keeps any version that an
    // open page names in a lock).
    navigator.locks?.request("ombrix-metric-@VERSION@", { mode: "shared" }, () => new Promise(() => {}));

    // The module is asked for again after a load that failed (a link that
    // dropped half-way), under another address: a browser may keep a failed
    // import's outcome for its address for the life of the page.
    const MODULE = "./calc_module.mjs";
    let calcModule = null;
    let attempts = 0;
    const loadCalc = () => calcModule ??= import(attempts++ ? `${MODULE}?attempt=${attempts}` : MODULE)
        .then(({ default: createCalcModule }) => createCalcModule())
        .then(bind)
        .then((calc) => {
            register();
            return calc;
        })
        .catch((error) => {
            calcModule = null;
            throw error;
        });

    function bind(module) {
        const setText = module.cwrap("ombrix_set_text", "number", ["string", "number"]);
        return {
            begin: module.cwrap("ombrix_begin", null, []),
            // An entry's text goes to the module on its heap: a long paste
            // would overrun the module's small stack, where cwrap puts text.
            setText: (name, text) => {
                const size = module.lengthBytesUTF8(text) + 1;
                const at = module._malloc(size);
                try {
                    module.stringToUTF8(text, at, size);
                    return setText(name, at);
                } finally {
                    module._free(at);
                }
            },
            text: module.cwrap("ombrix_text", "string", ["string"]),
            setFlag: module.cwrap("ombrix_set_flag", "number", ["string", "number"]),
            flag: module.cwrap("ombrix_flag", "number", ["string"]),
            backColour: module.cwrap("ombrix_back_colour", "number", []),
            setBackColour: module.cwrap("ombrix_set_back_colour", null, ["number"]),
            CalcLoad: module.cwrap("ombrix_calc_load", null, []),
            ResetSheet: module.cwrap("ombrix_reset_sheet", null, []),
        };
    }

    // The service worker, which keeps every file of the page, is installed
    // once Calculate works: by then the page has what it needs, and the
    // worker takes those files from the browser's cache rather than asking
    // for them again over the link.
    let registered = false;
    function register() {
        if (registered || !("serviceWorker" in navigator))
            return;
        registered = true;
        navigator.serviceWorker.register("sw.js").catch(() => {});
    }

    // Starting the module waits until the window's first frame is on the
    // screen, so as to take no processor time from it. The first contentful
    // paint is reported once that frame has been shown. A browser that does
    // not report it, or a page that is not shown, starts it soon after its
    // load.
    let started = false;
    function start() {
        if (started)
            return;
        started = true;
        loadCalc().catch(() => {}); // said when Calculate or Reset finds it missing
    }
    try {
        new PerformanceObserver((list) => {
            if (list.getEntries().some((entry) => entry.name === "first-contentful-paint"))
                start();
        }).observe({ type: "paint", buffered: true });
    } catch {
        // No paint timing: the load's fallback below.
    }
    window.addEventListener("load", () => setTimeout(start, 2000));

    const control = (name) => document.getElementById(name);
    const entries = () => [...control("Form1").querySelectorAll("input.entry")];
    const options = () => [...control("Form1").querySelectorAll("input[type=radio]")];
    const result = () => control("Form1").querySelector("output");

    // The design's 0x00BBGGRR as CSS.
    function cssColour(bgr) {
        const hex = (shift) => ((bgr >> shift) & 0xff).toString(16).padStart(2, "0");
        return `#${hex(0)}${hex(8)}${hex(16)}`;
    }

    // An entry's maxlength holds back only what is typed or pasted: voice
    // control, a screen reader or a script may set a longer value. The
    // calculation is given what the desktop's entry keeps of any text it is
    // given, its first maxLength characters (the form's, in the markup), and
    // never more than the module's memory holds.
    const kept = (entry) => entry.value.slice(0, entry.maxLength);

    function copyIn(calc) {
        calc.begin();
        for (const entry of entries())
            calc.setText(entry.id, kept(entry));
        for (const option of options())
            calc.setFlag(option.value, option.checked ? 1 : 0);
        calc.setText(result().id, result().value);
        calc.setBackColour(Number(result().dataset.backColour));
    }

    function show(calc) {
        for (const entry of entries()) {
            // Rewriting an unchanged text would still move the caret.
            const text = calc.text(entry.id);
            if (entry.value !== text)
                entry.value = text;
        }
        for (const option of options())
            option.checked = calc.flag(option.value) !== 0;
        const output = result();
        output.value = calc.text(output.id);
        // The designed colour is kept as it is; forced colours may show another.
        const colour = calc.backColour();
        output.dataset.backColour = colour;
        output.style.backgroundColor = cssColour(colour);
        output.classList.toggle("holds-result", colour !== Number(output.dataset.startBackColour));
    }

    // The result's meaning, then the figure, or "blank" when Reset has
    // emptied it, in a polite live region: the focus stays on the button.
    // Screen readers pass over a region given the text it was last given, so
    // every other announcement ends in a blank, which is not spoken: the
    // same words twice are spoken twice. The region is a plain live region,
    // not a status: Orca (48) drops a text change that comes within a tenth
    // of a second of another from the same browser, as the region's does
    // after the result's own, unless it comes from a live region of no role
    // of its own.
    let announcements = 0;

    function say(words) {
        const region = document.querySelector(".announcer");
        region.textContent = "";
        setTimeout(() => { region.textContent = `${words}${announcements++ % 2 ? " " : ""}`; }, 100);
    }

    function announce() {
        const output = result();
        const figure = output.value.trim();
        const meaning = control(output.getAttribute("aria-describedby")).textContent;
        say(`${meaning}: ${figure === "" ? "blank" : figure}`);
    }

    // A Calculate or Reset that finds the module cannot be loaded says so,
    // in the page and to a screen reader, and the next one tries again.
    async function run(command) {
        const failed = control("loadFailed");
        let calc;
        try {
            calc = await loadCalc();
        } catch {
            failed.hidden = false;
            say(failed.textContent);
            return;
        }
        failed.hidden = true;
        copyIn(calc);
        calc[command]();
        show(calc);
        announce();
    }

    // Help and About are modeless, as on the desktop. Help is made anew from
    // its design each time it opens and is gone when closed; About is made
    // once and Close only hides it. Opening one that is open brings it to the
    // front. Each opens beside the main window where the screen has room for
    // it, and over its top left part where it has not; on a phone the style
    // sheet puts it over the page. One that opens while the other is open
    // cascades from it, as desktop windows do, so that both title bars show;
    // a click or the focus in a window that is behind brings it to the top.
    const wide = window.matchMedia("@DESIGN_LAYOUT@");
    let help = null;

    // Windows are stacked in the order they were last opened, clicked or
    // tabbed into, the latest on top.
    let front = 0;
    const raise = (dialog) => { dialog.style.zIndex = String(++front); };
    const depth = (dialog) => Number(dialog.style.zIndex || 0);

    // A window opens at the next place down the cascade from the window on
    // top, and at the first place again where it would leave the screen.
    function place(dialog) {
        const top = [...document.querySelectorAll("dialog[open]")].filter((other) => other !== dialog)
            .sort((a, b) => depth(a) - depth(b)).at(-1);
        let step = top ? Number(top.style.getPropertyValue("--cascade") || 0) + 1 : 0;
        for (;;) {
            dialog.style.setProperty("--cascade", String(step));
            if (!wide.matches) {
                dialog.style.left = dialog.style.top = "";
                if (step > 2) {
                    step = 0;
                    continue;
                }
                return;
            }
            const program = control("program").getBoundingClientRect();
            const beside = program.right + 16 + dialog.offsetWidth <= document.documentElement.clientWidth;
            const cascade = step * (control("Form1-caption").offsetHeight + 8);
            const left = (beside ? program.right + 16 : program.left + 24) + cascade;
            const top = program.top + (beside ? 0 : 64) + cascade;
            if (step > 0 && (left + dialog.offsetWidth > document.documentElement.clientWidth
                || top + dialog.offsetHeight > window.innerHeight)) {
                step = 0;
                continue;
            }
            dialog.style.left = `${window.scrollX + left}px`;
            dialog.style.top = `${window.scrollY + top}px`;
            return;
        }
    }

    function bringToFront(dialog, opener) {
        document.querySelector(".desktop").append(dialog);
        if (!dialog.open) {
            dialog.show();
            place(dialog);
        }
        raise(dialog);
        dialog.returnFocusTo = opener;
        dialog.querySelector("button").focus();
    }

    for (const type of ["pointerdown", "focusin"]) {
        document.addEventListener(type, (event) => {
            const dialog = event.target.closest?.("dialog[open]");
            if (dialog && [...document.querySelectorAll("dialog[open]")].some((other) => depth(other) > depth(dialog)))
                raise(dialog);
        });
    }

    function closeDialog(dialog) {
        dialog.close();
        if (dialog === help) {
            dialog.remove();
            help = null;
        }
        const opener = dialog.returnFocusTo;
        if (opener && opener.isConnected && !opener.closest("[hidden]"))
            opener.focus();
    }

    function showHelp(opener) {
        if (!help)
            help = control("OmbrixHelp-design").content.firstElementChild.cloneNode(true);
        bringToFront(help, opener);
    }

    // Exit ends the program. An installed app's window closes. A browser tab
    // that the page did not open cannot be closed by it: the program ends
    // there as far as a page can, with every window closed and nothing of its
    // values left, and says so, with a way to start again.
    function exit() {
        window.close();
        setTimeout(() => {
            if (help)
                help.remove();
            help = null;
            control("Form2").close();
            control("program").hidden = true;
            for (const entry of entries())
                entry.value = "";
            const ended = control("ended");
            ended.hidden = false;
            ended.focus();
        }, 0);
    }

    const buttons = {
        cmdCalcLoad: () => run("CalcLoad"),
        cmdReset: () => run("ResetSheet"),
        cmdHelp: showHelp,
        cmdAbout: (opener) => bringToFront(control("Form2"), opener),
        cmdExit: exit,
        startAgain: () => location.reload(),
    };

    // About, Help, the notices and the announcer come after this script in
    // the page: a click that comes before the page has been read (kept from
    // before the script, or over a slow link while the rest of the page is
    // on its way) is answered once it has been.
    function click(event) {
        if (document.readyState === "loading") {
            document.addEventListener("DOMContentLoaded", () => click(event), { once: true });
            return;
        }
        const button = event.target.closest("button");
        if (!button)
            return;
        const dialog = button.closest("dialog");
        if (dialog)
            closeDialog(dialog); // a window's only button is its Close
        else if (buttons[button.id])
            buttons[button.id](button);
    }
    document.addEventListener("click", click);
    // The clicks that came before this script, which the page kept for it.
    document.removeEventListener("click", self.ombrixEarly);
    for (const early of self.ombrixClicks ?? [])
        click(early);
    delete self.ombrixClicks;

    // The arrow keys choose in the room group and wrap round at its ends, as
    // on the desktop. Chromium and Firefox wrap by themselves; WebKit (Safari)
    // stops at the ends, so the ends are handled here, alike in every engine.
    const back = new Set(["ArrowUp", "ArrowLeft"]);
    const forth = new Set(["ArrowDown", "ArrowRight"]);
    document.addEventListener("keydown", (event) => {
        const option = event.target;
        if (option.type !== "radio" || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey
            || !(back.has(event.key) || forth.has(event.key)))
            return;
        const group = [...document.querySelectorAll(`input[type=radio][name="${option.name}"]`)];
        const at = group.indexOf(option);
        const next = back.has(event.key) ? (at === 0 ? group.at(-1) : null) : (at === group.length - 1 ? group[0] : null);
        if (!next)
            return;
        event.preventDefault();
        next.checked = true;
        next.focus();
        next.dispatchEvent(new Event("input", { bubbles: true }));
        next.dispatchEvent(new Event("change", { bubbles: true }));
    });
})();
