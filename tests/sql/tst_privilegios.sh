#!/usr/bin/env bash
# The privilege matrix: every line of privilegios.tsv runs as a real operator login on a fresh copy of
# the template (set up by privilegios.sql), in a transaction that is rolled back, and must succeed
# ("ok") or fail with an error text containing the given words ("recusa:<words>").
#   line: user <TAB> expectation <TAB> what it is <TAB> statements (psql variables of the set-up allowed)
# Needs ZUNDA_TEST_ADMIN_CONNINFO, ZUNDA_TEST_TEMPLATE and ZUNDA_TEST_CREDENTIALS (set by scripts/test).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
: "${ZUNDA_TEST_ADMIN_CONNINFO:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_TEMPLATE:?not set: run the tests with scripts/test}"
: "${ZUNDA_TEST_CREDENTIALS:?not set: run the tests with scripts/test}"
DB="zt_privilegios_$$_${RANDOM}"
admin() { psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=postgres" "$@"; }
admin -c "CREATE DATABASE \"$DB\" TEMPLATE \"$ZUNDA_TEST_TEMPLATE\"" >/dev/null
WORK="$(mktemp -d)"
trap 'admin -c "DROP DATABASE IF EXISTS \"$DB\" WITH (FORCE)" >/dev/null; rm -rf "$WORK"' EXIT
psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" -c "CALL zunda.aplica_privilegios_banco()"

# The set-up's ids as psql variables for every line.
PGOPTIONS="--client-min-messages=warning" psql -X -q -v ON_ERROR_STOP=1 "$ZUNDA_TEST_ADMIN_CONNINFO dbname=$DB" \
    -f "$HERE/privilegios.sql" -c '\echo :dia :hist :hist2 :item :reg :banda :pitem :preg :pbanda :lote :item2 :reg2 :banda2 :anom_auto :anom :lote2' \
    > "$WORK/ids" || { echo "set-up failed" >&2; exit 1; }
read -r dia hist hist2 item reg banda pitem preg pbanda lote item2 reg2 banda2 anom_auto anom lote2 < <(tail -n 1 "$WORK/ids")
VARS=(-v dia="$dia" -v hist="$hist" -v hist2="$hist2" -v item="$item" -v reg="$reg" -v banda="$banda"
      -v pitem="$pitem" -v preg="$preg" -v pbanda="$pbanda" -v lote="$lote" -v item2="$item2" -v reg2="$reg2"
      -v banda2="$banda2" -v anom_auto="$anom_auto" -v anom="$anom" -v lote2="$lote2")

cred() { grep -E "^$1=" "$ZUNDA_TEST_CREDENTIALS" | head -n 1 | cut -d= -f2-; }
printf '*:*:*:%s:%s\n' OPERADOR "$(cred ZUNDA_OPERADOR_PASSWORD)" SUPERVISOR "$(cred ZUNDA_SUPERVISOR_PASSWORD)" \
    INSPETOR "$(cred ZUNDA_INSPETOR_PASSWORD)" > "$WORK/pass"
chmod 600 "$WORK/pass"
HOST="$(printf '%s\n' $ZUNDA_TEST_ADMIN_CONNINFO | sed -n 's/^host=//p')"

# One session per user runs its lines, each between a marker and in a transaction that is rolled back;
# the first error after a marker is that line's result.
mapfile -t LINHAS < <(grep -v -e '^#' -e '^[[:space:]]*$' "$HERE/privilegios.tsv")
[ "${#LINHAS[@]}" -gt 50 ] || { echo "privilege matrix not read (${#LINHAS[@]} lines)" >&2; exit 1; }
for usuario in OPERADOR SUPERVISOR INSPETOR; do
    for i in "${!LINHAS[@]}"; do
        IFS=$'\t' read -r u esperado descricao sql <<< "${LINHAS[$i]}"
        [ "$u" = "$usuario" ] || continue
        printf '\\echo @@@ %s\nBEGIN;\n%s;\nROLLBACK;\n' "$i" "$sql"
    done > "$WORK/$usuario.sql"
    PGPASSFILE="$WORK/pass" PGOPTIONS="--client-min-messages=warning" \
        psql -X -q -o /dev/null "${VARS[@]}" "host=$HOST dbname=$DB user=$usuario" -f "$WORK/$usuario.sql" \
        > "$WORK/$usuario.out" 2>&1 || true
    grep -q '^@@@' "$WORK/$usuario.out" || { echo "no session as $usuario: $(head -n 3 "$WORK/$usuario.out")" >&2; exit 1; }
done

falhas=0
for i in "${!LINHAS[@]}"; do
    IFS=$'\t' read -r usuario esperado descricao sql <<< "${LINHAS[$i]}"
    erro="$(awk -v n="@@@ $i" '$0 == n {dentro = 1; next} /^@@@ / {dentro = 0} dentro && /ERROR:/ {print; exit}' \
        "$WORK/$usuario.out")"
    case "$esperado" in
        ok)
            if [ -n "$erro" ]; then
                echo "FAIL (must succeed) $usuario: $descricao: $erro" >&2; falhas=$((falhas + 1))
            fi ;;
        recusa:*)
            motivo="${esperado#recusa:}"
            if [ -z "$erro" ]; then
                echo "FAIL (must be refused) $usuario: $descricao" >&2; falhas=$((falhas + 1))
            elif [[ "$erro" != *"$motivo"* ]]; then
                echo "FAIL (refused for another reason, expected '$motivo') $usuario: $descricao: $erro" >&2
                falhas=$((falhas + 1))
            fi ;;
        *) echo "bad expectation '$esperado' in privilegios.tsv" >&2; exit 2 ;;
    esac
done
[ "$falhas" -eq 0 ] || { echo "$falhas of ${#LINHAS[@]} privilege checks failed" >&2; exit 1; }
echo "ok: ${#LINHAS[@]} privilege checks"
