// Keeps the page for use without a network. Every file of one version is
// fetched and kept together on install, under that version's name; the page
// is asked of the network first, so a new version is seen on the next visit
// with a network, and the kept copy is used without one. The files the page
// loads carry a hash of their contents in their names, so a page of one
// version never loads a file of another.
const VERSION = "ombrix-metric-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
    event.waitUntil(
        caches.open(VERSION)
            // The page itself is asked again of the server; the other files
            // never change under their names, and come from the browser's
            // cache when the page has just loaded them.
            .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: file === "./" ? "no-cache" : "default" }))))
            .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names.filter((name) => name !== VERSION).map((name) => caches.delete(name))))
            .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
        return;
    if (request.mode === "navigate") {
        event.respondWith(
            fetch(request).catch(() => caches.open(VERSION).then((cache) => cache.match("./"))));
        return;
    }
    event.respondWith(
        caches.match(request).then((kept) => kept || fetch(request)));
});
