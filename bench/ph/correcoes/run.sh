#!/usr/bin/env bash
# Builds the corrections benchmark (release, or ZUNDA_PRESET), starts a throwaway PostgreSQL cluster,
# loads the demo with a 10,000-half-carcass chamber (chamber 9) and runs the benchmark with JSON output
# into build/<preset>/bench_correcoes.json.
#   bench/ph/correcoes/run.sh [extra benchmark options, e.g. --benchmark_filter=Estorno]
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib.sh"

PRESET="${ZUNDA_PRESET:-release}"
cd "$ZUNDA_ROOT"
[ -f "build/$PRESET/build.ninja" ] || cmake --preset "$PRESET" >/dev/null
cmake --build "build/$PRESET" --target bench_correcoes

DIR="$(mktemp -d /tmp/zunda-bench-correcoes.XXXXXX)"
cleanup() { pg_stop "$DIR"; rm -rf "$DIR"; }
trap cleanup EXIT
pg_init "$DIR"
pg_start "$DIR" "-c fsync=off -c synchronous_commit=off"
psql -X -q "$(admin_conninfo "$DIR")" -c "CREATE DATABASE zunda_bench" >/dev/null
STATION=ZUNDABENCH
sql/install.sh "$(admin_conninfo "$DIR" zunda_bench)" --demo --carcasses 200 --big-chamber 10000 \
    --workstation "$STATION" >/dev/null

OUT="$ZUNDA_ROOT/build/$PRESET/bench_correcoes.json"
ClientName="$STATION" ZUNDA_BENCH_CONNINFO="$(admin_conninfo "$DIR" zunda_bench)" \
    "build/$PRESET/bench/ph/correcoes/bench_correcoes" \
    --benchmark_format=console --benchmark_out="$OUT" --benchmark_out_format=json "$@"
say "JSON results: $OUT"
