# Sourced by the benchmarks' run.sh (after scripts/lib.sh): a throwaway PostgreSQL cluster with the demo
# loaded with a 10,000-half-carcass chamber (chamber 9) and chambers of about 100 (chambers 1-4) for the
# workstation ZUNDABENCH; stopped and removed when the script exits. Sets BENCH_CONNINFO (the demo
# operator's login, as a workstation connects), BENCH_ADMIN_CONNINFO (the administrator's, for the
# benchmark's own setup) and BENCH_STATION. The operator's password stays in the cluster's folder (mode
# 600) and reaches the program through its environment.
#   bench_cluster NAME
bench_cluster() {
    BENCH_DIR="$(mktemp -d "/tmp/zunda-bench-$1.XXXXXX")"
    trap 'pg_stop "$BENCH_DIR"; rm -rf "$BENCH_DIR"' EXIT
    pg_init "$BENCH_DIR"
    pg_start "$BENCH_DIR" "-c fsync=off -c synchronous_commit=off"
    psql -X -q "$(admin_conninfo "$BENCH_DIR")" -c "CREATE DATABASE zunda_bench" >/dev/null
    BENCH_STATION=ZUNDABENCH
    install -m 600 /dev/null "$BENCH_DIR/credentials"
    "$ZUNDA_ROOT/sql/install.sh" "$(admin_conninfo "$BENCH_DIR" zunda_bench)" --demo --carcasses 200 \
        --big-chamber 10000 --workstation "$BENCH_STATION" --credentials "$BENCH_DIR/credentials" >/dev/null
    BENCH_ADMIN_CONNINFO="$(admin_conninfo "$BENCH_DIR" zunda_bench)"
    local user pw
    user="$(sed -n 's/^ZUNDA_OPERATOR=//p' "$BENCH_DIR/credentials")"
    pw="$(sed -n 's/^ZUNDA_OPERATOR_PASSWORD=//p' "$BENCH_DIR/credentials")"
    BENCH_CONNINFO="host=$(conninfo_quote "$BENCH_DIR/run") dbname=zunda_bench user=$(conninfo_quote "$user") password=$(conninfo_quote "$pw")"
}
