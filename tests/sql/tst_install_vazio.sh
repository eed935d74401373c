#!/usr/bin/env bash
# sql/install.sh loads the schema into an empty database without demo data, and a second load of the
# demo into another database gives the same data for the same seed.
set -euo pipefail
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DB1="zt_install_$$_1"; DB2="zt_install_$$_2"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
# The operators are roles of the whole cluster: reuse their passwords so other tests keep logging in.
: "${ZUNDA_TEST_CREDENTIALS:?not set: run the tests with scripts/test}"
CRED="$(mktemp)"; cp "$ZUNDA_TEST_CREDENTIALS" "$CRED"
cleanup() { admin -c "DROP DATABASE IF EXISTS $DB1 WITH (FORCE)" -c "DROP DATABASE IF EXISTS $DB2 WITH (FORCE)" >/dev/null; rm -f "$CRED"; }
trap cleanup EXIT
admin -c "CREATE DATABASE $DB1" -c "CREATE DATABASE $DB2" >/dev/null

"$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB1"
n=$(psql -X -At "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB1" -c \
    "SELECT (SELECT count(*) FROM zunda_pec.registro_abate) || ' ' ||
            (SELECT count(*) FROM pg_tables WHERE schemaname LIKE 'zunda%') || ' ' ||
            (SELECT count(*) FROM zunda.config_zunda)")
set -- $n
[ "$1" = 0 ] || { echo "schema-only install has slaughter records: $1" >&2; exit 1; }
[ "$2" -ge 60 ] || { echo "expected the plant tables, found $2" >&2; exit 1; }
[ "$3" = 1 ] || { echo "config_zunda must hold its single row" >&2; exit 1; }

# The demo on top of it, then a second database with the same seed: identical slaughter data.
"$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB2" --demo --credentials "$CRED" --seed 7 \
    --carcasses 120 --big-chamber 31 --workstation TESTE --day 2024-03-05
admin -c "DROP DATABASE $DB1" -c "CREATE DATABASE $DB1" >/dev/null
"$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB1" --demo --credentials "$CRED" --seed 7 \
    --carcasses 120 --big-chamber 31 --workstation TESTE --day 2024-03-05
dump() {
    psql -X -At "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$1" -c \
        "SELECT md5(string_agg(r::text, '|' ORDER BY id_registro_abate)) FROM zunda_pec.registro_abate r"
}
[ "$(dump "$DB1")" = "$(dump "$DB2")" ] || { echo "same seed gave different slaughter data" >&2; exit 1; }
halves=$(psql -X -At "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB2" -c \
    "SELECT (SELECT count(*) FROM zunda_pec.registro_abate r JOIN zunda_mat.endereco_almoxarifado e
               ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado WHERE e.id_camara = 9)
          + (SELECT count(*) FROM zunda_pec.registro_abate r JOIN zunda_mat.endereco_almoxarifado e
               ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado_b WHERE e.id_camara = 9)")
[ "$halves" = 31 ] || { echo "big chamber holds $halves half carcasses, expected 31" >&2; exit 1; }
[ "$(psql -X -At "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB2" -c "SELECT min(data_abate) FROM zunda_pec.registro_abate")" = 2024-03-05 ] \
    || { echo "--day not used" >&2; exit 1; }
echo ok
