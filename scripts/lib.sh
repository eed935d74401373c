# Shared by the scripts in this folder: package check, data folders, the private PostgreSQL cluster.
# shellcheck shell=bash

ZUNDA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PG_BIN="${PG_BIN:-/usr/lib/postgresql/15/bin}"
ZUNDA_PACKAGES=(
    cmake ninja-build g++ ccache lld pkg-config git
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools
    qt6-l10n-tools qt6-translations-l10n libqt6svg6
    libpq-dev postgresql-15 postgresql-client-15
    socat poppler-utils libbenchmark-dev fonts-dejavu-core openssl python3 clang-format
    cups-daemon cups-client cups
)

say() { printf '\033[1m[zunda]\033[0m %s\n' "$*" >&2; }
die() { printf '\033[1;31m[zunda] %s\033[0m\n' "$*" >&2; exit 1; }

# Installs the Debian packages the project needs when any is missing (as root), or says what to install.
ensure_packages() {
    local missing=() p
    for p in "${ZUNDA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        die "missing packages: ${missing[*]} — install them with: sudo apt-get install ${missing[*]}"
    fi
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || die "apt-get update failed"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || die "apt-get install failed"
}

# Configures and builds one preset (debug by default), reusing the build tree and ccache.
build_preset() {
    local preset="${1:-debug}"
    cd "$ZUNDA_ROOT" || exit 1
    # Configure every time: it is quick with a warm cache and picks up new source and test folders.
    cmake --preset "$preset" >/dev/null || die "cmake configure failed"
    # With Ninja, moc does not rerun for a target whose source list grew (its stamp only tracks the files
    # it saw before), which leaves new Q_OBJECT classes unlinked: drop stamps older than their target's info.
    local info stamp
    for info in $(find "build/$preset" -path '*CMakeFiles/*_autogen.dir/AutogenInfo.json' 2>/dev/null); do
        stamp="$(dirname "$(dirname "$(dirname "$info")")")/$(basename "$(dirname "$info")" .dir)/timestamp"
        if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then rm -f "$stamp"; fi
    done
    cmake --build --preset "$preset" -- -j"$(nproc)" || die "build failed"
}

# fake_clock PRESET "YYYY-MM-DD HH:MM:SS": every process started from here on (the database server included)
# sees the wall clock moved to that local moment and running on from it: the build's moved-clock library
# (tests/relogio) is preloaded with the offset. An offset, not a fixed start, so that processes started
# later agree with the server; waits, timers and the monotonic clock stay real.
fake_clock() {
    [ -n "${2:-}" ] || return 0
    local lib="$ZUNDA_ROOT/build/$1/tests/relogio/libzunda_relogio.so" alvo agora
    [ -f "$lib" ] || die "the moved-clock library $lib was not built"
    alvo="$(date -d "$2" +%s)" || die "ZUNDA_FAKE_TIME: not a date-time: $2"
    agora="$(date +%s)"
    export LD_PRELOAD="$lib${LD_PRELOAD:+:$LD_PRELOAD}" ZUNDA_RELOGIO_DESLOCAMENTO=$((alvo - agora))
    say "clock moved to $(date '+%Y-%m-%d %H:%M:%S %Z') (by $ZUNDA_RELOGIO_DESLOCAMENTO s)"
}

# The folder where the private cluster and the user's settings live. Root keeps it outside /root so
# the unprivileged server user can reach it.
zunda_data_dir() {
    if [ -n "${ZUNDA_DATA:-}" ]; then echo "$ZUNDA_DATA"
    elif [ "$(id -u)" -eq 0 ]; then echo /var/lib/zunda-ph
    else echo "${XDG_DATA_HOME:-$HOME/.local/share}/zunda-ph"
    fi
}

# Runs a command as the user that owns the server files: postgres when we are root.
as_server_user() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The folder of a private cluster when root runs it: the folder stays root's (mode 0711, the server
# account may only pass through), the cluster (DIR/pg), its socket folder (DIR/run) and its log belong
# to postgres. So the server account can never replace what root keeps in DIR (the credentials file).
secure_cluster_dir() {
    local dir="$1"
    [ "$(id -u)" -eq 0 ] || return 0
    chown root: "$dir"; chmod 711 "$dir"
    [ -e "$dir/server.log" ] || install -m 600 /dev/null "$dir/server.log"
    chown postgres: "$dir/server.log"
}

# pg_init DIR: a new cluster in DIR/pg with its socket in DIR/run. The bootstrap role zunda_admin may
# use local trust (only the folder's owner reaches the socket); every other role logs in with a
# scram-sha-256 password. ZUNDA_HBA_EXTRA adds rules before that last one (the test cluster's).
pg_init() {
    local dir="$1"
    mkdir -p "$dir/run" "$dir/pg"
    chmod 700 "$dir" "$dir/run" "$dir/pg"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir/run" "$dir/pg"
        secure_cluster_dir "$dir"
    fi
    as_server_user "$PG_BIN/initdb" --no-sync -D "$dir/pg" -U zunda_admin -A trust -E UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
    as_server_user sh -c "cat > '$dir/pg/pg_hba.conf'" <<HBA
# TYPE  DATABASE  USER         METHOD
local   all       zunda_admin  trust
${ZUNDA_HBA_EXTRA:-}
local   all       all          scram-sha-256
HBA
    as_server_user sh -c "cat >> '$dir/pg/postgresql.conf'" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir/run'
unix_socket_permissions = 0700
password_encryption = 'scram-sha-256'
max_connections = 200
shared_buffers = 128MB
log_min_messages = warning
CONF
}

# pg_start DIR [extra server options]
pg_start() {
    local dir="$1"; shift
    secure_cluster_dir "$dir"
    if as_server_user "$PG_BIN/pg_ctl" -D "$dir/pg" status >/dev/null 2>&1; then return 0; fi
    rm -f "$dir/run/.s.PGSQL.5432.lock"
    as_server_user "$PG_BIN/pg_ctl" -D "$dir/pg" -w -t 60 -l "$dir/server.log" ${1:+-o "$*"} start >/dev/null \
        || { tail -n 20 "$dir/server.log" >&2; die "the database server did not start (log: $dir/server.log)"; }
}

pg_stop() {
    local dir="$1"
    [ -d "$dir/pg" ] || return 0
    as_server_user "$PG_BIN/pg_ctl" -D "$dir/pg" -w -m fast stop >/dev/null 2>&1 || true
}

# The conninfo of the bootstrap role on the private cluster of DIR.
admin_conninfo() { echo "host=$1/run user=zunda_admin dbname=${2:-postgres}"; }
