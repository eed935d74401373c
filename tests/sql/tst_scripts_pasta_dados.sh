#!/usr/bin/env bash
# The data folder of the scripts (scripts/lib.sh): a folder that is not the caller's, a link, or one on a
# path other accounts can change is refused before anything is created, changed or handed to the server
# account in it (links planted there are never followed); a path with a quote and a space works from
# initdb to a connection.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
source "$ROOT/scripts/lib.sh"
WORK="$(mktemp -d /tmp/zt-pasta.XXXXXX)"; chmod 755 "$WORK"
ALVO="$WORK/alvo"   # what a planted link points at: root's, and must stay so
cleanup() { pg_stop "$WORK/d'a b" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

# case name | expected text | set-up (in $WORK) | the data folder (default $WORK/dados)
recusa() {
    local nome="$1" esperado="$2" setup="$3" pasta="${4:-$WORK/dados}" out rc
    rm -rf "$WORK/dados" "$WORK/aberta" "$ALVO"; mkdir -m 700 "$ALVO"
    (cd "$WORK" && eval "$setup")
    out="$( (pg_init "$pasta") 2>&1)" && rc=0 || rc=$?
    [ "$rc" -ne 0 ] || { fail "$nome: accepted"; return; }
    [[ "$out" == *"$esperado"* ]] || fail "$nome: expected '$esperado', got: $out"
    [ "$(stat -c %U "$ALVO")" = "$(id -un)" ] || fail "$nome: the link's target was handed to $(stat -c %U "$ALVO")"
    [ -z "$(ls -A "$ALVO")" ] || fail "$nome: something was made in the link's target: $(ls -A "$ALVO")"
}
recusa "the data folder is a link" "is a symbolic link" "ln -s '$ALVO' dados"
recusa "a parent folder others may write" "may be written by other accounts" \
    "mkdir -m 777 aberta; mkdir -m 700 aberta/dados" "$WORK/aberta/dados"
recusa "a data folder others may write" "may be written by other accounts" "mkdir -m 777 dados"
recusa "a folder's socket entry is a link" "run is a symbolic link" "mkdir -m 700 dados; ln -s '$ALVO' dados/run"
if [ "$(id -u)" -eq 0 ]; then
    recusa "a data folder another account prepared, with links planted" "belongs to another account" \
        "mkdir -m 700 dados; ln -s '$ALVO' dados/run; ln -s '$ALVO/f' dados/server.log; chown -h nobody dados dados/run dados/server.log"
    recusa "a parent folder of another account" "belongs to another account" \
        "mkdir -m 755 aberta; ln -s '$ALVO' aberta/dados; chown -h nobody aberta aberta/dados" "$WORK/aberta/dados/x"
fi

# A quote and a space in the path: the cluster is made, starts, and takes a connection.
DIR="$WORK/d'a b"
(pg_init "$DIR" && pg_start "$DIR") > "$WORK/log" 2>&1 || { cat "$WORK/log" >&2; fail "a cluster in $DIR"; }
[ "$(psql -X -At "$(admin_conninfo "$DIR")" -c "SELECT 41 + 1")" = 42 ] || fail "no connection to the cluster in $DIR"

[ "$fails" -eq 0 ] || { echo "$fails data folder checks failed" >&2; exit 1; }
echo ok
