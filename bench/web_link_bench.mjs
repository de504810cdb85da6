// The first visit over a slow link with a real delay: the page behind
// nginx with the configuration shipped beside the site, TLS 1.3 and a small
// ECDSA certificate, reached by Debian's Chromium across bench/web_link.mjs's
// link, cold each time (a new browser context, no connection or TLS session
// kept, no TCP figures kept by the kernel). For each server and each link
// it prints the median of RUNS visits (and the slowest's round trips):
//   - the first byte of the page, the first frame that shows the whole main
//     window (as bench/web_bench.mjs times it), Calculate showing 706 for
//     1 x 1 x 1 m of galley (clicked from the moment the button exists), and
//     every file the page loads in: in ms from the start of the navigation
//     and in round trips of the link;
//   - the bytes the server sent in each round trip of the visit, from a
//     capture on the server's tap (IP packets, headers included), counted
//     from its first answer, and in all (the service worker's copy too);
//   - the visit's connections;
// and ends with one table of them all, in round trips.
//
//   node bench/web_link_bench.mjs SITE_DIR NGINX_DIR [RUNS]
//
// NGINX_DIR holds ombrix-metric.conf, ombrix-metric-brotli.conf and
// ombrix-metric-http3.conf; nginx has Debian's brotli_static module. The
// servers: this machine's nginx (Debian 12's 1.22: HTTP/2), and Debian 13's
// (1.26), installed with apt into the cached Debian 13 test chroot
// (tools/debian/chroot.sh) at each run, over HTTP/2 and over HTTP/3
// (Chromium forced onto QUIC). OMBRIX_LINK_SERVERS picks some of "12 13 13-h3";
// OMBRIX_LINK_CONGESTION sets the ends' TCP congestion control.
// OMBRIX_LINK_LINKS picks some of the links by round trip and bandwidth
// ("600/2000 600/512"); OMBRIX_LINK_KEEP names a folder that keeps each
// server's capture (server.pcap) and what `ss -tin` said of its connections
// every 20 ms (server.ss), to look into one flight.
import { execFileSync } from "node:child_process";
import { createHash, createPublicKey } from "node:crypto";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { BROTLI_MODULE } from "../web/tests/servers.mjs";
import { CLIENT, SERVER, joinEnds, startEnd } from "./web_link.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, "..");
const [site, nginxDir, runsText = "5"] = process.argv.slice(2);
const runs = Number(runsText);
const HOST = "ombrix.test";

const ALL_LINKS = [
    { key: "50/2000", roundTripMs: 50, bytesPerSecond: 250000, name: "50 ms, 2 Mbit/s" },
    { key: "50/512", roundTripMs: 50, bytesPerSecond: 64000, name: "50 ms, 512 kbit/s" },
    { key: "600/2000", roundTripMs: 600, bytesPerSecond: 250000, name: "600 ms, 2 Mbit/s" },
    { key: "600/512", roundTripMs: 600, bytesPerSecond: 64000, name: "600 ms, 512 kbit/s" },
];
const chosenLinks = (process.env.OMBRIX_LINK_LINKS || ALL_LINKS.map((link) => link.key).join(" ")).split(/\s+/);
const LINKS = ALL_LINKS.filter((link) => chosenLinks.includes(link.key));
const keep = process.env.OMBRIX_LINK_KEEP ? resolve(process.env.OMBRIX_LINK_KEEP) : null;

// nginx's own configuration around the shipped one, in the folder PREFIX
// as nginx sees it.
function nginxConf(prefix, { release }) {
    const user = process.getuid() === 0 ? "user root root;\n" : "";
    const temp = ["client_body", "proxy", "fastcgi", "uwsgi", "scgi"]
        .map((name) => `    ${name}_temp_path ${prefix}/${name};`).join("\n");
    // Debian 12's nginx turns HTTP/2 on in listen; 1.25 and later have
    // http2 on, and HTTP/3 from the second shipped file.
    const listen = release === 12 ? "listen 443 ssl http2;"
        : `listen 443 ssl;\n        http2 on;\n        include ${prefix}/ombrix-metric-http3.conf;`;
    // Brotli as the hosting page has it (Debian's brotli_static module, the
    // same path in both releases).
    return `${user}load_module ${BROTLI_MODULE};
daemon off;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log;
events {}
http {
    access_log off;
${temp}
    server {
        ${listen}
        server_name ${HOST};
        ssl_certificate ${prefix}/cert.pem;
        ssl_certificate_key ${prefix}/key.pem;
        ssl_protocols TLSv1.3;
        root ${prefix}/site;
        include ${prefix}/ombrix-metric.conf;
        include ${prefix}/ombrix-metric-brotli.conf;
    }
}
`;
}

// A folder with nginx's configuration, the certificate and the site.
function serverFolder(dir, prefix, release, work) {
    mkdirSync(dir, { recursive: true });
    for (const name of ["cert.pem", "key.pem"])
        cpSync(join(work, name), join(dir, name));
    for (const name of ["ombrix-metric.conf", "ombrix-metric-http3.conf", "ombrix-metric-brotli.conf"])
        cpSync(join(nginxDir, name), join(dir, name));
    cpSync(site, join(dir, "site"), { recursive: true });
    writeFileSync(join(dir, "nginx.conf"), nginxConf(prefix, { release }));
}

// A P-256 certificate for the host, its own issuer; Chromium trusts its key
// by the SHA-256 of its SubjectPublicKeyInfo.
function certificate(work) {
    execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", join(work, "key.pem"), "-out", join(work, "cert.pem"), "-days", "2", "-subj", `/CN=${HOST}`,
        "-addext", `subjectAltName=DNS:${HOST}`], { stdio: "pipe" });
    const key = createPublicKey(readFileSync(join(work, "cert.pem"))).export({ type: "spki", format: "der" });
    return createHash("sha256").update(key).digest("base64");
}

// ---- the capture ----

// The server's packets to the client, from tcpdump's file: time (ms since
// the epoch), IP length, the client's port.
function serverPackets(file) {
    const data = readFileSync(file);
    if (data.readUInt32LE(0) !== 0xa1b2c3d4)
        throw new Error(`${file} is not a pcap file in microseconds`);
    const packets = [];
    for (let at = 24; at + 16 <= data.length;) {
        const time = data.readUInt32LE(at) * 1000 + data.readUInt32LE(at + 4) / 1000;
        const kept = data.readUInt32LE(at + 8);
        const frame = at + 16;
        at = frame + kept;
        if (at > data.length || kept < 14 + 24 || data.readUInt16BE(frame + 12) !== 0x0800)
            continue;
        const ip = frame + 14;
        const source = [...data.subarray(ip + 12, ip + 16)].join(".");
        if (source !== SERVER)
            continue;
        const headerLength = (data[ip] & 0x0f) * 4;
        packets.push({ time, bytes: data.readUInt16BE(ip + 2), port: data.readUInt16BE(ip + headerLength + 2) });
    }
    return packets;
}

// A visit's packets, by the round trip in which the server sent them,
// counted from its first answer; a flight sent just after a round trip's
// start stays in it. The visit's connections are those the server first
// answered during it: the one before may still be closing.
function flights(packets, visit, roundTripMs) {
    const firstSeen = new Map();
    for (const packet of packets)
        if (!firstSeen.has(packet.port))
            firstSeen.set(packet.port, packet.time);
    const during = (time) => time >= visit.timeOrigin && time <= visit.end;
    const mine = packets.filter((packet) => during(packet.time) && during(firstSeen.get(packet.port)));
    if (mine.length === 0)
        return { bytes: [], connections: 0 };
    const first = mine[0].time;
    const bytes = [];
    for (const packet of mine) {
        const round = Math.floor((packet.time - first) / roundTripMs + 0.5);
        bytes[round] = (bytes[round] || 0) + packet.bytes;
    }
    return { bytes: Array.from(bytes, (value) => value || 0), connections: new Set(mine.map((p) => p.port)).size };
}

// ---- printing ----

const median = (values) => {
    const known = values.filter((value) => value !== null && value !== undefined).sort((a, b) => a - b);
    return known.length ? known[Math.floor(known.length / 2)] : null;
};
const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

function report(server, link, result, packets) {
    const { visits } = result;
    const { roundTripMs } = link;
    // The median, then the slowest visit: a round trip lost now and then
    // (a first flight with no room to spare) shows only in the latter.
    const cell = (values) => {
        const value = median(values);
        const known = values.filter((v) => v !== null && v !== undefined);
        return value === null ? "    none" : `${value.toFixed(0).padStart(6)} ms ${(value / roundTripMs).toFixed(1).padStart(5)}`
            + `   slowest ${(Math.max(...known) / roundTripMs).toFixed(1)}`;
    };
    // (An answer from the browser's memory, such as a second use of a
    // preloaded file, has no protocol.)
    const protocols = [...new Set(visits.flatMap((visit) => visit.protocols))].filter(Boolean).join(", ");
    console.log(`\n${server.name}; link ${link.name}: median of ${visits.length} cold visits (${protocols})`);
    if (result.failed.length)
        console.log(`  ${result.failed.length} failed and made again: ${result.failed.join("; ")}`);
    if (visits.length === 0)
        return;
    console.log("                         ms  round trips");
    console.log(`  first byte         ${cell(visits.map((v) => v.firstByte))}`);
    console.log(`  first frame        ${cell(visits.map((v) => v.frame))}`
        + (visits.some((v) => v.frameBeforeAllIn) ? `  (${visits.filter((v) => v.frameBeforeAllIn).length} before all was in)` : ""));
    console.log(`  Calculate shows 706${cell(visits.map((v) => v.calculated))}`);
    console.log(`  every file in      ${cell(visits.map((v) => v.everyFileIn))}`
        + `  (${median(visits.map((v) => v.files))} files, ${kilobytes(median(visits.map((v) => v.bytes)))})`);
    const sent = visits.map((visit) => flights(packets, visit, roundTripMs));
    const rounds = Math.max(...sent.map((s) => s.bytes.length));
    const perRound = Array.from({ length: rounds }, (_, i) => median(sent.map((s) => s.bytes[i] || 0)));
    // The first ten; on a fast link the rest is a long tail of small ones.
    const shown = perRound.slice(0, 10).map((b, i) => `${i + 1}: ${kilobytes(b)}`).join(", ");
    const rest = perRound.slice(10).reduce((sum, b) => sum + b, 0);
    console.log(`  sent by the server in each round trip: ${shown}`
        + (perRound.length > 10 ? `, then ${kilobytes(rest)} in ${perRound.length - 10} more` : ""));
    // The service worker's copy included.
    console.log(`  sent by the server in all: ${kilobytes(median(sent.map((s) => s.bytes.reduce((a, b) => a + b, 0))))}`);
    console.log(`  connections: ${median(sent.map((s) => s.connections))}`);
    const trips = (values) => (median(values) === null ? "none" : (median(values) / roundTripMs).toFixed(1));
    summary.push(`| ${server.name} | ${link.name} | ${trips(visits.map((v) => v.firstByte))} `
        + `| ${trips(visits.map((v) => v.frame))} | ${trips(visits.map((v) => v.calculated))} `
        + `| ${trips(visits.map((v) => v.everyFileIn))} |`);
}

// One line for each server and link, in round trips, printed at the end.
const summary = [];

// ---- the run ----

const SERVERS = [
    { key: "12", name: "Debian 12's nginx 1.22, HTTP/2", release: 12 },
    { key: "13", name: "Debian 13's nginx 1.26, HTTP/2", release: 13, quic: false },
    { key: "13-h3", name: "Debian 13's nginx 1.26, HTTP/3", release: 13, quic: true },
];
const chosen = (process.env.OMBRIX_LINK_SERVERS || "12 13 13-h3").split(/\s+/);

const work = mkdtempSync(join(tmpdir(), "ombrix-link-bench-"));
try {
    const spki = certificate(work);
    for (const release of [12, 13]) {
        const servers = SERVERS.filter((server) => server.release === release && chosen.includes(server.key));
        if (servers.length === 0)
            continue;
        const dir = join(work, `debian${release}`);
        mkdirSync(dir);
        let prefix = [];
        let serverCommand;
        if (release === 12) {
            serverFolder(join(dir, "nginx"), join(dir, "nginx"), 12, work);
            serverCommand = ["sh", join(here, "link_server.sh"), join(dir, "nginx")];
        } else {
            const tarball = execFileSync(join(source, "tools/debian/chroot.sh"), ["tarball", "test", "trixie"],
                { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] }).trim();
            serverFolder(join(dir, "chroot"), "/srv/bench", 13, work);
            prefix = [join(source, "tools/debian/chroot.sh"), "run", tarball, "sh", join(here, "link_nginx_chroot.sh"), dir];
            serverCommand = ["sh", "-c", `exec sh "$0" "$1" "$ROOT"`, join(here, "link_server.sh"), dir];
        }
        const ends = [];
        try {
            const server = await startEnd(dir, "server", SERVER, serverCommand, { prefix });
            ends.push(server);
            const client = await startEnd(dir, "client", CLIENT, [process.execPath, join(here, "web_link_visit.mjs")]);
            ends.push(client);
            const congestion = (await server.line()).split(" ")[1];
            await client.line();
            console.log(`\nDebian ${release}'s nginx: TCP congestion control ${congestion}`);
            const results = [];
            for (const s of servers) {
                for (const link of LINKS) {
                    const wire = await joinEnds(dir, { delayMs: link.roundTripMs / 2, bytesPerSecond: link.bytesPerSecond });
                    try {
                        client.send(JSON.stringify({ url: `https://${HOST}/`, host: HOST, address: SERVER, spki,
                            quic: s.quic, runs, roundTripMs: link.roundTripMs }));
                        const result = JSON.parse(await client.line());
                        if (result.error)
                            throw new Error(`${s.name}, ${link.name}: ${result.error}`);
                        results.push([s, link, result]);
                    } finally {
                        await wire.stop();
                    }
                }
            }
            await server.close();
            ends.shift();
            const serverWork = release === 12 ? join(dir, "nginx") : dir;
            const packets = serverPackets(join(serverWork, "server.pcap"));
            if (keep) {
                mkdirSync(join(keep, `debian${release}`), { recursive: true });
                for (const name of ["server.pcap", "server.ss"])
                    cpSync(join(serverWork, name), join(keep, `debian${release}`, name));
            }
            for (const [s, link, result] of results)
                report(s, link, result, packets);
        } finally {
            for (const end of ends)
                await end.close();
        }
    }
    console.log("\nIn round trips, medians:\n\n| server | link | first byte | first frame | Calculate shows 706 "
        + "| every file in |\n|---|---|---|---|---|---|");
    console.log(summary.join("\n"));
} finally {
    rmSync(work, { recursive: true, force: true });
}
