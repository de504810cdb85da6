#!/bin/sh
# Signs the Windows files with Authenticode (osslsigncode), the same way for
# each: the program before it is packed, and the uninstaller and the
# installer as makensis writes them.
#
#   sign.sh FILE DESCRIPTION URL   signs FILE in place
#   sign.sh --identity OUT         writes which key signs (never a secret) to
#                                  OUT, touching it only when that changed
#   sign.sh --ca-file              prints the file of root certificates a
#                                  signature is checked against
#
# Settings, from the environment; none of them is ever printed:
#   OMBRIX_SIGN_PKCS12         a PKCS#12 file holding the key and its
#                              certificate chain, or
#   OMBRIX_SIGN_PKCS11_MODULE  a PKCS#11 token's module, with
#   OMBRIX_SIGN_KEY            the key in the token (a pkcs11: URI) and
#   OMBRIX_SIGN_CERTS          its certificate chain: a PEM file, or a
#                              pkcs11: URI of the certificate in the token;
#   OMBRIX_SIGN_PKCS11_ENGINE  OpenSSL's PKCS#11 engine, when it is not found
#                              by its name
#   OMBRIX_SIGN_PASSWORD_FILE  a file holding the PKCS#12 password or the
#                              token's PIN (or OMBRIX_SIGN_PASSWORD holding it)
#   OMBRIX_SIGN_TIMESTAMP_URL  RFC 3161 time-stamp servers, space-separated:
#                              each signature is countersigned by one
#   OMBRIX_SIGN_CA_FILE        the root certificates the checks trust
#                              (by default the system's, /etc/ssl/certs)
# With neither a PKCS#12 file nor a token, the files are signed with a
# throwaway certificate authority made for the build, in
# $OMBRIX_SIGN_THROWAWAY_DIR, and the script says so: such files are for
# testing, never for release.
set -eu

throwaway=${OMBRIX_SIGN_THROWAWAY_DIR:-}

mode() {
    if [ -n "${OMBRIX_SIGN_PKCS12:-}" ]; then
        echo pkcs12
    elif [ -n "${OMBRIX_SIGN_PKCS11_MODULE:-}" ]; then
        echo pkcs11
    else
        echo throwaway
    fi
}

# The throwaway authority and its code-signing certificate, made once for a
# build folder: a PKCS#12 file with a random password, as a real one is used.
make_throwaway() {
    [ -n "$throwaway" ] || { echo "sign.sh: no signing key is set, and no OMBRIX_SIGN_THROWAWAY_DIR" >&2; exit 2; }
    mkdir -p "$throwaway"
    exec 8>"$throwaway/.lock"
    flock 8
    if [ ! -f "$throwaway/signing.p12" ]; then
        (
            umask 077
            cd "$throwaway"
            openssl req -x509 -newkey rsa:3072 -nodes -sha256 -days 30 -keyout ca.key -out ca.pem \
                -subj "/O=Kestrova (throwaway, for testing)/CN=Ombrix-Metric throwaway CA" \
                -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
                2>/dev/null
            openssl req -newkey rsa:3072 -nodes -sha256 -keyout signing.key -out signing.csr \
                -subj "/O=Kestrova (throwaway, for testing)/CN=Kestrova (throwaway)" 2>/dev/null
            printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
                "extendedKeyUsage=codeSigning" >signing.ext
            openssl x509 -req -in signing.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -sha256 \
                -extfile signing.ext -out signing.pem 2>/dev/null
            openssl rand -hex 24 >password
            openssl pkcs12 -export -inkey signing.key -in signing.pem -certfile ca.pem \
                -passout file:password -out signing.p12.new
            rm -f signing.key signing.csr signing.ext ca.key ca.srl
            mv signing.p12.new signing.p12
        )
    fi
    exec 8>&-
}

ca_file() {
    case $(mode) in
    throwaway) make_throwaway && echo "$throwaway/ca.pem" ;;
    *) echo "${OMBRIX_SIGN_CA_FILE:-/etc/ssl/certs/ca-certificates.crt}" ;;
    esac
}

# What identifies the key, for the build to sign again when it changes: the
# settings' names and files' digests, no password.
identity() {
    case $(mode) in
    pkcs12) printf 'pkcs12 %s\n' "$(sha256sum <"$OMBRIX_SIGN_PKCS12" | cut -d' ' -f1)" ;;
    pkcs11)
        printf 'pkcs11 %s %s %s %s\n' "$OMBRIX_SIGN_PKCS11_MODULE" "${OMBRIX_SIGN_PKCS11_ENGINE:-}" \
            "${OMBRIX_SIGN_KEY:-}" "${OMBRIX_SIGN_CERTS:-}"
        [ ! -f "${OMBRIX_SIGN_CERTS:-}" ] || sha256sum <"$OMBRIX_SIGN_CERTS"
        ;;
    throwaway) make_throwaway && printf 'throwaway %s\n' "$(sha256sum <"$throwaway/signing.p12" | cut -d' ' -f1)" ;;
    esac
    printf 'timestamp %s\n' "${OMBRIX_SIGN_TIMESTAMP_URL:-}"
}

case ${1:-} in
--identity)
    out=$2
    identity >"$out.new"
    if cmp -s "$out.new" "$out"; then rm "$out.new"; else mv "$out.new" "$out"; fi
    exit 0
    ;;
--ca-file)
    ca_file
    exit 0
    ;;
-*|"")
    echo "usage: $0 FILE DESCRIPTION URL | --identity OUT | --ca-file" >&2
    exit 2
    ;;
esac

file=$1 description=$2 url=$3
command -v osslsigncode >/dev/null || { echo "sign.sh: osslsigncode is missing (Debian's osslsigncode)" >&2; exit 2; }

# The password goes to osslsigncode in a file (-readpass), never on its
# command line, where any user's ps would show it.
secrets=$(mktemp -d)
trap 'rm -rf "$secrets"' EXIT
password_file=${OMBRIX_SIGN_PASSWORD_FILE:-}
if [ -z "$password_file" ] && [ -n "${OMBRIX_SIGN_PASSWORD:-}" ]; then
    password_file=$secrets/password
    (umask 077 && printf '%s' "$OMBRIX_SIGN_PASSWORD" >"$password_file")
fi

set --
case $(mode) in
pkcs12)
    set -- -pkcs12 "$OMBRIX_SIGN_PKCS12"
    ;;
pkcs11)
    [ -n "${OMBRIX_SIGN_KEY:-}" ] && [ -n "${OMBRIX_SIGN_CERTS:-}" ] \
        || { echo "sign.sh: a PKCS#11 token needs OMBRIX_SIGN_KEY and OMBRIX_SIGN_CERTS" >&2; exit 2; }
    [ -z "${OMBRIX_SIGN_PKCS11_ENGINE:-}" ] || set -- -pkcs11engine "$OMBRIX_SIGN_PKCS11_ENGINE"
    set -- "$@" -pkcs11module "$OMBRIX_SIGN_PKCS11_MODULE" -key "$OMBRIX_SIGN_KEY"
    case $OMBRIX_SIGN_CERTS in
    pkcs11:*) set -- "$@" -pkcs11cert "$OMBRIX_SIGN_CERTS" ;;
    *) set -- "$@" -certs "$OMBRIX_SIGN_CERTS" ;;
    esac
    ;;
throwaway)
    make_throwaway
    echo "Signing $description ($(basename "$file")) with a throwaway certificate made for this build ($throwaway):" \
        "no OMBRIX_SIGN_PKCS12 or OMBRIX_SIGN_PKCS11_MODULE is set. Not for release."
    set -- -pkcs12 "$throwaway/signing.p12"
    password_file=$throwaway/password
    ;;
esac
[ -z "$password_file" ] || set -- "$@" -readpass "$password_file"
for server in ${OMBRIX_SIGN_TIMESTAMP_URL:-}; do
    set -- "$@" -ts "$server"
done

rm -f "$file.signed"
if ! osslsigncode sign "$@" -h sha256 -n "$description" -i "$url" \
    -in "$file" -out "$file.signed" >"$secrets/log" 2>&1; then
    cat "$secrets/log" >&2
    rm -f "$file.signed"
    echo "sign.sh: signing $file failed" >&2
    exit 1
fi
mv "$file.signed" "$file"
echo "Signed $description ($(mode)${OMBRIX_SIGN_TIMESTAMP_URL:+, time-stamped})"
