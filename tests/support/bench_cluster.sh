# Sourced by the benchmarks' run.sh (after scripts/lib.sh): a throwaway PostgreSQL cluster with the demo
# loaded with a 10,000-half-carcass chamber (chamber 9) and chambers of about 100 (chambers 1-4) for the
# workstation ZUNDABENCH; stopped and removed when the script exits. Sets BENCH_CONNINFO and
# BENCH_STATION.
#   bench_cluster NAME
bench_cluster() {
    BENCH_DIR="$(mktemp -d "/tmp/zunda-bench-$1.XXXXXX")"
    trap 'pg_stop "$BENCH_DIR"; rm -rf "$BENCH_DIR"' EXIT
    pg_init "$BENCH_DIR"
    pg_start "$BENCH_DIR" "-c fsync=off -c synchronous_commit=off"
    psql -X -q "$(admin_conninfo "$BENCH_DIR")" -c "CREATE DATABASE zunda_bench" >/dev/null
    BENCH_STATION=ZUNDABENCH
    "$ZUNDA_ROOT/sql/install.sh" "$(admin_conninfo "$BENCH_DIR" zunda_bench)" --demo --carcasses 200 \
        --big-chamber 10000 --workstation "$BENCH_STATION" >/dev/null
    BENCH_CONNINFO="$(admin_conninfo "$BENCH_DIR" zunda_bench)"
}
