#!/usr/bin/env bash
# The schema's version as sql/install.sh keeps it: a new install records the baseline and every step;
# a baseline install lists exactly the objects by which an install without version table is recognised;
# and what the installer must refuse (a newer database, a step recorded with other contents, a database
# that is not ours, two steps with one number, demo data into a database with plant data) is refused
# with its message and nothing changed.
set -euo pipefail
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DB="zt_versoes_$$"; OUTRO="zt_versoes_outro_$$"; BASE="zt_versoes_base_$$"; RESTO="zt_versoes_resto_$$"
WORK="$(mktemp -d)"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
cleanup() {
    admin -c "DROP DATABASE IF EXISTS $DB WITH (FORCE)" -c "DROP DATABASE IF EXISTS $OUTRO WITH (FORCE)" \
          -c "DROP DATABASE IF EXISTS $BASE WITH (FORCE)" -c "DROP DATABASE IF EXISTS $RESTO WITH (FORCE)" \
          >/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
admin -c "CREATE DATABASE $DB" -c "CREATE DATABASE $OUTRO" -c "CREATE DATABASE $BASE" >/dev/null
q() { psql -X -q -At -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$1" -c "$2"; }
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }
passos="$(ls "$ROOT"/sql/migrations/[0-9][0-9][0-9][0-9]_*.sql | wc -l)"

# Empty: --status says so and changes nothing; the install records the baseline and every step.
st="$("$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" --status)"
[[ "$st" == "empty database"*"0001_versao_schema"* ]] || fail "--status of an empty database: $st"
[ "$(q "$DB" "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'zunda%'")" = 0 ] || fail "--status changed the database"
"$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" >/dev/null
[ "$(q "$DB" "SELECT count(*) FILTER (WHERE passo > 0) || ' ' || min(passo) || ' ' ||
              min(observacao) FILTER (WHERE passo = 0) FROM zunda.versao_schema")" = "$passos 0 installed" ] \
    || fail "a new install records: $(q "$DB" "SELECT string_agg(passo || ':' || nome, ' ') FROM zunda.versao_schema")"
[ "$(q "$DB" "SELECT checksum FROM zunda.versao_schema WHERE passo = 1")" \
    = "$(sha256sum < "$ROOT/sql/migrations/0001_versao_schema.sql" | cut -c1-64)" ] || fail "checksum of step 0001"
st="$("$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" --status)"
[[ "$st" == *"pending: none"* ]] || fail "--status of a current database: $st"

# Backed up with pg_dump and restored into a new database as the README says: the same version, current.
admin -c "CREATE DATABASE $RESTO" >/dev/null
pg_dump -Fc -f "$WORK/copia.dump" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB"
pg_restore --exit-on-error -d "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$RESTO" "$WORK/copia.dump"
q "$RESTO" "CALL zunda.aplica_privilegios_banco()" >/dev/null
st="$("$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$RESTO" --status)"
[[ "$st" == *"pending: none"* ]] || fail "--status of a restored database: $st"
[ "$(q "$RESTO" "SELECT string_agg(passo || nome || checksum, ',' ORDER BY passo) FROM zunda.versao_schema")" \
    = "$(q "$DB" "SELECT string_agg(passo || nome || checksum, ',' ORDER BY passo) FROM zunda.versao_schema")" ] \
    || fail "the restored database records another version"
admin -c "DROP DATABASE $RESTO" >/dev/null

# The baseline alone lists exactly the objects the installer recognises it by.
for f in "$ROOT"/sql/schema/*.sql; do
    PGOPTIONS="--client-min-messages=warning" psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$BASE" -f "$f"
done
objetos="$(sed -n '/^OBJECTS_SQL="/,/pronamespace WHERE/p' "$ROOT/sql/install.sh" | sed '1s/^OBJECTS_SQL="//; $s/"$//')"
diff <(grep -v '^#' "$ROOT/sql/baseline-objects.txt" | LC_ALL=C sort -u) <(q "$BASE" "$objetos" | LC_ALL=C sort -u) \
    > "$WORK/diff" || fail "the baseline's objects differ from sql/baseline-objects.txt: $(head -n 20 "$WORK/diff")"
# One baseline object missing: not recognised.
q "$BASE" "ALTER TABLE zunda_pec.historico_abertura_camara_item DROP COLUMN justificativa" >/dev/null

# Refusals: message, exit status and no change (the version rows and the objects as they were).
estado() {
    q "$1" "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             WHERE n.nspname ~ '^(zunda|pkg_|public)'"
    if [ "$(q "$1" "SELECT to_regclass('zunda.versao_schema') IS NOT NULL")" = t ]; then
        q "$1" "SELECT string_agg(passo || nome || checksum, ',' ORDER BY passo) FROM zunda.versao_schema"
    fi
}
recusa() {   # recusa NAME DB EXPECTED-TEXT INSTALLER [OPTIONS]
    local nome="$1" db="$2" esperado="$3" instalador="$4"; shift 4
    local antes out rc
    antes="$(estado "$db")"
    out="$("$instalador" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$db" "$@" 2>&1)" && rc=0 || rc=$?
    [ "$rc" -ne 0 ] || { fail "$nome: accepted"; return; }
    [[ "$out" == *"$esperado"* ]] || fail "$nome: expected '$esperado', got: $out"
    [[ "$out" == *"nothing was changed"* ]] || fail "$nome: does not say that nothing changed: $out"
    [ "$(estado "$db")" = "$antes" ] || fail "$nome: the database changed"
}
q "$OUTRO" "CREATE TABLE public.estoque (x integer)" >/dev/null
recusa "a database of another application" "$OUTRO" "not a zunda plant database" "$ROOT/sql/install.sh"
recusa "a baseline with a column missing" "$BASE" "1 of the baseline's" "$ROOT/sql/install.sh"
q "$DB" "INSERT INTO zunda_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'X')" >/dev/null
recusa "demo data into a database with plant data" "$DB" "already holds plant data" "$ROOT/sql/install.sh" --demo \
    --credentials "$WORK/cred"

# A copy of sql/ with one step more: the database it upgrades is newer than this installer.
cp -r "$ROOT/sql" "$WORK/novo"
echo "CREATE TABLE zunda.passo_novo (x integer);" > "$WORK/novo/migrations/0098_passo_novo.sql"
"$WORK/novo/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" >/dev/null
recusa "a newer database" "$DB" "newer than this installer: it records step 0098 (0098_passo_novo)" "$ROOT/sql/install.sh"
st="$("$ROOT/sql/install.sh" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" --status 2>&1)" && fail "--status of a newer database succeeded"
[[ "$st" == *"newer than this installer"* ]] || fail "--status of a newer database: $st"
# The same step with other contents than it was applied with.
echo "CREATE TABLE zunda.passo_novo (x integer, y integer);" > "$WORK/novo/migrations/0098_passo_novo.sql"
recusa "a step changed after it was applied" "$DB" "0098_passo_novo was applied with other contents" "$WORK/novo/install.sh"
# Two steps with one number.
echo "SELECT 1;" > "$WORK/novo/migrations/0098_outro.sql"
recusa "two steps numbered alike" "$DB" "two upgrade steps numbered 0098" "$WORK/novo/install.sh"

[ "$fails" -eq 0 ] || { echo "$fails version checks failed" >&2; exit 1; }
echo ok
