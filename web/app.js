// The page's main window, Help and About. Like the desktop windows it only
// binds: Calculate and Reset copy the controls into the calculation's sheet,
// run the command in the WebAssembly module, and show what came back.
import createCalcModule from "./calc_module.mjs";

// The module is loaded while the page draws; a click that comes first waits
// for it.
const calcModule = createCalcModule().then((module) => ({
    begin: module.cwrap("ombrix_begin", null, []),
    setText: module.cwrap("ombrix_set_text", "number", ["string", "string"]),
    text: module.cwrap("ombrix_text", "string", ["string"]),
    setFlag: module.cwrap("ombrix_set_flag", "number", ["string", "number"]),
    flag: module.cwrap("ombrix_flag", "number", ["string"]),
    backColour: module.cwrap("ombrix_back_colour", "number", []),
    setBackColour: module.cwrap("ombrix_set_back_colour", null, ["number"]),
    CalcLoad: module.cwrap("ombrix_calc_load", null, []),
    ResetSheet: module.cwrap("ombrix_reset_sheet", null, []),
}));

const main = document.getElementById("Form1");
const control = (name) => document.getElementById(name);
const entries = [...main.querySelectorAll("input.entry")];
const options = [...main.querySelectorAll("input[type=radio]")];
const result = main.querySelector("output");
const resultMeaning = control(result.getAttribute("aria-describedby"));
const announcer = control("announcer");

// The design's 0x00BBGGRR as CSS.
function cssColour(bgr) {
    const hex = (shift) => ((bgr >> shift) & 0xff).toString(16).padStart(2, "0");
    return `#${hex(0)}${hex(8)}${hex(16)}`;
}

function copyIn(calc) {
    calc.begin();
    for (const entry of entries)
        calc.setText(entry.id, entry.value);
    for (const option of options)
        calc.setFlag(option.value, option.checked ? 1 : 0);
    calc.setText(result.id, result.value);
    calc.setBackColour(Number(result.dataset.backColour));
}

function show(calc) {
    for (const entry of entries) {
        // Rewriting an unchanged text would still move the caret.
        const text = calc.text(entry.id);
        if (entry.value !== text)
            entry.value = text;
    }
    for (const option of options)
        option.checked = calc.flag(option.value) !== 0;
    result.value = calc.text(result.id);
    // The designed colour is kept as it is; forced colours may show another.
    const colour = calc.backColour();
    result.dataset.backColour = colour;
    result.style.backgroundColor = cssColour(colour);
    result.classList.toggle("holds-result", colour !== Number(result.dataset.startBackColour));
}

// The result's meaning, then the figure, or "blank" when Reset has emptied
// it, in a polite live region: the focus stays on the button. The region is
// emptied first so that the same words twice are spoken twice.
function announce() {
    const figure = result.value.trim();
    const words = `${resultMeaning.textContent}: ${figure === "" ? "blank" : figure}`;
    announcer.textContent = "";
    setTimeout(() => { announcer.textContent = words; }, 100);
}

async function run(command) {
    const calc = await calcModule;
    copyIn(calc);
    calc[command]();
    show(calc);
    announce();
}

control("cmdCalcLoad").addEventListener("click", () => run("CalcLoad"));
control("cmdReset").addEventListener("click", () => run("ResetSheet"));

// Help and About are modeless, as on the desktop. Help is made anew from its
// design each time it opens and is gone when closed; About is made once and
// Close only hides it. Opening one that is open brings it to the front.
const desktop = document.querySelector(".desktop");
let help = null;

// A window that opens is put beside the main window where the screen has
// room for it, and over its top left part where it has not. On a phone the
// style sheet puts it over the page.
const wide = window.matchMedia("(min-width: 435px)");

function place(dialog) {
    if (!wide.matches) {
        dialog.style.left = dialog.style.top = "";
        return;
    }
    const program = control("program").getBoundingClientRect();
    const width = dialog.offsetWidth;
    const beside = program.right + 16 + width <= document.documentElement.clientWidth;
    dialog.style.left = `${window.scrollX + (beside ? program.right + 16 : program.left + 24)}px`;
    dialog.style.top = `${window.scrollY + program.top + (beside ? 0 : 64)}px`;
}

function bringToFront(dialog, opener) {
    desktop.append(dialog);
    if (!dialog.open) {
        dialog.show();
        place(dialog);
    }
    dialog.returnFocusTo = opener;
    dialog.querySelector("button").focus();
}

function closeDialog(dialog, destroy) {
    dialog.close();
    if (destroy)
        dialog.remove();
    const opener = dialog.returnFocusTo;
    if (opener && opener.isConnected && !opener.closest("[hidden]"))
        opener.focus();
}

control("cmdHelp").addEventListener("click", (event) => {
    if (!help) {
        help = control("OmbrixHelp-design").content.firstElementChild.cloneNode(true);
        const own = help;
        help.querySelector("button").addEventListener("click", () => {
            closeDialog(own, true);
            help = null;
        });
    }
    bringToFront(help, event.currentTarget);
});

const about = control("Form2");
about.querySelector("button").addEventListener("click", () => closeDialog(about, false));
control("cmdAbout").addEventListener("click", (event) => bringToFront(about, event.currentTarget));

// Exit ends the program. An installed app's window closes. A browser tab
// that the page did not open cannot be closed by it: the program ends there
// as far as a page can, with every window closed and nothing of its values
// left, and says so, with a way to start again.
control("cmdExit").addEventListener("click", () => {
    window.close();
    setTimeout(() => {
        if (help)
            help.remove();
        help = null;
        about.close();
        control("program").hidden = true;
        for (const entry of entries)
            entry.value = "";
        const ended = control("ended");
        ended.hidden = false;
        ended.focus();
    }, 0);
});
control("startAgain").addEventListener("click", () => location.reload());

if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").catch(() => {});
