#!/usr/bin/env bash
# Pictures of the chamber history list in Portuguese, Spanish and English, opened by zunda-host through
# the library's entry point, headless: tests/ph_lista/screenshots.sh [OUTDIR]
# (default build/screenshots/ph_lista). The list needs its database: ZUNDA_CONNINFO (with user and
# password), else the private demo cluster (scripts/db start) as the demo operator SUPERVISOR.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
PRESET="${ZUNDA_PRESET:-debug}"
OUT="${1:-$ZUNDA_ROOT/build/screenshots/ph_lista}"
cd "$ZUNDA_ROOT"
[ -d "build/$PRESET" ] || cmake --preset "$PRESET" >/dev/null
cmake --build "build/$PRESET" --target zunda-host zunda_ph >/dev/null

CONNINFO="${ZUNDA_CONNINFO:-}"
if [ -z "$CONNINFO" ]; then
    DATA="$(zunda_data_dir)"
    "$ZUNDA_ROOT/scripts/db" status >/dev/null 2>&1 || die "no database: run scripts/db start or set ZUNDA_CONNINFO"
    # The password goes through the environment, never on a command line others can read.
    export PGPASSWORD="$(sed -n 's/^ZUNDA_SUPERVISOR_PASSWORD=//p' "$DATA/credentials")"
    CONNINFO="host=$DATA/run dbname=zunda user=SUPERVISOR"
fi
mkdir -p "$OUT"
for lang in 1:pt 2:es 3:en; do
    QT_QPA_PLATFORM=offscreen "build/$PRESET/bin/zunda-host" --conninfo "$CONNINFO" --language "${lang%%:*}" \
        --screenshot "$OUT/F_DigitacaoPH_${lang##*:}.png"
done
say "screenshots in $OUT"
