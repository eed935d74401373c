#!/usr/bin/env bash
# Builds the label benchmark (release), starts a throwaway PostgreSQL cluster with the demo, and runs it
# against the device simulator's TCP label printer; JSON results in build/release/bench_labels.json.
#   bench/labels/run.sh [extra benchmark options]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

cd "$ZUNDA_ROOT"
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target bench_labels zunda-devsim

DIR="$(mktemp -d /tmp/zunda-bench-labels.XXXXXX)"
cleanup() { pg_stop "$DIR"; rm -rf "$DIR"; }
trap cleanup EXIT
pg_init "$DIR"
pg_start "$DIR" "-c fsync=off -c synchronous_commit=off"
psql -X -q "$(admin_conninfo "$DIR")" -c "CREATE DATABASE zunda_bench" >/dev/null
sql/install.sh "$(admin_conninfo "$DIR" zunda_bench)" --demo >/dev/null

OUT="$ZUNDA_ROOT/build/release/bench_labels.json"
QT_QPA_PLATFORM=offscreen ZUNDA_BENCH_CONNINFO="$(admin_conninfo "$DIR" zunda_bench)" \
    build/release/bench/labels/bench_labels --benchmark_format=console --benchmark_out="$OUT" \
    --benchmark_out_format=json "$@"
say "JSON results: $OUT"
