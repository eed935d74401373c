#!/usr/bin/env bash
# sql/install.sh reads the credentials file as data: a stored value that is not a generated password, a
# file or folder other accounts can write, or an odd workstation name stops the install with a clear
# text before the database is touched, and nothing in the file is ever run. A good file installs, and
# the server stores only SCRAM verifiers.
set -euo pipefail
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_CREDENTIALS:?not set: run the tests with scripts/test}"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DB="zt_credenciais_$$"
WORK="$(mktemp -d)"; chmod 700 "$WORK"
MARK="$WORK/executado"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
cleanup() { admin -c "DROP DATABASE IF EXISTS $DB WITH (FORCE)" >/dev/null; chmod -R u+w "$WORK"; rm -rf "$WORK"; }
trap cleanup EXIT
admin -c "CREATE DATABASE $DB" >/dev/null
tables() { psql -X -At "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" -c "SELECT count(*) FROM pg_tables WHERE schemaname LIKE 'zunda%'"; }

# The operators are roles of the whole cluster: every good password is the test run's own.
good() { grep -E '^ZUNDA_[A-Z]+_PASSWORD=' "$ZUNDA_TEST_CREDENTIALS"; }

fails=0
# case name | expected text | how to make the file (run in $WORK/c, the file is $WORK/c/credentials) | options
check() {
    local name="$1" expected="$2" setup="$3"; shift 3
    rm -rf "$WORK/c"; mkdir -m 700 "$WORK/c"
    (cd "$WORK/c" && eval "$setup")
    local out rc
    out="$("$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" --demo --credentials "$WORK/c/credentials" \
        --carcasses 12 "$@" 2>&1)" && rc=0 || rc=$?
    if [ "$rc" -eq 0 ]; then echo "FAIL $name: accepted" >&2; fails=$((fails + 1)); return; fi
    [[ "$out" == *"$expected"* ]] || { echo "FAIL $name: expected '$expected', got: $out" >&2; fails=$((fails + 1)); }
    [ ! -e "$MARK" ] || { echo "FAIL $name: a command from the file ran" >&2; fails=$((fails + 1)); rm -f "$MARK"; }
    [ "$(tables)" = 0 ] || { echo "FAIL $name: the database was touched" >&2; fails=$((fails + 1)); }
}

check "psql meta-command in a password" "ZUNDA_OPERADOR_PASSWORD is not a generated password" \
    "printf '%s\n' \"ZUNDA_OPERADOR_PASSWORD=x'\\\\! touch $MARK\" > credentials; chmod 600 credentials"
check "quote closing the value" "ZUNDA_SUPERVISOR_PASSWORD is not a generated password" \
    "printf '%s\n' \"ZUNDA_SUPERVISOR_PASSWORD=abcdefghijkl';\\\\! touch $MARK\" > credentials; chmod 600 credentials"
check "shell substitution in a password" "ZUNDA_INSPETOR_PASSWORD is not a generated password" \
    "printf '%s\n' 'ZUNDA_INSPETOR_PASSWORD=\$(touch $MARK)abcdefghijkl' > credentials; chmod 600 credentials"
check "password too short" "ZUNDA_OPERADOR_PASSWORD is not a generated password" \
    "echo ZUNDA_OPERADOR_PASSWORD=abc > credentials; chmod 600 credentials"
check "file writable by others" "writable by other accounts" \
    "echo ZUNDA_OPERADOR_PASSWORD=abcdefghijkl > credentials; chmod 666 credentials"
check "file is a symbolic link" "not a plain file" "ln -s /etc/hostname credentials"
check "folder writable by others" "in a folder other accounts can write" \
    "echo ZUNDA_OPERADOR_PASSWORD=abcdefghijkl > credentials; chmod 600 credentials; chmod 777 ."
if [ "$(id -u)" -eq 0 ]; then
    check "file of another account" "belongs to another account" \
        "echo ZUNDA_OPERADOR_PASSWORD=abcdefghijkl > credentials; chmod 600 credentials; chown nobody credentials"
    check "folder of another account" "in a folder of another account" \
        "chown nobody ."
fi
check "workstation name with a quote" "workstation name" "good > credentials; chmod 600 credentials" \
    --workstation "X'; \\! touch $MARK"

# A good file: the install goes through with the stored passwords, the server holds verifiers only.
rm -rf "$WORK/c"; mkdir -m 700 "$WORK/c"; good > "$WORK/c/credentials"; chmod 600 "$WORK/c/credentials"
"$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" --demo --credentials "$WORK/c/credentials" \
    --carcasses 12 --workstation TESTE >/dev/null
pw="$(grep '^ZUNDA_OPERADOR_PASSWORD=' "$ZUNDA_TEST_CREDENTIALS" | cut -d= -f2-)"
[ "$(grep '^ZUNDA_OPERADOR_PASSWORD=' "$WORK/c/credentials" | cut -d= -f2-)" = "$pw" ] \
    || { echo "FAIL good file: stored password not kept" >&2; fails=$((fails + 1)); }
verifiers="$(psql -X -At "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" -c \
    "SELECT count(*) FROM pg_authid WHERE rolname IN ('OPERADOR','SUPERVISOR','INSPETOR') AND rolpassword LIKE 'SCRAM-SHA-256\$4096:%'")"
[ "$verifiers" = 3 ] || { echo "FAIL good file: $verifiers SCRAM verifiers" >&2; fails=$((fails + 1)); }
host="$(printf '%s\n' $ZUNDA_TEST_ADMIN_CONNINFO | sed -n 's/^host=//p')"
[ "$(PGPASSWORD="$pw" psql -X -At "host=$host dbname=$DB user=OPERADOR" -c 'SELECT current_user')" = OPERADOR ] \
    || { echo "FAIL good file: the operator cannot log in with the stored password" >&2; fails=$((fails + 1)); }

[ "$fails" -eq 0 ] || { echo "$fails credential checks failed" >&2; exit 1; }
echo ok
