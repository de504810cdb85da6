// The page comes, up to the end of its main window, in the first flight of
// a new connection: the first frame then waits for no round trip more than
// the protocols' own. Over a satellite link a round trip is 600 ms.
//
//   node first_flight_test.mjs BUILD_WEB_DIR
//
// Debian's nginx, with the configuration shipped beside the site, is asked
// for the page as a browser asks: over HTTP/2, accepting brotli. What it
// sends up to the end of the main window (the answer's HEADERS frame, and
// the DATA frames until the brotli stream holds the window) is held to the
// room that flight has for it over TLS:
//   - a new connection's first flight is ten TCP segments of 1448 bytes (a
//     1500-byte MTU, with timestamps), however small each is;
//   - nginx's HTTP/2 settings take one or two of them: two when the
//     browser's settings come after nginx has sent its own, and nginx then
//     acknowledges them on their own;
//   - a TLS record of ssl_buffer_size bytes (and 22 of its own) is read
//     only once it is whole: the room is the whole records the other
//     segments carry.
// Debian 13's nginx, with the HTTP/3 file, adds its Alt-Svc header, which
// Debian 12's cannot: it is counted too, as if nothing compressed it.
// It prints what the page needs and the room, so that the margin shows.
import { existsSync, readFileSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import { brotliDecompressSync, constants } from "node:zlib";
import { startServer } from "./servers.mjs";

const SEGMENT = 1448;
const FIRST_FLIGHT = 10;
const PREFACE_SEGMENTS = 2;
const TLS_RECORD = 22; // header 5, AEAD tag 16, content type 1
const FRAME_HEADER = 9;
const [HEADERS, DATA] = [1, 0];
const END_STREAM = 1;

function frame(type, flags, stream, payload) {
    const head = Buffer.alloc(FRAME_HEADER);
    head.writeUIntBE(payload.length, 0, 3);
    head[3] = type;
    head[4] = flags;
    head.writeUInt32BE(stream, 5);
    return Buffer.concat([head, payload]);
}

// A literal header with incremental indexing, its name from HPACK's static
// table, its value not Huffman-coded.
const literal = (index, value) => Buffer.concat([Buffer.from([0x40 | index, value.length]), Buffer.from(value)]);

// The frames of nginx's answer on stream 1, to GET / as a browser asks.
function answer(port) {
    const request = Buffer.concat([
        Buffer.from([0x82, 0x86, 0x84]), // :method GET, :scheme http, :path /
        literal(1, `127.0.0.1:${port}`), // :authority
        literal(16, "gzip, deflate, br"), // accept-encoding
    ]);
    return new Promise((resolve, reject) => {
        const socket = connect(port, "127.0.0.1", () => socket.write(Buffer.concat([
            Buffer.from("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"), frame(4, 0, 0, Buffer.alloc(0)),
            frame(HEADERS, 0x4 | END_STREAM, 1, request)])));
        let got = Buffer.alloc(0);
        const frames = [];
        socket.on("data", (data) => {
            got = Buffer.concat([got, data]);
            while (got.length >= FRAME_HEADER && got.length >= FRAME_HEADER + got.readUIntBE(0, 3)) {
                const length = got.readUIntBE(0, 3);
                const found = { type: got[3], flags: got[4], stream: got.readUInt32BE(5) & 0x7fffffff,
                                payload: got.subarray(FRAME_HEADER, FRAME_HEADER + length) };
                got = got.subarray(FRAME_HEADER + length);
                if (found.stream === 1)
                    frames.push(found);
                if (found.stream === 1 && found.flags & END_STREAM) {
                    socket.destroy();
                    resolve(frames);
                }
            }
        });
        socket.on("error", reject);
        socket.on("close", () => reject(new Error("nginx closed the connection before the page's end")));
    });
}

// How much of a brotli stream a reader needs before it has the first
// LENGTH bytes of what it holds.
function bytesToRead(compressed, length) {
    const holds = (n) => brotliDecompressSync(compressed.subarray(0, n),
        { finishFlush: constants.BROTLI_OPERATION_FLUSH }).length >= length;
    let [low, high] = [0, compressed.length];
    while (low < high) {
        const middle = (low + high) >> 1;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

const buildDir = process.argv[2];
const site = join(buildDir, "site");
const nginxConf = join(buildDir, "nginx", "ombrix-metric.conf");
const record = Number(readFileSync(nginxConf, "utf8").match(/^ssl_buffer_size (\d+);/m)[1]);
const altSvc = readFileSync(join(buildDir, "nginx", "ombrix-metric-http3.conf"), "utf8").match(/^add_header Alt-Svc '(.*)' always;/m)[1];
// A literal with its name: a byte of kind, and a byte of each length.
const altSvcBytes = "alt-svc".length + altSvc.length + 3;
const page = readFileSync(join(site, "index.html"));
// The main window ends where the page's script begins, inside <main>.
const windowEnd = page.indexOf("<script>", page.indexOf("<main>"));

const server = await startServer("nginx", site, { nginxConf, http2: true });
let frames;
try {
    frames = await answer(server.port);
} finally {
    await server.stop();
}
const wrong = [];
const headers = frames.find((f) => f.type === HEADERS);
const data = frames.filter((f) => f.type === DATA);
const body = Buffer.concat(data.map((f) => f.payload));
const copy = join(site, "index.html.br");
// What is not the brotli copy cannot be read as one: the measure ends here.
if (!existsSync(copy) || !body.equals(readFileSync(copy))) {
    console.log(existsSync(copy) ? "nginx did not send the page's brotli copy to a browser that accepts brotli"
        : `the site has no brotli copy of its page (${copy})`);
    process.exit(1);
}
const needed = bytesToRead(body, windowEnd);
let [sent, frameBytes] = [0, 0];
for (const f of data) {
    if (sent >= needed)
        break;
    sent += f.payload.length;
    frameBytes += FRAME_HEADER;
}
const headerBytes = FRAME_HEADER + headers.payload.length + altSvcBytes;
const total = headerBytes + frameBytes + needed;
const segments = FIRST_FLIGHT - PREFACE_SEGMENTS;
const records = Math.floor(segments * SEGMENT / (record + TLS_RECORD));
const room = records * record;
console.log(`the page to the end of its main window: ${windowEnd} bytes, ${needed} of its ${body.length} with brotli, `
    + `${headerBytes} of headers (${altSvcBytes} of them Alt-Svc's), ${frameBytes} of DATA frames' own: ${total}`);
console.log(`the first flight's room: ${records} whole records of ${record} bytes in ${segments} segments, ${room}: `
    + `${room - total} to spare`);
if (total > room)
    wrong.push("the main window no longer comes whole in a new connection's first flight");
if (wrong.length) {
    console.log(wrong.join("\n"));
    process.exit(1);
}
