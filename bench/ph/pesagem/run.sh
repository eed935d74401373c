#!/usr/bin/env bash
# Builds the weighing benchmark (release), starts a throwaway PostgreSQL cluster, loads the demo with a
# 10,000-half-carcass chamber (chamber 9) and chambers of about 100 (chambers 1-4), and runs the
# benchmark as the demo operator with JSON output into build/release/bench_pesagem.json.
#   bench/ph/pesagem/run.sh [extra benchmark options, e.g. --benchmark_filter=Confirmacao]
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_pesagem

source "$ZUNDA_ROOT/tests/support/bench_cluster.sh"
bench_cluster pesagem

OUT="$ZUNDA_ROOT/build/release/bench_pesagem.json"
ClientName="$BENCH_STATION" ZUNDA_BENCH_CONNINFO="$BENCH_CONNINFO" ZUNDA_BENCH_ADMIN_CONNINFO="$BENCH_ADMIN_CONNINFO" \
    build/release/bench/ph/pesagem/bench_pesagem \
    --benchmark_format=console --benchmark_out="$OUT" --benchmark_out_format=json "$@"
say "JSON results: $OUT"
