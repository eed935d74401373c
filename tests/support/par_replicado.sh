#!/usr/bin/env bash
# A primary and its synchronous streaming standby on this machine, made with the project's cluster
# functions (scripts/lib.sh: the same initdb settings and login rules; as root the servers run as postgres),
# for tests that fail the plant server over. Both listen on loopback TCP (the workstations' multi-host
# connection string) with scram passwords; replication goes over the primary's own socket folder.
#
#   par_replicado.sh criar BASE PORTA_PRIMARIO PORTA_STANDBY CREDENCIAIS ESTACAO
#       BASE/primario with the schema and a small demo in database zunda (the demo operators get the
#       passwords of CREDENCIAIS), BASE/standby copied from it with pg_basebackup -R and streaming; every
#       commit on the primary then waits for the standby (synchronous_standby_names).
#   par_replicado.sh parar-primario BASE    the primary stops at once (-m immediate), as in a crash
#   par_replicado.sh promover BASE          the standby becomes the primary (waits until it accepts writes)
#   par_replicado.sh remover BASE           both servers stopped and BASE removed
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

acao="$1"
base="$2"
P="$base/primario"
S="$base/standby"

# Server options of one side: loopback TCP on its port and its own socket folder (the standby's copied
# configuration names the primary's).
opcoes() { echo "-c listen_addresses=127.0.0.1 -c port=$2 -c unix_socket_directories=$1/run -c fsync=off"; }
porta() { cat "$1/porta"; }
admin() { echo "host=$(conninfo_quote "$1/run") port=$(porta "$1") user=zunda_admin dbname=${2:-postgres}"; }

case "$acao" in
criar)
    porta_p="$3" porta_s="$4" credenciais="$5" estacao="$6"
    # The server account passes through the folder to its two clusters, and reads nothing else in it.
    chmod 711 "$base"
    # The replication login reaches the primary only through its socket folder (postgres' own); the
    # operators come over loopback TCP with their passwords.
    ZUNDA_HBA_EXTRA=$'local   replication zunda_admin trust\nhost    all       all          127.0.0.1/32  scram-sha-256' \
        pg_init "$P"
    echo "$porta_p" >"$P/porta"
    pg_start "$P" "$(opcoes "$P" "$porta_p")"
    psql -X -q "$(admin "$P")" -c 'CREATE DATABASE zunda' >/dev/null
    install -m 600 "$credenciais" "$base/credentials"
    "$ZUNDA_ROOT/sql/install.sh" "$(admin "$P" zunda)" --demo --carcasses 120 \
        --credentials "$base/credentials" --workstation "$estacao" >/dev/null

    own_data_dir "$S"
    mkdir -m 700 "$S/run" "$S/pg"
    if [ "$(id -u)" -eq 0 ]; then chown -h postgres: "$S/run" "$S/pg"; fi
    secure_cluster_dir "$S"
    echo "$porta_s" >"$S/porta"
    as_server_user "$PG_BIN/pg_basebackup" -D "$S/pg" -R -X stream -c fast -h "$P/run" -p "$porta_p" \
        -U zunda_admin >/dev/null
    pg_start "$S" "$(opcoes "$S" "$porta_s")"
    # Synchronous from now on: the copy the standby took keeps none of it, so once promoted it does not
    # wait for a standby it does not have.
    psql -X -q "$(admin "$P")" -c "ALTER SYSTEM SET synchronous_standby_names = '*'" -c 'SELECT pg_reload_conf()' \
        >/dev/null
    for _ in $(seq 1 300); do
        estado="$(psql -X -At "$(admin "$P")" -c "SELECT sync_state FROM pg_stat_replication")"
        [ "$estado" = sync ] && exit 0
        sleep 0.1
    done
    die "the standby did not become synchronous (state: ${estado:-none})"
    ;;
parar-primario)
    as_server_user "$PG_BIN/pg_ctl" -D "$P/pg" -m immediate -w stop >/dev/null
    ;;
promover)
    as_server_user "$PG_BIN/pg_ctl" -D "$S/pg" -w -t 60 promote >/dev/null
    ;;
remover)
    pg_stop "$S"
    pg_stop "$P"
    rm -rf -- "$base"
    ;;
*)
    die "unknown action: $acao"
    ;;
esac
