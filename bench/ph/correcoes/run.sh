#!/usr/bin/env bash
# Builds the corrections benchmark (release, or ZUNDA_PRESET), starts a throwaway PostgreSQL cluster,
# loads the demo with a 10,000-half-carcass chamber (chamber 9) and runs the benchmark as the demo
# operator with JSON output into build/<preset>/bench_correcoes.json.
#   bench/ph/correcoes/run.sh [extra benchmark options, e.g. --benchmark_filter=Estorno]
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib.sh"

PRESET="${ZUNDA_PRESET:-release}"
cd "$ZUNDA_ROOT"
[ -f "build/$PRESET/build.ninja" ] || cmake --preset "$PRESET" >/dev/null
cmake --build "build/$PRESET" --target bench_correcoes

source "$ZUNDA_ROOT/tests/support/bench_cluster.sh"
bench_cluster correcoes

OUT="$ZUNDA_ROOT/build/$PRESET/bench_correcoes.json"
ClientName="$BENCH_STATION" ZUNDA_BENCH_CONNINFO="$BENCH_CONNINFO" ZUNDA_BENCH_ADMIN_CONNINFO="$BENCH_ADMIN_CONNINFO" \
    "build/$PRESET/bench/ph/correcoes/bench_correcoes" \
    --benchmark_format=console --benchmark_out="$OUT" --benchmark_out_format=json "$@"
say "JSON results: $OUT"
