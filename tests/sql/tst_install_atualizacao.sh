#!/usr/bin/env bash
# A plant database upgraded in place by sql/install.sh:
#   - the schema and demo of an older install (its sql/ taken from this repository's history at commit
#     392ece8, from before the version table), a day's work on it by the operators' own logins, and a
#     login role made the way that install made operators;
#   - the upgrade: every row of every table is still there with the same values, the schema is the one a
#     new install gives, and the old role has exactly the rights of an operator of a new install;
#   - a second run changes nothing;
#   - a step that fails halfway leaves the version and the data as they were, with nothing of that step.
# Needs ZUNDA_TEST_ADMIN_CONNINFO, ZUNDA_TEST_TEMPLATE and ZUNDA_TEST_CREDENTIALS (set by scripts/test).
set -euo pipefail
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_TEMPLATE:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_CREDENTIALS:?not set: run the tests with scripts/test}"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
source "$ROOT/scripts/lib.sh"
OLD_COMMIT=392ece8
DB="zt_atualizacao_$$"; NOVO="zt_atualizacao_novo_$$"; ANTIGO="ANTIGO_$$"
WORK="$(mktemp -d)"; chmod 700 "$WORK"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
cleanup() {
    admin -c "DROP DATABASE IF EXISTS $DB WITH (FORCE)" -c "DROP DATABASE IF EXISTS $NOVO WITH (FORCE)" \
          -c "DROP ROLE IF EXISTS \"$ANTIGO\"" >/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
CONN="$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB"
q() { psql -X -q -At -v ON_ERROR_STOP=1 "$CONN" -c "$1"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The older installer, from git history (a clone without that commit fails here, it never skips).
sql_of_commit "$OLD_COMMIT" "$WORK/old"
[ ! -e "$WORK/old/sql/migrations/0001_versao_schema.sql" ] || fail "the sql/ of $OLD_COMMIT already has a version table"

# The operators are roles of the whole cluster: reuse their passwords so other tests keep logging in.
CRED="$WORK/credentials"; install -m 600 "$ZUNDA_TEST_CREDENTIALS" "$CRED"
admin -c "CREATE DATABASE $DB" >/dev/null
"$WORK/old/sql/install.sh" "$CONN" --demo --credentials "$CRED" --carcasses 40 --workstation TESTE \
    --day 2024-03-05 >/dev/null || fail "the installer of $OLD_COMMIT failed"
[ "$(q "SELECT to_regclass('zunda.versao_schema') IS NULL")" = t ] || fail "the old install has a version table"

# An operator login made as that install made its operators (a login role in zunda_user).
admin -c "CREATE ROLE \"$ANTIGO\" LOGIN" -c "GRANT zunda_user TO \"$ANTIGO\"" >/dev/null

# A day's work by the operators' own logins.
cred() { grep -E "^$1=" "$ZUNDA_TEST_CREDENTIALS" | head -n 1 | cut -d= -f2-; }
printf '*:*:*:%s:%s\n' OPERADOR "$(cred ZUNDA_OPERADOR_PASSWORD)" SUPERVISOR "$(cred ZUNDA_SUPERVISOR_PASSWORD)" \
    > "$WORK/pass"
chmod 600 "$WORK/pass"
HOST="$(printf '%s\n' $ZUNDA_TEST_ADMIN_CONNINFO | sed -n 's/^host=//p')"
uri() { echo "postgresql:///$DB?host=$HOST&user=$1"; }
PGPASSFILE="$WORK/pass" PGOPTIONS="--client-min-messages=warning" psql -X -q -o /dev/null -v ON_ERROR_STOP=1 \
    -v operador="$(uri OPERADOR)" -v supervisor="$(uri SUPERVISOR)" -v dia=2024-03-05 \
    "$CONN" -f "$HERE/atualizacao_trabalho.sql" || fail "the work on the old database failed"
[ "$(q "SELECT count(*) FILTER (WHERE valor_ph IS NOT NULL) || ' ' || count(*) FILTER (WHERE tipo_pesagem = 'B'
                 AND peso_liquido > 0) || ' ' || count(*) FILTER (WHERE tipo_pesagem = 'M')
          FROM zunda_pec.historico_abertura_camara_item")" = "12 1 1" ] || fail "the work did not leave its rows"

# Every row of every table of the plant's schemas (and every sequence), in a stable order, by the tables
# and columns of the database before the upgrade.
tabelas() {
    q "SELECT n.nspname || '.' || c.relname || ' ' || c.relkind::text || ' ' ||
              COALESCE((SELECT string_agg(quote_ident(a.attname), ',' ORDER BY a.attnum) FROM pg_attribute a
                         WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped), '-')
         FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE (n.nspname ~ '^(zunda|pkg_)' OR n.nspname = 'public') AND c.relkind IN ('r', 'p', 'S')
        ORDER BY 1"
}
despejo() {   # despejo TABLES-FILE OUT-FILE (one session for all tables)
    local nome tipo colunas
    while read -r nome tipo colunas; do
        echo "\\echo == $nome"
        if [ "$tipo" = S ]; then
            echo "COPY (SELECT last_value, is_called FROM $nome) TO STDOUT;"
        else
            echo "COPY (SELECT $colunas FROM $nome ORDER BY ($colunas)::text COLLATE \"C\") TO STDOUT;"
        fi
    done < "$1" | psql -X -q -At -v ON_ERROR_STOP=1 "$CONN" > "$2"
}
esquema() {
    pg_dump --schema-only --no-comments "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$1" | grep -v -e '^--' -e '^$' -e '^\\restrict ' -e '^\\unrestrict '
}
tabelas > "$WORK/tabelas.antes"
[ "$(wc -l < "$WORK/tabelas.antes")" -ge 60 ] || fail "expected the plant tables, found $(wc -l < "$WORK/tabelas.antes")"
despejo "$WORK/tabelas.antes" "$WORK/dados.antes"

"$ROOT/sql/install.sh" "$CONN" --status > "$WORK/status" || fail "--status on the old database failed"
grep -q 'install without version table' "$WORK/status" || fail "--status: $(cat "$WORK/status")"
grep -q '0001_versao_schema' "$WORK/status" || fail "--status lists no pending step: $(cat "$WORK/status")"

# The upgrade.
"$ROOT/sql/install.sh" "$CONN" > "$WORK/saida" || fail "the upgrade failed: $(cat "$WORK/saida")"
despejo "$WORK/tabelas.antes" "$WORK/dados.depois"
# What the steps change on purpose, and nothing else: a box-number format stored as a database TO_CHAR
# format (FM9999) becomes the display format that prints the same digits (the label generator's formats).
sed -E '/^== zunda_pcp\.parametro_numero_etiqueta$/,/^== /{/^== /!{/\tFM[^\t]*$/{h;s/^.*\tFM//;y/9GD/#,./;x;s/\tFM[^\t]*$/\t/;G;s/\n//}}}' \
    "$WORK/dados.antes" > "$WORK/dados.esperados"
diff -u "$WORK/dados.esperados" "$WORK/dados.depois" > "$WORK/diff" || fail "rows changed by the upgrade: $(head -n 40 "$WORK/diff")"
passos="$(ls "$ROOT"/sql/migrations/[0-9][0-9][0-9][0-9]_*.sql | wc -l)"
[ "$(q "SELECT count(*) FROM zunda.versao_schema WHERE passo > 0")" = "$passos" ] || fail "not every step recorded"
[ "$(q "SELECT observacao FROM zunda.versao_schema WHERE passo = 0")" = "recognised by its objects" ] \
    || fail "baseline not recorded as recognised"
grep -q 'pending: none' <("$ROOT/sql/install.sh" "$CONN" --status) || fail "--status after the upgrade is not current"

# The schema is the one a new install gives.
admin -c "CREATE DATABASE $NOVO TEMPLATE $ZUNDA_TEST_TEMPLATE" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$NOVO" -c "CALL zunda.aplica_privilegios_banco()"
esquema "$DB" > "$WORK/esquema.atualizado"; esquema "$NOVO" > "$WORK/esquema.novo"
diff -u "$WORK/esquema.novo" "$WORK/esquema.atualizado" > "$WORK/diff" \
    || fail "the upgraded schema differs from a new install's: $(head -n 40 "$WORK/diff")"

# Rights of a login: every privilege it holds on the plant's objects and the database, its attributes,
# the roles it is in and the settings it gets. The role made by the old install (and the old install's
# operator) must hold exactly what an operator of a new install holds.
direitos() {   # direitos DB ROLE
    psql -X -q -At -v ON_ERROR_STOP=1 -v r="$2" "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$1" -f "$HERE/atualizacao_direitos.sql"
}
direitos "$NOVO" OPERADOR > "$WORK/direitos.novo"
[ "$(grep -c '^column ' "$WORK/direitos.novo")" -ge 100 ] || fail "rights list of a new operator too short"
for papel in "$ANTIGO" OPERADOR; do
    direitos "$DB" "$papel" > "$WORK/direitos.$papel"
    diff -u "$WORK/direitos.novo" "$WORK/direitos.$papel" > "$WORK/diff" \
        || fail "the rights of $papel after the upgrade differ from a new install's operator: $(head -n 40 "$WORK/diff")"
done

# A second run changes nothing: not the schema, not a row (the version rows included).
tabelas > "$WORK/tabelas.atual"
despejo "$WORK/tabelas.atual" "$WORK/dados.atual"; esquema "$DB" > "$WORK/esquema.atual"
"$ROOT/sql/install.sh" "$CONN" > "$WORK/saida" || fail "the second run failed: $(cat "$WORK/saida")"
grep -q 'nothing to do' "$WORK/saida" || fail "the second run says: $(cat "$WORK/saida")"
despejo "$WORK/tabelas.atual" "$WORK/dados.segunda"; esquema "$DB" > "$WORK/esquema.segunda"
cmp -s "$WORK/dados.atual" "$WORK/dados.segunda" || fail "the second run changed rows"
cmp -s "$WORK/esquema.atual" "$WORK/esquema.segunda" || fail "the second run changed the schema"

# A step that fails halfway (after a new table, a changed row and a new column): the run stops with its
# name, the version stays, and nothing of the step is left.
cp -r "$ROOT/sql" "$WORK/novo"
cat > "$WORK/novo/migrations/0099_falha_no_meio.sql" <<'SQL'
CREATE TABLE zunda.passo_pela_metade (x integer);
UPDATE zunda_fis.empresa SET razao_social = 'ALTERADA PELA METADE';
ALTER TABLE zunda_pec.registro_abate ADD COLUMN pela_metade integer DEFAULT 1;
SELECT 1 / 0;
SQL
if "$WORK/novo/install.sh" "$CONN" > "$WORK/saida" 2>&1; then fail "a failing step reported success"; fi
grep -q '0099_falha_no_meio failed' "$WORK/saida" || fail "the failure does not name the step: $(cat "$WORK/saida")"
despejo "$WORK/tabelas.atual" "$WORK/dados.falha"; esquema "$DB" > "$WORK/esquema.falha"
cmp -s "$WORK/dados.atual" "$WORK/dados.falha" || fail "the failed step changed rows or the version"
cmp -s "$WORK/esquema.atual" "$WORK/esquema.falha" || fail "the failed step left schema changes"
grep -q '0099_falha_no_meio' <("$WORK/novo/install.sh" "$CONN" --status) || fail "the failed step is not pending"
echo ok
