#!/usr/bin/env bash
# Moves the trail's entries older than DIAS days out of the plant database into FILE, in one step: in one
# transaction the entries are written to the file (flushed to disk) and then deleted, so either the file
# holds them and the database no longer does, or nothing changed and no file is left.
#   sql/arquiva-auditoria.sh CONNINFO DIAS FILE
# CONNINFO is the administrator's (the owner of the trail, or a superuser): nobody else may delete entries.
# FILE must not exist. It is plain SQL (one COPY with its rows) and goes back with
#   psql -v ON_ERROR_STOP=1 --single-transaction -f FILE CONNINFO
set -euo pipefail

if [ "$#" -ne 3 ]; then
    echo "usage: $0 CONNINFO DIAS FILE" >&2
    exit 2
fi
CONNINFO="$1"
DIAS="$2"
ARQUIVO="$3"
[[ "$DIAS" =~ ^[0-9]{1,5}$ ]] || { echo "DIAS must be a whole number of days: $DIAS" >&2; exit 2; }
[ ! -e "$ARQUIVO" ] && [ ! -L "$ARQUIVO" ] || { echo "$ARQUIVO already exists: choose a new file" >&2; exit 2; }
PASTA="$(dirname -- "$ARQUIVO")"
[ -d "$PASTA" ] || { echo "no folder $PASTA" >&2; exit 2; }

# Written beside the final name, which it takes only once the transaction committed.
TEMP="$(mktemp "$PASTA/.arquiva-auditoria.XXXXXX")"
trap 'rm -f -- "$TEMP"' EXIT
COLUNAS="id_alteracao, momento, transacao, usuario, estacao, endereco, tabela, operacao, chave, id_registro_abate, banda, codigo_empresa, campo, valor_anterior, valor_novo"

# The cut-off and the rows are read in one snapshot (repeatable read), so the rows deleted are exactly the
# rows written. The file is flushed before the delete commits.
PGOPTIONS="--client-min-messages=warning" psql -X -q -At -v ON_ERROR_STOP=1 -v dias="$DIAS" -v arquivo="$TEMP" \
    -v colunas="$COLUNAS" "$CONNINFO" > /dev/null <<'SQL'
BEGIN ISOLATION LEVEL REPEATABLE READ;
SELECT (clock_timestamp() - make_interval(days => :dias))::text AS corte,
       (SELECT count(*) FROM zunda_aud.alteracao
         WHERE momento < clock_timestamp() - make_interval(days => :dias)) AS quantos \gset
SELECT format('-- zunda_aud.alteracao: the %s entries before %s', :quantos, :'corte') AS cabecalho,
       format('COPY zunda_aud.alteracao (%s) FROM stdin;', :'colunas') AS copia \gset
SET LOCAL TimeZone = 'UTC';
\o :arquivo
\qecho :cabecalho
\qecho 'SET TimeZone = ''UTC'';'
\qecho :copia
COPY (SELECT id_alteracao, momento, transacao, usuario, estacao, endereco, tabela, operacao, chave,
             id_registro_abate, banda, codigo_empresa, campo, valor_anterior, valor_novo
        FROM zunda_aud.alteracao WHERE momento < :'corte'::timestamptz ORDER BY id_alteracao) TO STDOUT;
\qecho '\\.'
\o
\! sync
DELETE FROM zunda_aud.alteracao WHERE momento < :'corte'::timestamptz;
\echo :quantos
COMMIT;
SQL
mv -- "$TEMP" "$ARQUIVO"
trap - EXIT
sync
echo "trail entries older than $DIAS days archived in $ARQUIVO and deleted from the database"
