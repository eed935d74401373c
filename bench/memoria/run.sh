#!/usr/bin/env bash
# Builds the memory bench (release, or ZUNDA_PRESET), starts a throwaway PostgreSQL cluster with the demo
# as the tests have it, and opens the collection screen 500 times through the loaded library (with a
# reading and a second copy each time), printing the resident memory at 10, 100 and 500 openings.
#   bench/memoria/run.sh                      ZUNDA_BENCH_ABERTURAS=n for another count
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

PRESET="${ZUNDA_PRESET:-release}"
cd "$ZUNDA_ROOT"
cmake --preset "$PRESET" >/dev/null
cmake --build "build/$PRESET" --target bench_memoria

DIR="$(mktemp -d /tmp/zunda-bench-memoria.XXXXXX)"
cleanup() { pg_stop "$DIR"; rm -rf "$DIR"; }
trap cleanup EXIT
pg_init "$DIR"
pg_start "$DIR" "-c fsync=off -c synchronous_commit=off"
psql -X -q "$(admin_conninfo "$DIR")" -c "CREATE DATABASE zunda_template" >/dev/null
install -m 600 /dev/null "$DIR/credentials"
sql/install.sh "$(admin_conninfo "$DIR" zunda_template)" --demo --credentials "$DIR/credentials" >/dev/null
psql -X -q "$(admin_conninfo "$DIR")" -c "ALTER DATABASE zunda_template WITH is_template true" >/dev/null

ZUNDA_TEST_ADMIN_CONNINFO="host=$DIR/run user=zunda_admin" ZUNDA_TEST_TEMPLATE=zunda_template \
    ZUNDA_TEST_CREDENTIALS="$DIR/credentials" ZUNDA_TEST_DIR="$DIR" QT_QPA_PLATFORM=offscreen \
    "build/$PRESET/bench/memoria/bench_memoria"
