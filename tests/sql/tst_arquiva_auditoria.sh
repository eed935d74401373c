#!/usr/bin/env bash
# The archive of the trail of changes (sql/arquiva-auditoria.sh): entries older than N days leave the
# database into a file in one step; the file restores them exactly; an operator's login archives nothing
# and leaves no file; an existing file is never overwritten.
# Needs ZUNDA_TEST_ADMIN_CONNINFO, ZUNDA_TEST_TEMPLATE and ZUNDA_TEST_CREDENTIALS (set by scripts/test).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_TEMPLATE:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_CREDENTIALS:?not set: run the tests with scripts/test}"
DB="zt_arquiva_$$_${RANDOM}"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
admin -c "CREATE DATABASE \"$DB\" TEMPLATE \"$ZUNDA_TEST_TEMPLATE\"" >/dev/null
WORK="$(mktemp -d)"
trap 'admin -c "DROP DATABASE IF EXISTS \"$DB\" WITH (FORCE)" >/dev/null; rm -rf "$WORK"' EXIT
CONN="$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB"
psql -X -q -v ON_ERROR_STOP=1 "$CONN" -c "CALL zunda.aplica_privilegios_banco()"
fail() { echo "FAIL: $*" >&2; exit 1; }
q() { psql -X -q -At -v ON_ERROR_STOP=1 "$CONN" -c "$1"; }

cred() { grep -E "^$1=" "$ZUNDA_TEST_CREDENTIALS" | head -n 1 | cut -d= -f2-; }
printf '*:*:*:OPERADOR:%s\n' "$(cred ZUNDA_OPERADOR_PASSWORD)" > "$WORK/pass"
chmod 600 "$WORK/pass"
HOST="$(printf '%s\n' $ZUNDA_TEST_ADMIN_CONNINFO | sed -n 's/^host=//p')"
OPERADOR="host=$HOST dbname=$DB user=OPERADOR"
export PGPASSFILE="$WORK/pass"

# A shift's worth of readings by the operator, a third of them dated 40 days back by the administrator.
dia="$(q "SELECT max(data_abate) FROM zunda_pec.registro_abate WHERE id_linha_producao = 1")"
q "CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '$dia')" >/dev/null
hist="$(q "SELECT min(id_historico_abertura_camara) FROM zunda_pec.historico_abertura_camara WHERE id_linha_producao = 1")"
q "CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item($hist)" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 "$OPERADOR" -c "SELECT set_config('zunda.estacao', 'EST-ARQUIVO', false)" \
    -c "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.5 + (id_registro_abate % 10) * 0.1
         WHERE id_historico_abertura_camara = $hist" \
    -c "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = valor_ph + 0.05
         WHERE id_historico_abertura_camara = $hist" >/dev/null
q "UPDATE zunda_aud.alteracao SET momento = momento - interval '40 days' WHERE id_alteracao % 3 = 0"
total="$(q "SELECT count(*) FROM zunda_aud.alteracao")"
velhas="$(q "SELECT count(*) FROM zunda_aud.alteracao WHERE momento < now() - interval '30 days'")"
[ "$velhas" -gt 10 ] && [ "$total" -gt "$velhas" ] || fail "set-up: $velhas old entries of $total"
todas() { q "COPY (SELECT * FROM zunda_aud.alteracao ORDER BY id_alteracao) TO STDOUT"; }
todas > "$WORK/antes"

# An operator's login archives nothing and leaves no file.
if "$ROOT/sql/arquiva-auditoria.sh" "$OPERADOR" 30 "$WORK/operador.sql" > "$WORK/saida" 2>&1; then
    fail "an operator archived: $(cat "$WORK/saida")"
fi
[ ! -e "$WORK/operador.sql" ] || fail "a refused archive left its file"
[ -z "$(ls -A "$WORK" | grep -v -e '^pass$' -e '^antes$' -e '^saida$')" ] || fail "a refused archive left files: $(ls -A "$WORK")"
[ "$(q "SELECT count(*) FROM zunda_aud.alteracao")" = "$total" ] || fail "a refused archive deleted entries"

# The administrator's archive: the old entries in the file, no longer in the database, the rest kept.
"$ROOT/sql/arquiva-auditoria.sh" "$CONN" 30 "$WORK/trilha.sql" > "$WORK/saida" || fail "archive: $(cat "$WORK/saida")"
[ "$(q "SELECT count(*) FROM zunda_aud.alteracao WHERE momento < now() - interval '30 days'")" = 0 ] \
    || fail "old entries still in the database"
[ "$(q "SELECT count(*) FROM zunda_aud.alteracao")" = "$((total - velhas))" ] || fail "recent entries were deleted"
linhas="$(awk '/^COPY /{d=1; next} /^\\\.$/{d=0} d' "$WORK/trilha.sql" | wc -l)"
[ "$linhas" = "$velhas" ] || fail "the file holds $linhas entries, not the $velhas old ones"
grep -q $'\tEST-ARQUIVO\t' "$WORK/trilha.sql" || fail "the operator's readings are not in the file"
[ "$(stat -c %a "$WORK/trilha.sql")" = 600 ] || fail "the file is readable by others"

# An existing file is never overwritten.
cp "$WORK/trilha.sql" "$WORK/copia.sql"
if "$ROOT/sql/arquiva-auditoria.sh" "$CONN" 0 "$WORK/trilha.sql" > "$WORK/saida" 2>&1; then fail "file overwritten"; fi
cmp -s "$WORK/trilha.sql" "$WORK/copia.sql" || fail "the existing file changed"
[ "$(q "SELECT count(*) FROM zunda_aud.alteracao")" = "$((total - velhas))" ] || fail "a refused archive deleted entries"

# The file restores the entries exactly.
psql -X -q -v ON_ERROR_STOP=1 --single-transaction -f "$WORK/trilha.sql" "$CONN" > /dev/null || fail "restore"
todas > "$WORK/depois"
cmp -s "$WORK/antes" "$WORK/depois" || fail "restored entries differ: $(diff "$WORK/antes" "$WORK/depois" | head -n 5)"
echo "ok: $velhas of $total entries archived and restored"
