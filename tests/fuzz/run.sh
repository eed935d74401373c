#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan; preset "fuzz", folder build/fuzz) and runs each for a
# bounded time, keeping its corpus. Not part of ctest.   tests/fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SECONDS_EACH="${1:-60}"
TARGETS=(fuzz_processarString fuzz_ConverterMedicaoPH fuzz_DivisorPacotes fuzz_CodigoBarras fuzz_DataHora)

command -v clang++ >/dev/null || { echo "clang++ is needed (apt install clang)"; exit 1; }
cd "$ROOT"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${TARGETS[@]}"
OUT="$ROOT/build/fuzz/tests/fuzz"

status=0
for t in "${TARGETS[@]}"; do
    mkdir -p "$OUT/corpus/$t"
    echo "== running $t for ${SECONDS_EACH}s"
    if ! "$OUT/$t" -max_total_time="$SECONDS_EACH" -max_len=512 -print_final_stats=1 "$OUT/corpus/$t" \
            2>"$OUT/$t.log"; then
        echo "!! $t found a failure, see $OUT/$t.log"; status=1
    fi
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$OUT/$t.log" || true
done
exit $status
