#!/usr/bin/env bash
# Builds the pH sheet benchmark (release), starts a throwaway PostgreSQL cluster, loads the demo with a
# 10,000-half-carcass chamber and runs the benchmark with JSON output into build/release/bench_reports.json.
#   bench/reports/run.sh [extra benchmark options, e.g. --benchmark_filter=Leitura]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_reports

DIR="$(mktemp -d /tmp/zunda-bench-reports.XXXXXX)"
cleanup() { pg_stop "$DIR"; rm -rf "$DIR"; }
trap cleanup EXIT
pg_init "$DIR"
pg_start "$DIR" "-c fsync=off -c synchronous_commit=off"
psql -X -q "$(admin_conninfo "$DIR")" -c "CREATE DATABASE zunda_bench" >/dev/null
STATION=ZUNDABENCH
sql/install.sh "$(admin_conninfo "$DIR" zunda_bench)" --demo --carcasses 200 --big-chamber 10000 \
    --workstation "$STATION" >/dev/null

OUT="$ZUNDA_ROOT/build/release/bench_reports.json"
QT_QPA_PLATFORM=offscreen ClientName="$STATION" ZUNDA_BENCH_CONNINFO="$(admin_conninfo "$DIR" zunda_bench)" build/release/bench/reports/bench_reports \
    --benchmark_format=console --benchmark_out="$OUT" --benchmark_out_format=json "$@"
say "JSON results: $OUT"
