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

# safe_path PATH: every folder on the way to PATH, as written and as its links resolve, belongs to root or
# to the caller, and no other account may write it (a sticky folder such as /tmp excepted: there nobody
# removes or replaces another's entry). Otherwise another account could swap a folder of the way for a
# link to something of root's while the scripts work in it.
safe_path() {
    local me p cur owner mode rest
    me="$(id -u)"
    for p in "$1" "$(realpath -m -- "$1")"; do
        cur=""; rest="${p#/}"
        while :; do
            cur="$cur/${rest%%/*}"
            if [ -e "$cur" ] || [ -L "$cur" ]; then
                owner="$(stat -c %u -- "$cur")"; mode="$(stat -c %a -- "$cur")"
                [ "$owner" = 0 ] || [ "$owner" = "$me" ] \
                    || die "$cur belongs to another account: the data folder must be on a path of yours (ZUNDA_DATA)"
                if [ ! -L "$cur" ] && [ $((0$mode & 022)) -ne 0 ] && [ $((0$mode & 01000)) -eq 0 ]; then
                    die "$cur may be written by other accounts: the data folder must be on a path only you can change"
                fi
            fi
            [ "$rest" != "${rest#*/}" ] || break
            rest="${rest#*/}"
        done
    done
}

# own_data_dir DIR: DIR is the caller's own real folder (made with mode 700 when missing): not a link,
# owned by the caller, out of other accounts' reach, on a path of root's or the caller's (safe_path).
# A folder another account prepared is refused: root would otherwise chown and write through links
# planted in it.
own_data_dir() {
    local dir="$1"
    case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
    safe_path "$(dirname "$dir")"
    [ -d "$(dirname "$dir")" ] || mkdir -p -- "$(dirname "$dir")"
    safe_path "$(dirname "$dir")"
    [ ! -L "$dir" ] || die "the data folder $dir is a symbolic link: use the folder itself (ZUNDA_DATA)"
    [ -e "$dir" ] || mkdir -m 700 -- "$dir" || die "cannot create the data folder $dir"
    [ -d "$dir" ] || die "the data folder $dir is not a folder"
    [ "$(stat -c %u -- "$dir")" = "$(id -u)" ] || die "the data folder $dir belongs to another account (ZUNDA_DATA)"
    [ $((0$(stat -c %a -- "$dir") & 022)) -eq 0 ] || die "the data folder $dir may be written by other accounts"
}

# The folder of a private cluster when root runs it: the folder stays root's (mode 0711, the server
# account may only pass through), the cluster (DIR/pg), its socket folder (DIR/run) and its log belong
# to postgres. So the server account can never replace what root keeps in DIR (the credentials file).
# Nothing here follows a link: an entry that is one is refused, and chown acts on the entry itself.
secure_cluster_dir() {
    local dir="$1" e
    own_data_dir "$dir"
    [ "$(id -u)" -eq 0 ] || return 0
    for e in pg run server.log initdb.log; do
        [ ! -L "$dir/$e" ] || die "$dir/$e is a symbolic link: remove it (the data folder holds no links)"
    done
    chown -h root: "$dir"; chmod 711 "$dir"
    [ -e "$dir/server.log" ] || install -m 600 /dev/null "$dir/server.log"
    chown -h postgres: "$dir/server.log"
}

# A value for postgresql.conf between single quotes, and for a libpq conninfo.
conf_quote() { printf "'%s'" "${1//\'/\'\'}"; }
conninfo_quote() { local v="${1//\\/\\\\}"; printf "'%s'" "${v//\'/\\\'}"; }

# pg_init DIR: a new cluster in DIR/pg with its socket in DIR/run. The bootstrap role zunda_admin may
# use local trust (only the folder's owner reaches the socket); every other role logs in with a
# scram-sha-256 password. ZUNDA_HBA_EXTRA adds rules before that last one (the test cluster's).
pg_init() {
    local dir="$1" e
    own_data_dir "$dir"
    for e in run pg; do
        [ ! -L "$dir/$e" ] || die "$dir/$e is a symbolic link: remove it (the data folder holds no links)"
        [ -d "$dir/$e" ] || mkdir -m 700 -- "$dir/$e"
    done
    chmod 700 "$dir" "$dir/run" "$dir/pg"
    if [ "$(id -u)" -eq 0 ]; then
        chown -h postgres: "$dir/run" "$dir/pg"
        secure_cluster_dir "$dir"
    fi
    [ ! -L "$dir/initdb.log" ] || die "$dir/initdb.log is a symbolic link: remove it"
    as_server_user "$PG_BIN/initdb" --no-sync -D "$dir/pg" -U zunda_admin -A trust -E UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
    # The file names reach sh as arguments, never inside its command text.
    as_server_user sh -c 'cat > "$1"' sh "$dir/pg/pg_hba.conf" <<HBA
# TYPE  DATABASE  USER         METHOD
local   all       zunda_admin  trust
${ZUNDA_HBA_EXTRA:-}
local   all       all          scram-sha-256
HBA
    as_server_user sh -c 'cat >> "$1"' sh "$dir/pg/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = $(conf_quote "$dir/run")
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

# sql_of_commit COMMIT DEST: the sql/ folder as it was at COMMIT of this repository, taken from git
# history into DEST/sql (older installers, for upgrade tests). A shallow clone first fetches the rest of its
# history from its origin; fails with a clear message when the commit is still not there.
sql_of_commit() {
    local commit="$1" dest="$2"
    git -C "$ZUNDA_ROOT" rev-parse --git-dir >/dev/null 2>&1 \
        || die "$ZUNDA_ROOT is not a git clone: the sql/ of commit $commit comes from its history"
    if ! git -C "$ZUNDA_ROOT" cat-file -e "$commit^{commit}" 2>/dev/null \
        && [ "$(git -C "$ZUNDA_ROOT" rev-parse --is-shallow-repository)" = true ]; then
        say "commit $commit is not in this shallow clone: fetching the history"
        git -C "$ZUNDA_ROOT" fetch --quiet --unshallow 2>/dev/null || true
    fi
    if ! git -C "$ZUNDA_ROOT" cat-file -e "$commit^{commit}" 2>/dev/null; then
        if [ "$(git -C "$ZUNDA_ROOT" rev-parse --is-shallow-repository)" = true ]; then
            die "commit $commit is not in this shallow clone and could not be fetched: run git fetch --unshallow (the upgrade from it needs its sql/)"
        fi
        die "commit $commit is not in this clone's history (the upgrade from it needs its sql/)"
    fi
    mkdir -p "$dest"
    git -C "$ZUNDA_ROOT" archive "$commit" sql | tar -x -C "$dest" || die "could not extract sql/ of commit $commit"
}

# The conninfo of the bootstrap role on the private cluster of DIR.
admin_conninfo() { echo "host=$(conninfo_quote "$1/run") user=zunda_admin dbname=${2:-postgres}"; }
