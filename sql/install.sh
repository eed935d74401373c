#!/usr/bin/env bash
# Creates or upgrades the plant database.
#
#   sql/install.sh CONNINFO            create the schema in an empty database, or bring an older one up to
#                                      date; nothing to do on a current one
#   sql/install.sh CONNINFO --status   print the database's version and the steps still pending
#   sql/install.sh CONNINFO --demo [--credentials FILE] [--seed N] [--carcasses N] [--big-chamber N]
#                  [--workstation NAME] [--day YYYY-MM-DD]
#                                      the same, then the demo operators and data (only into a database
#                                      that holds no plant data yet)
#
# CONNINFO must be a superuser (or the database owner able to create schemas and roles).
#
# The schema is the baseline (schema/*.sql, as plants first installed it, never edited) plus numbered
# upgrade steps (migrations/NNNN_name.sql). The table zunda.versao_schema (made by step 0001) holds one row
# per step applied: number, name, checksum of the file, when and by whom; the baseline is step 0. Each
# step runs in its own transaction together with its row, so a step that fails leaves nothing of itself
# and the database at the version it had. A database of an install from before the version table (the
# baseline only) is recognised by its objects (every table, column and routine of the baseline, listed
# in baseline-objects.txt) and recorded as the baseline before the steps run.
#
# Refused with a message and nothing changed: a database that records a step this installer does not
# know (it is newer), a step recorded with other contents than the file here, a database that is neither
# empty nor a recognised plant database, and --demo on a database that already holds plant data.
#
# With --demo also creates the demo operators (login roles with generated passwords kept in the
# credentials file, mode 600, reused when it already holds them; the server only ever sees their SCRAM
# verifiers) and runs the demo-data generator. Stops at the first error, naming the file and line.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"

[ $# -ge 1 ] || { echo "usage: $0 CONNINFO [--status | --demo [options]]" >&2; exit 2; }
CONN="$1"; shift
DEMO=0; STATUS=0; CRED=""; SEED=1; CARCASSES=600; BIG=0; WORKSTATION="${ZUNDA_WORKSTATION:-}"; DAY=""
while [ $# -gt 0 ]; do
    case "$1" in
        --demo) DEMO=1 ;;
        --status) STATUS=1 ;;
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
[ "$STATUS" -eq 0 ] || [ "$DEMO" -eq 0 ] || { echo "--status and --demo do not go together" >&2; exit 2; }
for n in "$SEED" "$CARCASSES" "$BIG"; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "numeric option expected, got '$n'" >&2; exit 2; }
done
[ -z "$DAY" ] || [[ "$DAY" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || { echo "--day wants YYYY-MM-DD" >&2; exit 2; }

run_psql() {
    PGOPTIONS="--client-min-messages=warning" psql -X -q -v ON_ERROR_STOP=1 "$CONN" "$@"
}
query() { PGOPTIONS="--client-min-messages=warning" psql -X -q -At -v ON_ERROR_STOP=1 "$CONN" -c "$1"; }
say() { echo "zunda schema: $*"; }
refuse() { echo "sql/install.sh: $*" >&2; echo "sql/install.sh: nothing was changed" >&2; exit 1; }

# The steps this installer knows, in number order: STEP_NUM[i] (decimal), STEP_NAME[i] (file name
# without .sql), STEP_SUM[i] (sha256 of the file).
sha() { sha256sum | cut -c1-64; }
STEP_NUM=(); STEP_NAME=(); STEP_SUM=(); STEP_FILE=()
declare -A KNOWN=()
for f in "$HERE"/migrations/*.sql; do
    [ -e "$f" ] || continue
    b="$(basename "$f" .sql)"
    # The name goes into the version row: digits, letters and '_' only.
    [[ "$b" =~ ^([0-9]{4})_[a-z0-9_]+$ ]] \
        || refuse "upgrade step file $f must be named NNNN_name.sql (lower-case letters, digits, '_')"
    num=$((10#${BASH_REMATCH[1]}))
    [ "$num" -gt 0 ] || refuse "step number 0000 is the baseline's: rename $f"
    [ -z "${KNOWN[$num]:-}" ] || refuse "two upgrade steps numbered ${BASH_REMATCH[1]}: ${KNOWN[$num]} and $b"
    KNOWN[$num]="$b"
    STEP_NUM+=("$num"); STEP_NAME+=("$b"); STEP_SUM+=("$(sha < "$f")"); STEP_FILE+=("$f")
done
[ "${STEP_NUM[0]:-}" = 1 ] || refuse "step 0001 (the version table) is missing from $HERE/migrations"
BASELINE_FILES=("$HERE"/schema/*.sql)
BASELINE_SUM="$(cat "${BASELINE_FILES[@]}" | sha)"

# What the database is: empty, versioned, the baseline without a version table, or something else.
# Objects of the zunda and package schemas, one line each, as baseline-objects.txt lists them.
OBJECTS_SQL="SET search_path = pg_catalog;
SELECT 'schema ' || nspname FROM pg_namespace WHERE nspname ~ '^(zunda|pkg_)'
UNION ALL
SELECT 'relation ' || c.relkind::text || ' ' || n.nspname || '.' || c.relname
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname ~ '^(zunda|pkg_)' AND c.relkind IN ('r', 'p', 'v', 'm', 'S')
UNION ALL
SELECT 'column ' || n.nspname || '.' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod)
  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname ~ '^(zunda|pkg_)' AND c.relkind IN ('r', 'p', 'v', 'm') AND a.attnum > 0 AND NOT a.attisdropped
UNION ALL
SELECT 'routine ' || p.oid::regprocedure::text
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname ~ '^(zunda|pkg_)'"
# Empty: no schema of its own and nothing in public.
STATE="$(query "SELECT CASE
    WHEN to_regclass('zunda.versao_schema') IS NOT NULL THEN 'versioned'
    WHEN NOT EXISTS (SELECT 1 FROM pg_namespace
                      WHERE nspname NOT IN ('public', 'information_schema') AND nspname !~ '^pg_')
     AND NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                      WHERE n.nspname = 'public')
     AND NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                      WHERE n.nspname = 'public') THEN 'empty'
    ELSE 'other' END")" || { echo "sql/install.sh: cannot read the database ($CONN)" >&2; exit 1; }

declare -A APPLIED=()
PENDING=()
CURRENT="none"
case "$STATE" in
    empty) ;;
    other)
        missing="$(comm -23 <(grep -v "^#" "$HERE/baseline-objects.txt" | LC_ALL=C sort -u) \
                            <(query "$OBJECTS_SQL" | LC_ALL=C sort -u))"
        if [ -n "$missing" ]; then
            n="$(wc -l <<< "$missing")"
            refuse "the database is not empty and is not a zunda plant database this installer recognises:" \
                   "$n of the baseline's $(grep -vc '^#' "$HERE/baseline-objects.txt") objects are missing" \
                   "(for example: $(head -n 3 <<< "$missing" | paste -sd ';' | sed 's/;/; /g'))"
        fi
        STATE=baseline ;;
    versioned)
        while IFS='|' read -r num name sum; do
            [ -n "$num" ] || continue
            if [ "$num" = 0 ]; then
                [ "$sum" = "$BASELINE_SUM" ] \
                    || refuse "the database records a baseline other than this installer's (checksum $sum)"
                APPLIED[0]=1; continue
            fi
            [ -n "${KNOWN[$num]:-}" ] \
                || refuse "the database is newer than this installer: it records step $(printf %04d "$num")" \
                          "($name), which this installer does not have. Use the installer of that version."
            [ "${KNOWN[$num]}" = "$name" ] \
                || refuse "step $(printf %04d "$num") is recorded as $name, this installer has ${KNOWN[$num]}"
            for i in "${!STEP_NUM[@]}"; do
                if [ "${STEP_NUM[$i]}" = "$num" ] && [ "${STEP_SUM[$i]}" != "$sum" ]; then
                    refuse "step $name was applied with other contents than $(basename "${STEP_FILE[$i]}") here" \
                           "(checksum $sum, here ${STEP_SUM[$i]})"
                fi
            done
            APPLIED[$num]=1; CURRENT="$name"
        done < <(query "SELECT passo, nome, checksum FROM zunda.versao_schema ORDER BY passo")
        [ -n "${APPLIED[0]:-}" ] || refuse "the version table holds no baseline row (step 0)" ;;
esac
for i in "${!STEP_NUM[@]}"; do
    [ -n "${APPLIED[${STEP_NUM[$i]}]:-}" ] || PENDING+=("$i")
done

if [ "$STATUS" -eq 1 ]; then
    case "$STATE" in
        empty) echo "empty database: an install creates the baseline and ${#PENDING[@]} step(s)" ;;
        baseline) echo "version: baseline of an install without version table (recorded at the next upgrade)" ;;
        versioned) echo "version: $CURRENT" ;;
    esac
    if [ "${#PENDING[@]}" -eq 0 ]; then
        echo "pending: none (current)"
    else
        echo "pending:"
        for i in "${PENDING[@]}"; do echo "  ${STEP_NAME[$i]}"; done
    fi
    exit 0
fi

# A demo goes only into a database without plant data.
if [ "$DEMO" -eq 1 ] && [ "$STATE" != empty ] \
    && [ "$(query "SELECT EXISTS (SELECT 1 FROM zunda_fis.empresa)")" = t ]; then
    refuse "the database already holds plant data (companies): the demo data goes only into a database without any"
fi

upgrade() {
    if [ "$STATE" = empty ]; then
        say "creating the baseline"
        local args=() f
        for f in "${BASELINE_FILES[@]}"; do args+=(-f "$f"); done
        run_psql --single-transaction "${args[@]}" || { echo "install failed in the baseline (line above)" >&2; exit 1; }
    fi
    local i sql
    for i in "${PENDING[@]}"; do
        sql="INSERT INTO zunda.versao_schema (passo, nome, checksum) VALUES (${STEP_NUM[$i]}, '${STEP_NAME[$i]}', '${STEP_SUM[$i]}')"
        # The step that makes the version table records the baseline below it.
        if [ "${STEP_NUM[$i]}" = 1 ]; then
            local how="installed"; [ "$STATE" = empty ] || how="recognised by its objects"
            sql="INSERT INTO zunda.versao_schema (passo, nome, checksum, observacao)
                 VALUES (0, 'baseline', '$BASELINE_SUM', '$how'); $sql"
        fi
        run_psql --single-transaction -f "${STEP_FILE[$i]}" -c "$sql" \
            || { echo "upgrade step ${STEP_NAME[$i]} failed (line above): the database stays at ${CURRENT}," \
                      "nothing of this step was applied" >&2; exit 1; }
        CURRENT="${STEP_NAME[$i]}"
        say "applied ${STEP_NAME[$i]}"
    done
    if [ "${#PENDING[@]}" -eq 0 ]; then say "current ($CURRENT), nothing to do"; fi
}
[ "$DEMO" -eq 1 ] || { upgrade; exit 0; }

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
upgrade
run_psql \
    -v seed="$SEED" -v carcasses="$CARCASSES" -v big_chamber="$BIG" -v workstation="$WORKSTATION" \
    -v day="${DAY:-}" -f "$VARS" -f "$HERE/demo/demo.sql" || { echo "demo data failed (line above)" >&2; exit 1; }
