#!/usr/bin/env bash
# Installs the plant database into an empty PostgreSQL 15 database.
#
#   sql/install.sh CONNINFO [--demo] [--credentials FILE] [--seed N] [--carcasses N]
#                  [--big-chamber N] [--workstation NAME] [--day YYYY-MM-DD]
#
# CONNINFO must be a superuser (or the database owner able to create schemas and roles).
# Loads sql/schema/*.sql in name order; with --demo also creates the demo operators (login roles with
# generated passwords kept in the credentials file, mode 600, reused when it already holds them) and
# runs the demo-data generator. Stops at the first error, naming the file and line.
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

for f in "$HERE"/schema/*.sql; do
    run_psql -f "$f" || { echo "install failed in $f (line above)" >&2; exit 1; }
done

[ "$DEMO" -eq 1 ] || exit 0

# Workstation name the library computes (short host name, upper case, at most 15 characters) unless told
# otherwise.
[ -n "$WORKSTATION" ] || WORKSTATION="$(hostname | cut -d. -f1 | cut -c1-15 | tr '[:lower:]' '[:upper:]')"

# Demo operators: passwords generated once, kept in the credentials file.
declare -A PASS=()
if [ -n "$CRED" ] && [ -f "$CRED" ]; then
    while IFS='=' read -r k v; do [ -n "$k" ] && PASS["$k"]="$v"; done < <(grep -E '^[A-Z_0-9]+=' "$CRED" || true)
fi
genpw() { openssl rand -base64 18 | tr -d '/+=' | cut -c1-16; }
OPERATORS=(OPERADOR SUPERVISOR INSPETOR)
for op in "${OPERATORS[@]}"; do
    key="ZUNDA_${op}_PASSWORD"
    [ -n "${PASS[$key]:-}" ] || PASS[$key]="$(genpw)"
done
if [ -n "$CRED" ]; then
    umask 077
    {
        echo "# demo operator logins of the zunda-ph demo database (generated; keep private)"
        echo "ZUNDA_OPERATOR=OPERADOR"
        echo "ZUNDA_OPERATOR_PASSWORD=${PASS[ZUNDA_OPERADOR_PASSWORD]}"
        for op in "${OPERATORS[@]}"; do echo "ZUNDA_${op}_PASSWORD=${PASS[ZUNDA_${op}_PASSWORD]}"; done
        echo "ZUNDA_WORKSTATION=$WORKSTATION"
    } > "$CRED.tmp"
    mv "$CRED.tmp" "$CRED"
fi

# Passwords reach psql through a private file of variables, never on a command line others can read.
VARS="$(mktemp)"; chmod 600 "$VARS"; trap 'rm -f "$VARS"' EXIT
for op in "${OPERATORS[@]}"; do
    printf "\\set pw_%s '%s'\n" "$op" "${PASS[ZUNDA_${op}_PASSWORD]}" >> "$VARS"
done
run_psql \
    -v seed="$SEED" -v carcasses="$CARCASSES" -v big_chamber="$BIG" -v workstation="$WORKSTATION" \
    -v day="${DAY:-}" -f "$VARS" -f "$HERE/demo/demo.sql" || { echo "demo data failed (line above)" >&2; exit 1; }
