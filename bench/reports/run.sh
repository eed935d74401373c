#!/usr/bin/env bash
# Builds the pH sheet benchmark (release), starts a throwaway PostgreSQL cluster, loads the demo with a
# 10,000-half-carcass chamber and runs the benchmark as the demo operator with JSON output into
# build/release/bench_reports.json.
#   bench/reports/run.sh [extra benchmark options, e.g. --benchmark_filter=Leitura]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_reports

source "$ZUNDA_ROOT/tests/support/bench_cluster.sh"
bench_cluster reports

OUT="$ZUNDA_ROOT/build/release/bench_reports.json"
QT_QPA_PLATFORM=offscreen ClientName="$BENCH_STATION" ZUNDA_BENCH_CONNINFO="$BENCH_CONNINFO" \
    ZUNDA_BENCH_ADMIN_CONNINFO="$BENCH_ADMIN_CONNINFO" build/release/bench/reports/bench_reports \
    --benchmark_format=console --benchmark_out="$OUT" --benchmark_out_format=json "$@"
say "JSON results: $OUT"
