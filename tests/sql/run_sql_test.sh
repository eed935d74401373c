#!/usr/bin/env bash
# Runs one SQL test file against a fresh copy of the test template:
#   run_sql_test.sh FILE.sql
# The file's assertions are DO blocks that raise an exception with a clear text when a result is wrong;
# psql stops at the first error and the test fails. It starts as the administrator; the psql variables
# operador, supervisor, inspetor and admin are conninfos of the demo operators' real logins and of the
# administrator (\connect :operador), with the passwords in a private password file.
# Needs ZUNDA_TEST_ADMIN_CONNINFO, ZUNDA_TEST_TEMPLATE and ZUNDA_TEST_CREDENTIALS (set by scripts/test).
set -euo pipefail
FILE="${1:?usage: run_sql_test.sh FILE.sql}"
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_TEMPLATE:?not set: run the tests with scripts/test}"
DB="zt_$(basename "$FILE" .sql | tr -c 'a-zA-Z0-9_\n' '_')_$$_${RANDOM}"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
admin -c "CREATE DATABASE \"$DB\" TEMPLATE \"$ZUNDA_TEST_TEMPLATE\"" >/dev/null
PASSFILE="$(mktemp)"
trap 'admin -c "DROP DATABASE IF EXISTS \"$DB\" WITH (FORCE)" >/dev/null; rm -f "$PASSFILE"' EXIT
psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" -c "CALL zunda.aplica_privilegios_banco()"
cred() { grep -E "^$1=" "${ZUNDA_TEST_CREDENTIALS:?not set: run the tests with scripts/test}" | head -n 1 | cut -d= -f2-; }
# psql takes a conninfo URI as one word: postgresql:///DB?host=SOCKETDIR&user=NAME.
HOST="$(printf '%s\n' $ZUNDA_TEST_ADMIN_CONNINFO | sed -n 's/^host=//p')"
uri() { echo "postgresql:///$DB?host=$HOST&user=$1"; }
VARS=(-v admin="$(uri zunda_admin)")
for op in OPERADOR SUPERVISOR INSPETOR; do
    printf '*:*:*:%s:%s\n' "$op" "$(cred "ZUNDA_${op}_PASSWORD")" >> "$PASSFILE"
    VARS+=(-v "${op,,}=$(uri "$op")")
done
PGPASSFILE="$PASSFILE" PGOPTIONS="--client-min-messages=warning" \
    psql -X -q -v ON_ERROR_STOP=1 "${VARS[@]}" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" -f "$FILE"
echo "ok: $(basename "$FILE")"
