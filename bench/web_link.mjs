// A link with a real delay and bandwidth for the web bench, made without
// root: two network namespaces, a tap device in each (bench/link_end.sh)
// on a hub of vde_switch, and wirefilter between the two hubs, which holds
// every frame for the delay in each direction and lets through no more
// than the bandwidth. The kernel's own TCP (and QUIC's UDP) crosses it, so
// the handshakes, slow start and acknowledgements all wait on the delay, at
// a 1500-byte MTU. Loopback would not do: its 64 KB MTU hides slow start.
//
//   const server = await startEnd(dir, "server", SERVER, command);
//   const client = await startEnd(dir, "client", CLIENT, command);
//   const wire = await joinEnds(dir, { delayMs, bytesPerSecond });
//
// An end runs COMMAND in its namespace with pipes to it: lines() gives what
// it prints, send() writes it a line, and close() ends its input, on which
// the command is to end, and with it everything in the namespace.
//
//   node bench/web_link.mjs check [DELAY_MS]
//
// makes a link and times TCP connections across it: each takes a round
// trip, at least twice the delay. It fails if the link does not carry them
// or they come back sooner than the delay allows, and is skipped (77) where
// this user may not open /dev/net/tun.
import { spawn } from "node:child_process";
import { closeSync, existsSync, mkdtempSync, openSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const SERVER = "10.45.0.1";
export const CLIENT = "10.45.0.2";
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The other end's address: the two are known, and so are their hardware
// addresses (link_end.sh), so no first packet waits on ARP.
const peerOf = (address) => (address === SERVER ? CLIENT : SERVER);

// An ordinary user gets a user namespace too, in which it is root; a
// prefix (tools/debian/chroot.sh run) that has made one already gives it.
function namespace(prefix) {
    const user = process.getuid() !== 0 && prefix.length === 0 ? ["--map-root-user"] : [];
    return ["unshare", ...user, "--net", "--pid", "--fork", "--kill-child"];
}

export async function startEnd(dir, name, address, command, { prefix = [], env = process.env } = {}) {
    const socket = join(dir, name);
    const [program, ...args] = [...prefix, ...namespace(prefix), "sh", join(here, "link_end.sh"), socket, address,
        peerOf(address), ...command];
    const child = spawn(program, args, { stdio: ["pipe", "pipe", "inherit"], env });
    let exited = null;
    const exit = new Promise((done) => child.on("exit", (code, signal) => { exited = code ?? signal; done(); }));
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    for (const end = Date.now() + 120000; !existsSync(join(socket, "ctl")); await sleep(20)) {
        if (exited !== null || Date.now() > end)
            throw new Error(`the link's ${name} end did not come up (${exited ?? "no switch after 120 s"})`);
    }
    return {
        name,
        async line() {
            const { value, done } = await lines.next();
            if (done)
                throw new Error(`the link's ${name} end ended (${exited ?? "its output closed"})`);
            return value;
        },
        send: (line) => child.stdin.write(`${line}\n`),
        async close(ms = 60000) {
            child.stdin.end();
            const timer = setTimeout(() => child.kill("SIGKILL"), ms);
            await exit;
            clearTimeout(timer);
        },
    };
}

// wirefilter between the two ends' hubs: DELAY_MS each way (so the round
// trip is twice that), BYTES_PER_SECOND each way, with a queue of
// QUEUE_BYTES in front of the bandwidth, as a modem has.
export async function joinEnds(dir, { delayMs, bytesPerSecond, queueBytes = 256000 }) {
    // wirefilter reads a console on its standard input, and ends when it
    // closes: a pipe that stays open until stop().
    const wire = spawn("wirefilter", ["-v", `${join(dir, "server")}:${join(dir, "client")}`,
        "-d", String(delayMs), "-b", String(bytesPerSecond), "-c", String(queueBytes)],
    { stdio: ["pipe", "ignore", "pipe"] });
    // Its words are shown only if it fails: it greets every start.
    let said = "";
    wire.stderr.on("data", (data) => { said += data; });
    let exited = false;
    const exit = new Promise((done) => wire.on("exit", () => { exited = true; done(); }));
    wire.on("error", (error) => { exited = true; said += error.message; });
    await sleep(300);
    if (exited)
        throw new Error(`wirefilter did not start (is vde2 installed?): ${said}`);
    return {
        async stop() {
            if (!exited)
                wire.kill("SIGTERM");
            await exit;
        },
    };
}

// ---- the check ----

// In an end: a TCP server, or timed connections to it.
const LISTEN = `require("net").createServer((s) => s.end()).listen(7007, "${SERVER}", () => console.log("ready"));
process.stdin.on("end", () => process.exit(0)).resume();`;
const CONNECT = `const net = require("net"); const rl = require("readline").createInterface({ input: process.stdin });
rl.on("line", () => { const start = performance.now();
  const s = net.connect(7007, "${SERVER}", () => { console.log((performance.now() - start).toFixed(1)); s.destroy(); });
  s.on("error", (e) => console.log("error " + e.message)); });
rl.on("close", () => process.exit(0)); console.log("ready");`;

async function check(delayMs) {
    // Each end's tap is made through /dev/net/tun, which some machines keep
    // for root alone (Debian's own lets every user open it).
    try {
        closeSync(openSync("/dev/net/tun", "r+"));
    } catch (error) {
        console.log(`SKIP: the link's tap devices need /dev/net/tun, which ${error.code} here`);
        process.exit(77);
    }
    const dir = mkdtempSync(join(tmpdir(), "ombrix-link-"));
    const ends = [];
    let wire;
    try {
        const server = await startEnd(dir, "server", SERVER, [process.execPath, "-e", LISTEN]);
        ends.push(server);
        const client = await startEnd(dir, "client", CLIENT, [process.execPath, "-e", CONNECT]);
        ends.push(client);
        await server.line();
        await client.line();
        wire = await joinEnds(dir, { delayMs, bytesPerSecond: 250000 });
        const times = [];
        for (let i = 0; i < 3; i++) {
            client.send("connect");
            times.push(await client.line());
        }
        console.log(`TCP connections across a link of ${delayMs} ms each way: ${times.join(", ")} ms`);
        // A millisecond short of the delay is the timers' rounding, not a shortcut.
        const wrong = times.filter((time) => !(Number(time) >= 2 * delayMs - 1));
        if (wrong.length) {
            console.log(`FAIL: ${wrong.join(", ")}: each should take at least ${2 * delayMs} ms`);
            process.exitCode = 1;
        }
    } finally {
        await wire?.stop();
        for (const end of ends)
            await end.close(5000);
        rmSync(dir, { recursive: true, force: true });
    }
}

if (process.argv[1] === fileURLToPath(import.meta.url) && process.argv[2] === "check")
    await check(Number(process.argv[3] || 100));
