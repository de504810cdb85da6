#!/bin/sh
# With a time-stamp server set (OMBRIX_SIGN_TIMESTAMP_URL), sign.sh has each
# signature countersigned by it, so that the signature outlives the
# certificate; and when the server cannot be reached, signing fails rather
# than leave a file signed without a time stamp. The server here is one of
# the test's own: openssl's RFC 3161 responder behind Python's HTTP server,
# with a throwaway time-stamping certificate.
#
#   timestamp_test.sh PROGRAM       an unsigned .exe (signed copies are made)
#
# OMBRIX_SIGN_THROWAWAY_DIR names the build's throwaway authority.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sign="$here/../../dist/windows/sign.sh"
program=$(realpath "$1")
work=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The settings of a real key must not reach this test.
unset OMBRIX_SIGN_PKCS12 OMBRIX_SIGN_PKCS11_MODULE OMBRIX_SIGN_TIMESTAMP_URL

cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.pem -days 2 -subj "/CN=Test time-stamp server" \
    -addext basicConstraints=critical,CA:FALSE -addext extendedKeyUsage=critical,timeStamping 2>/dev/null
echo 01 >serial
cat >tsa.cnf <<'CONF'
[ tsa ]
default_tsa = responder
[ responder ]
serial = ./serial
signer_cert = ./tsa.pem
signer_key = ./tsa.key
certs = ./tsa.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha1
ess_cert_id_alg = sha256
CONF
cat >server.py <<'PY'
import http.server, subprocess, sys
class Responder(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        with open("query.tsq", "wb") as f:
            f.write(self.rfile.read(int(self.headers["Content-Length"])))
        reply = subprocess.run(["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", "query.tsq"],
                               capture_output=True, check=True).stdout
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
httpd = http.server.HTTPServer(("127.0.0.1", 0), Responder)
print(httpd.server_address[1], flush=True)
httpd.serve_forever()
PY
python3 server.py >port &
server=$!
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || fail "the time-stamp server did not start"

cp "$program" stamped.exe
OMBRIX_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat port)/" sh "$sign" stamped.exe Test https://kestrova.example/ \
    || fail "signing with the time-stamp server failed"
osslsigncode verify -CAfile "$(sh "$sign" --ca-file)" -TSA-CAfile tsa.pem -in stamped.exe >verify 2>&1 \
    || { cat verify >&2; fail "the time-stamped signature is not accepted"; }
grep -q '^Timestamp Server Signature verification: ok' verify \
    || { cat verify >&2; fail "the signature carries no time stamp the server made"; }
echo "countersigned by the time-stamp server: $(sed -n 's/^[[:space:]]*Timestamp time: //p' verify)"

# A server that does not answer: signing fails, and the file is as it was.
kill "$server"
wait "$server" 2>/dev/null || true
server=
cp "$program" unstamped.exe
status=0
OMBRIX_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat port)/" sh "$sign" unstamped.exe Test https://kestrova.example/ \
    >log 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat log >&2; fail "signing succeeded with no time-stamp server answering"; }
cmp -s "$program" unstamped.exe || fail "the failed signing changed the file"
echo "with the server gone, signing fails and leaves the file unsigned"
