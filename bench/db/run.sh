#!/usr/bin/env bash
# Builds the data-access benchmark (release), starts a throwaway PostgreSQL cluster with the demo logins,
# runs the benchmark as the demo operator with JSON output into build/release/bench_db.json, and times the
# same statement with plain psql as a yardstick.
#   bench/db/run.sh [extra benchmark options, e.g. --benchmark_filter=Locate]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_db

source "$ZUNDA_ROOT/tests/support/bench_cluster.sh"
bench_cluster db
CONN="$BENCH_ADMIN_CONNINFO"

OUT="$ZUNDA_ROOT/build/release/bench_db.json"
ZUNDA_BENCH_CONNINFO="$BENCH_CONNINFO" ZUNDA_BENCH_ADMIN_CONNINFO="$BENCH_ADMIN_CONNINFO" build/release/bench/db/bench_db \
    --benchmark_format=console --benchmark_out="$OUT" --benchmark_out_format=json "$@"
say "JSON results: $OUT"

# Yardstick: the same 10,000-row statement through psql (server time plus transfer, no client objects).
psql -X -q "$CONN" <<'SQL' >/dev/null
CREATE SCHEMA zbench;
CREATE TABLE zbench.lote_abate (id_lote_abate numeric(10) PRIMARY KEY, sequencia numeric(3));
CREATE TABLE zbench.registro_abate (id_registro_abate numeric(13) PRIMARY KEY, id_lote_abate numeric(10),
    sequencia_abate numeric(5), data_abate date, codigo_empresa numeric(4));
CREATE TABLE zbench.item (id_hist_abertura_camara_item numeric(12) PRIMARY KEY, id_historico_abertura_camara numeric(10),
    id_registro_abate numeric(13), banda numeric(1), valor_ph numeric(4,2), resultado_classificacao varchar(2),
    peso_liquido numeric(9,1), nome_terminal varchar(30));
INSERT INTO zbench.lote_abate SELECT g, g FROM generate_series(1, 100) g;
INSERT INTO zbench.registro_abate SELECT g, 1 + g % 100, g, date '2024-05-02', 1 FROM generate_series(1, 5010) g;
INSERT INTO zbench.item SELECT row_number() OVER (), 10000, r, b FROM generate_series(1, 5000) r, (VALUES (1), (2)) bs(b);
ANALYZE;
SQL
QUERY=$(cat <<'SQL'
select * from (
select h.id_hist_abertura_camara_item, h.id_historico_abertura_camara, h.id_registro_abate, h.valor_ph, h.banda,
       h.resultado_classificacao, h.peso_liquido, h.nome_terminal,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||h.banda lote_seq_banda,
       r.data_abate, r.codigo_empresa, 0 selecionado
  from zbench.item h join zbench.registro_abate r on r.id_registro_abate = h.id_registro_abate
       join zbench.lote_abate l on l.id_lote_abate = r.id_lote_abate
 where h.id_historico_abertura_camara = 10000 and h.banda = 1
union all
select h.id_hist_abertura_camara_item, h.id_historico_abertura_camara, h.id_registro_abate, h.valor_ph, h.banda,
       h.resultado_classificacao, h.peso_liquido, h.nome_terminal,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||h.banda lote_seq_banda,
       r.data_abate, r.codigo_empresa, 0 selecionado
  from zbench.item h join zbench.registro_abate r on r.id_registro_abate = h.id_registro_abate
       join zbench.lote_abate l on l.id_lote_abate = r.id_lote_abate
 where h.id_historico_abertura_camara = 10000 and h.banda = 2
) x order by lote_seq_banda;
SQL
)
say "psql yardstick, the same 10,000-row statement in one session (server and transfer, ms):"
{
    echo '\timing on'
    for i in 1 2 3 4 5; do printf '%s\n' "$QUERY"; done
} | psql -X -q -A -t -o /dev/null "$CONN" | grep -E '^Time:'
