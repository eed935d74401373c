#!/usr/bin/env bash
# Installs the plant database into an empty PostgreSQL 15 database.
#
#   sql/install.sh CONNINFO [--demo] [--credentials FILE] [--seed N] [--carcasses N]
#                  [--big-chamber N] [--workstation NAME] [--day YYYY-MM-DD]
#
# CONNINFO must be a superuser (or the database owner able to create schemas and roles).
# Loads sql/schema/*.sql in name order, then sql/migrations/NNNN_*.sql; with --demo also creates the demo operators (login roles with
# generated passwords kept in the credentials file, mode 600, reused when it already holds them; the
# server only ever sees their SCRAM verifiers) and runs the demo-data generator. Stops at the first
# error, naming the file and line.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"

[ $# -ge 1 ] || { echo "usage: $0 CONNINFO [--demo [options]]" >&2; exit 2; }
CONN="$1"; shift
DEMO=0; CRED=""; SEED=1; CARCASSES=600; BIG=0; WORKSTATION="${ZUNDA_WORKSTATION:-}"; DAY=""
while [ $# -gt 0 ]; do
    case "$1" in
        --demo) DEMO=1 ;;
        --credentials) CRED="$2"; shift ;;
        --seed) SEED="$2"; shift ;;
        --carcasses) CARCASSES="$2"; shift ;;
        --big-chamber) BIG="$2"; shift ;;
        --workstation) WORKSTATION="$2"; shift ;;
        --day) DAY="$2"; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
for n in "$SEED" "$CARCASSES" "$BIG"; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "numeric option expected, got '$n'" >&2; exit 2; }
done
[ -z "$DAY" ] || [[ "$DAY" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || { echo "--day wants YYYY-MM-DD" >&2; exit 2; }

run_psql() {
    PGOPTIONS="--client-min-messages=warning" psql -X -q -v ON_ERROR_STOP=1 "$CONN" "$@"
}

# The baseline (schema/, as plants first installed it) and then the numbered upgrade steps
# (migrations/NNNN_*.sql) in number order. Baseline files are never edited: a change to the schema, its
# routines or its rights is a new step.
load_schema() {
    local f
    for f in "$HERE"/schema/*.sql "$HERE"/migrations/[0-9][0-9][0-9][0-9]_*.sql; do
        [ -e "$f" ] || continue
        run_psql -f "$f" || { echo "install failed in $f (line above)" >&2; exit 1; }
    done
}
[ "$DEMO" -eq 1 ] || { load_schema; exit 0; }

# Everything the demo takes from outside is checked before the database is touched.

# Workstation name the library computes (short host name, upper case, at most 15 characters) unless
# told otherwise. It goes into the credentials file and the demo's device parameters: letters, digits,
# '.', '_' and '-' only.
[ -n "$WORKSTATION" ] || WORKSTATION="$(hostname | cut -d. -f1 | cut -c1-15 | tr '[:lower:]' '[:upper:]')"
[[ "$WORKSTATION" =~ ^[A-Za-z0-9._-]{1,60}$ ]] \
    || { echo "workstation name '$WORKSTATION' must be 1 to 60 letters, digits, '.', '_' or '-'" >&2; exit 2; }

# Demo operators: passwords generated once, kept in the credentials file. The file is read as data
# only: a password must have the generated shape (letters and digits), anything else stops the install.
# It must be the caller's own and out of reach of other accounts (not writable by them, in a folder
# they cannot write either), or someone could plant passwords or replace it.
OPERATORS=(OPERADOR SUPERVISOR INSPETOR)
PW_SHAPE='^[A-Za-z0-9]{12,64}$'
declare -A PASS=()
check_private() {
    local f="$1" d
    d="$(dirname "$f")"
    if [ -e "$f" ]; then
        [ -f "$f" ] && [ ! -L "$f" ] || { echo "credentials file $f is not a plain file" >&2; exit 1; }
        [ "$(stat -c %u "$f")" = "$(id -u)" ] || { echo "credentials file $f belongs to another account" >&2; exit 1; }
        [ $((0$(stat -c %a "$f") & 022)) -eq 0 ] || { echo "credentials file $f is writable by other accounts" >&2; exit 1; }
    fi
    local owner mode
    owner="$(stat -c %u "$d")"; mode="$(stat -c %a "$d")"
    if [ "$owner" != "$(id -u)" ] && [ "$owner" != 0 ]; then
        echo "credentials file $f is in a folder of another account ($d): keep it in a folder of yours" >&2; exit 1
    fi
    # A folder others may write is acceptable only with the sticky bit (nobody replaces another's file).
    if [ $((0$mode & 022)) -ne 0 ] && [ $((0$mode & 01000)) -eq 0 ]; then
        echo "credentials file $f is in a folder other accounts can write ($d)" >&2; exit 1
    fi
}
if [ -n "$CRED" ]; then
    check_private "$CRED"
    if [ -f "$CRED" ]; then
        while IFS= read -r line; do
            key="${line%%=*}"; value="${line#*=}"
            case "$key" in
                ZUNDA_OPERADOR_PASSWORD|ZUNDA_SUPERVISOR_PASSWORD|ZUNDA_INSPETOR_PASSWORD)
                    [[ "$value" =~ $PW_SHAPE ]] || {
                        echo "credentials file $CRED: $key is not a generated password (12 to 64 letters and digits);" \
                             "remove that line to generate a new one" >&2
                        exit 1
                    }
                    PASS[$key]="$value" ;;
            esac
        done < "$CRED"
    fi
fi
genpw() { openssl rand -base64 48 | tr -dc 'A-Za-z0-9' | cut -c1-16; }
for op in "${OPERATORS[@]}"; do
    key="ZUNDA_${op}_PASSWORD"
    [ -n "${PASS[$key]:-}" ] || PASS[$key]="$(genpw)"
    [[ "${PASS[$key]}" =~ $PW_SHAPE ]] || { echo "password generation failed" >&2; exit 1; }
done
if [ -n "$CRED" ]; then
    umask 077
    TMP_CRED="$(mktemp "$(dirname "$CRED")/.credentials.XXXXXX")"
    {
        echo "# demo operator logins of the zunda-ph demo database (generated; keep private)"
        echo "ZUNDA_OPERATOR=OPERADOR"
        echo "ZUNDA_OPERATOR_PASSWORD=${PASS[ZUNDA_OPERADOR_PASSWORD]}"
        for op in "${OPERATORS[@]}"; do echo "ZUNDA_${op}_PASSWORD=${PASS[ZUNDA_${op}_PASSWORD]}"; done
        echo "ZUNDA_WORKSTATION=$WORKSTATION"
    } > "$TMP_CRED"
    mv -f "$TMP_CRED" "$CRED"
fi

# The server gets SCRAM verifiers, never a password: a plain password in ALTER ROLE shows in the
# activity view and in statement logs. The password reaches the hashing program on its standard input.
scram_verifier() {
    python3 -c '
import base64, hashlib, hmac, os, sys
pw = sys.stdin.readline().rstrip("\n").encode()
salt = os.urandom(16)
it = 4096
salted = hashlib.pbkdf2_hmac("sha256", pw, salt, it)
client = hmac.new(salted, b"Client Key", "sha256").digest()
server = hmac.new(salted, b"Server Key", "sha256").digest()
b = lambda x: base64.b64encode(x).decode()
print("SCRAM-SHA-256$%d:%s$%s:%s" % (it, b(salt), b(hashlib.sha256(client).digest()), b(server)))
' <<< "$1"
}
VERIFIER_SHAPE='^SCRAM-SHA-256\$4096:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$'
VARS="$(mktemp)"; chmod 600 "$VARS"; trap 'rm -f "$VARS"' EXIT
for op in "${OPERATORS[@]}"; do
    v="$(scram_verifier "${PASS[ZUNDA_${op}_PASSWORD]}")"
    [[ "$v" =~ $VERIFIER_SHAPE ]] || { echo "could not compute the password verifier of $op (python3 needed)" >&2; exit 1; }
    printf "\\set pw_%s '%s'\n" "$op" "$v" >> "$VARS"
done
load_schema
run_psql \
    -v seed="$SEED" -v carcasses="$CARCASSES" -v big_chamber="$BIG" -v workstation="$WORKSTATION" \
    -v day="${DAY:-}" -f "$VARS" -f "$HERE/demo/demo.sql" || { echo "demo data failed (line above)" >&2; exit 1; }
