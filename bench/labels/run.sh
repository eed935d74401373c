#!/usr/bin/env bash
# Builds the label benchmark (release), starts a throwaway PostgreSQL cluster with the demo, and runs it
# as the demo operator against the device simulator's TCP label printer; JSON results in
# build/release/bench_labels.json.
#   bench/labels/run.sh [extra benchmark options]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_labels zunda-devsim

source "$ZUNDA_ROOT/tests/support/bench_cluster.sh"
bench_cluster labels

OUT="$ZUNDA_ROOT/build/release/bench_labels.json"
QT_QPA_PLATFORM=offscreen ClientName="$BENCH_STATION" ZUNDA_BENCH_CONNINFO="$BENCH_CONNINFO" \
    build/release/bench/labels/bench_labels --benchmark_format=console --benchmark_out="$OUT" \
    --benchmark_out_format=json "$@"
say "JSON results: $OUT"
