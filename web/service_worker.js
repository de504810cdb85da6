// Keeps the page for use on any network. Every file of one version is
// fetched and kept together on install, under that version's name. A visit
// is answered from what was kept, at once, whatever the network does: a
// boat's link often accepts a connection and then sends nothing for
// minutes, which a page that asks the network first would wait out. The
// browser meanwhile checks this worker against the server in the
// background; a new version installs beside the old one and is shown from
// the next visit on. The files the page loads carry a hash of their
// contents in their names, so a page of one version never loads a file of
// another.
//
// A version's files are kept, after a newer one has come, for as long as a
// page of it is open: each page holds a shared Web Lock named by its
// version, and a version that no open page holds is forgotten when the next
// version activates or at the next visit.
//
// The page installs this worker once its calculation works, so that on a
// first visit the worker finds the files the page has loaded in the
// browser's cache and asks only for the others (Help's face, the logo, the
// rest of each face).
const VERSION = "ombrix-metric-@VERSION@";
const FILES = @FILES@;

// The page as the browser's cache holds it, where that is this version's
// page (it names the version), which on a first visit it is; else asked
// again of the server.
async function thisPage() {
    const kept = await fetch(new Request("./", { cache: "force-cache" })).catch(() => null);
    if (kept?.ok && (await kept.clone().text()).includes(VERSION))
        return kept;
    const page = await fetch(new Request("./", { cache: "no-cache" }));
    if (!page.ok)
        throw new Error(`the page: ${page.status}`);
    return page;
}

self.addEventListener("install", (event) => {
    event.waitUntil(
        caches.open(VERSION)
            // The other files never change under their names, and come from
            // the browser's cache when the page has loaded them.
            .then((cache) => Promise.all([thisPage().then((page) => cache.put("./", page)),
                cache.addAll(FILES.filter((file) => file !== "./"))]))
            .then(() => self.skipWaiting()));
});

async function forgetUnused() {
    if (!self.navigator.locks)
        return; // what is in use cannot be told: keep it all
    const held = new Set((await self.navigator.locks.query()).held.map((lock) => lock.name));
    for (const name of await caches.keys()) {
        // Only this program's versions: the origin may hold other sites.
        if (name === VERSION || !name.startsWith("ombrix-metric-"))
            continue;
        if (!held.has(name))
            await caches.delete(name);
    }
}

self.addEventListener("activate", (event) => {
    event.waitUntil(self.clients.claim().then(forgetUnused));
});

// The page's own address, with or without its file name.
const PAGES = new Set([new URL("./", self.location).href, new URL("./index.html", self.location).href]);

async function answer(request) {
    const url = new URL(request.url);
    url.search = url.hash = "";
    const current = await caches.open(VERSION);
    if (request.mode === "navigate" && PAGES.has(url.href)) {
        const page = await current.match("./");
        if (page)
            return page;
    }
    // A file of this version; else of an older version a page still open
    // asks for (a file's query, as a retried load adds, changes nothing).
    return (await current.match(request, { ignoreSearch: true }))
        || (await caches.match(request, { ignoreSearch: true }))
        || fetch(request);
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(answer(request));
    if (request.mode === "navigate")
        event.waitUntil(forgetUnused());
});
