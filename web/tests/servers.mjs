// The servers the page is tested behind, with one interface:
//   node   the test server (web/serve.mjs), in this process
//   nginx  Debian's nginx with the configuration shipped beside the site
//          (BUILD_WEB_DIR/nginx/ombrix-metric.conf, and ombrix-metric-brotli.conf
//          with Debian's brotli_static module), started on 127.0.0.1 with a
//          folder of its own for its configuration, logs and pid
//
// startServer(kind, root, { nginxConf, port, http2 }) gives { at, port, stop(),
// switchTo(dir) }: switchTo publishes another folder in root's place, as a
// host publishes a new version; stop() ends the server and every connection
// it has, at once. nginx's also has recent(): its last requests answered.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, renameSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { serve } from "../serve.mjs";

// Where Debian's libnginx-mod-http-brotli-static puts its module.
export const BROTLI_MODULE = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so";

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function freePort() {
    return new Promise((done) => {
        const server = createServer().listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => done(port));
        });
    });
}

const answering = (port) => new Promise((done) => {
    const socket = connect(port, "127.0.0.1", () => { socket.destroy(); done(true); });
    socket.on("error", () => done(false));
});

// onSent, for the node server, is told each file's path and bytes as sent.
// http2 has nginx speak HTTP/2 without TLS, to a client that knows it will.
export async function startServer(kind, root, { nginxConf, port = 0, onSent = null, http2 = false } = {}) {
    if (kind === "node") {
        let current = resolve(root);
        const server = await serve(() => current, port, onSent);
        return {
            kind, server, port: server.address().port, at: `http://127.0.0.1:${server.address().port}`,
            switchTo: (dir) => { current = resolve(dir); },
            stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
        };
    }
    if (kind !== "nginx")
        throw new Error(`no server called ${kind}`);
    port ||= await freePort();
    const work = mkdtempSync(join(tmpdir(), "ombrix-nginx-"));
    // The site is served through a link, which switchTo() points elsewhere
    // in one step.
    const site = join(work, "site");
    symlinkSync(resolve(root), site);
    const temp = ["client_body", "proxy", "fastcgi", "uwsgi", "scgi"]
        .map((name) => `    ${name}_temp_path ${join(work, name)};`).join("\n");
    // As root, the workers run as root too: the sites a test makes in its
    // own temporary folders are for their owner's eyes only.
    const user = process.getuid?.() === 0 ? "user root root;\n" : "";
    // Brotli as the hosting page has it: Debian's module, and the shipped
    // file that turns it on, beside the configuration.
    writeFileSync(join(work, "nginx.conf"), `${user}load_module ${BROTLI_MODULE};
daemon off;
pid ${join(work, "nginx.pid")};
error_log ${join(work, "error.log")};
events {}
http {
    log_format timed '$msec connection $connection #$connection_requests "$request" $status $body_bytes_sent bytes in $request_time s';
    access_log ${join(work, "access.log")} timed;
${temp}
    server {
        listen 127.0.0.1:${port}${http2 ? " http2" : ""};
        root ${site};
        include ${resolve(nginxConf)};
        include ${join(dirname(resolve(nginxConf)), "ombrix-metric-brotli.conf")};
    }
}
`);
    // Debian keeps nginx in /usr/sbin, which an ordinary user's PATH lacks.
    const nginx = spawn("/usr/sbin/nginx", ["-p", work, "-e", join(work, "error.log"), "-c", join(work, "nginx.conf")],
        { stdio: ["ignore", "inherit", "inherit"] });
    let exited = false;
    const exit = new Promise((done) => nginx.on("exit", () => { exited = true; done(); }));
    // A run that ends early (a failure, CTest's timeout) leaves no server.
    const end = () => exited || nginx.kill("SIGTERM");
    process.on("exit", end);
    for (const signal of ["SIGTERM", "SIGINT"])
        process.once(signal, () => process.exit(143));
    for (const end = Date.now() + 10000; !await answering(port); await sleep(50)) {
        if (exited || Date.now() > end)
            throw new Error(`nginx did not start on port ${port}: see ${join(work, "error.log")}`);
    }
    return {
        kind, port, at: `http://127.0.0.1:${port}`,
        // The last requests nginx answered, for a case that hangs to show.
        recent: (count = 8) => {
            const log = join(work, "access.log");
            return existsSync(log) ? readFileSync(log, "utf8").trimEnd().split("\n").slice(-count) : [];
        },
        switchTo: (dir) => {
            const next = join(work, "site.next");
            symlinkSync(resolve(dir), next);
            renameSync(next, site);
        },
        stop: async () => {
            process.off("exit", end);
            if (!exited) {
                nginx.kill("SIGTERM"); // a fast shutdown: every connection closes
                await exit;
            }
            rmSync(work, { recursive: true, force: true });
        },
    };
}
