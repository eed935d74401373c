#!/usr/bin/env bash
# Runs one SQL test file against a fresh copy of the test template:
#   run_sql_test.sh FILE.sql
# The file's assertions are DO blocks that raise an exception with a clear text when a result is wrong;
# psql stops at the first error and the test fails. Needs ZUNDA_TEST_ADMIN_CONNINFO and
# ZUNDA_TEST_TEMPLATE (set by scripts/test).
set -euo pipefail
FILE="${1:?usage: run_sql_test.sh FILE.sql}"
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_TEMPLATE:?not set: run the tests with scripts/test}"
DB="zt_$(basename "$FILE" .sql | tr -c 'a-zA-Z0-9_\n' '_')_$$_${RANDOM}"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
admin -c "CREATE DATABASE \"$DB\" TEMPLATE \"$ZUNDA_TEST_TEMPLATE\"" >/dev/null
trap 'admin -c "DROP DATABASE IF EXISTS \"$DB\" WITH (FORCE)" >/dev/null' EXIT
PGOPTIONS="--client-min-messages=warning" psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" -f "$FILE"
echo "ok: $(basename "$FILE")"
