#!/usr/bin/env bash
# Builds the load bench (release), starts a throwaway PostgreSQL cluster, loads the demo (2,000 carcasses
# in chambers 1-4 and a 10,000-half-carcass chamber 9) as a template, and plays N workstations at once,
# each run on a fresh copy of the template: N = 1, 10, 50 at the floor's pace (60 readings an hour a
# workstation), at ten times it (600 an hour) and flat out. Every reading is followed by the weighing of
# the same half carcass. The figures of every run go into build/release/bench_carga.json (an array) and a
# table on stdout.
#   bench/carga/run.sh                       every run
#   bench/carga/run.sh 50:600:120 10:0:60    only these runs, each N:READINGS_PER_HOUR:SECONDS (0 = flat out)
# ZUNDA_CARGA_CAMARAS (default 9,1,2,3,4): the chambers, the workstations spread over them in turn.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_carga

RUNS=("$@")
[ ${#RUNS[@]} -gt 0 ] || RUNS=(1:60:180 10:60:180 50:60:180 1:600:120 10:600:120 50:600:120 1:0:60 10:0:60 50:0:60)
CAMARAS="${ZUNDA_CARGA_CAMARAS:-9,1,2,3,4}"

DIR="$(mktemp -d /tmp/zunda-bench-carga.XXXXXX)"
cleanup() { pg_stop "$DIR"; rm -rf "$DIR"; }
trap cleanup EXIT
pg_init "$DIR"
pg_start "$DIR" "-c fsync=off -c synchronous_commit=off"
psql -X -q "$(admin_conninfo "$DIR")" -c "CREATE DATABASE zunda_carga_modelo" >/dev/null
install -m 600 /dev/null "$DIR/credentials"
say "loading the demo (2,000 carcasses and the 10,000-half-carcass chamber)"
sql/install.sh "$(admin_conninfo "$DIR" zunda_carga_modelo)" --demo --credentials "$DIR/credentials" \
    --carcasses 2000 --big-chamber 10000 --workstation ZUNDABENCH >/dev/null
psql -X -q "$(admin_conninfo "$DIR")" -c "ALTER DATABASE zunda_carga_modelo WITH is_template true" >/dev/null

OUT="$ZUNDA_ROOT/build/release/bench_carga.json"
PARTS=()
i=0
for run in "${RUNS[@]}"; do
    IFS=: read -r n ritmo dur <<< "$run"
    i=$((i + 1))
    db="zunda_carga_$i"
    psql -X -q "$(admin_conninfo "$DIR")" -c "CREATE DATABASE $db TEMPLATE zunda_carga_modelo" >/dev/null
    psql -X -q "$(admin_conninfo "$DIR" "$db")" -c "CALL zunda.aplica_privilegios_banco()" >/dev/null
    say "N=$n, ${ritmo}/h (0 = flat out), ${dur}s"
    build/release/bench/carga/bench_carga --admin "$(admin_conninfo "$DIR" "$db")" --estacoes "$n" \
        --ritmo "$ritmo" --duracao "$dur" --camaras "$CAMARAS" --pgdata "$DIR/pg" \
        --rotulo "N=$n $( [ "$ritmo" = 0 ] && echo 'flat out' || echo "${ritmo}/h")" \
        --saida "$DIR/run-$i.json" || say "run N=$n ${ritmo}/h: errors or the invariant broken (see the JSON)"
    PARTS+=("$DIR/run-$i.json")
    psql -X -q "$(admin_conninfo "$DIR")" -c "DROP DATABASE $db WITH (FORCE)" >/dev/null
done
python3 - "$OUT" "${PARTS[@]}" <<'PY'
import json, sys
out, parts = sys.argv[1], sys.argv[2:]
runs = [json.load(open(p)) for p in parts]
json.dump(runs, open(out, "w"), indent=2, ensure_ascii=False)
print("| run | readings median / p99 (ms) | weighings median / p99 (ms) | readings/s | server CPU (cores) | errors | invariant |")
print("|---|---|---|---|---|---|---|")
for r in runs:
    l, p = r["leitura_ms"], r["pesagem_ms"]
    print("| %s | %s / %s | %s / %s | %s | %s | %d | %s |" % (
        r["rotulo"], l.get("mediana", "-"), l.get("p99", "-"), p.get("mediana", "-"), p.get("p99", "-"),
        r["leituras_por_s"], r["cpu_servidor"].get("nucleos", "-"), r["erros"]["total"],
        "holds" if r["invariante"]["ok"] else "BROKEN"))
PY
say "JSON results: $OUT"
