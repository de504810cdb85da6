// The site on 127.0.0.1 for a page opened in a window of its own
// (page_window.sh): the test server, which, with --cut-calculator, drops
// the link whenever the calculation's module or its wasm is asked for, as a
// boat's link that drops half-way through the page's load does.
//
//   node page_server.mjs SITE_DIR [--cut-calculator]
//
// Prints "serving http://127.0.0.1:PORT/" once it listens.
import { serve } from "../serve.mjs";

const [site, option] = process.argv.slice(2);
const server = await serve(site, 0);
if (option === "--cut-calculator") {
    server.prependListener("request", (request) => {
        if (new URL(request.url, "http://127.0.0.1").pathname.startsWith("/calc_module."))
            request.socket.destroy();
    });
}
console.log(`serving http://127.0.0.1:${server.address().port}/`);
