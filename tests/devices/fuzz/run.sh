#!/usr/bin/env bash
# Builds the libFuzzer targets of the device parsers with clang (ASan + UBSan) and runs each for a
# bounded time. Not part of ctest.   tests/devices/fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../../.." && pwd)"
SECONDS_EACH="${1:-60}"
OUT="${ZUNDA_FUZZ_DIR:-$ROOT/build/fuzz}"
mkdir -p "$OUT"

command -v clang++ >/dev/null || { echo "clang++ is needed (apt install clang)"; exit 1; }
QT_FLAGS="$(pkg-config --cflags Qt6Core)"
QT_LIBS="$(pkg-config --libs Qt6Core)"
CXX="clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$ROOT/src $QT_FLAGS"

SRC="$ROOT/src/devices"
build() {
    local name="$1"; shift
    echo "== building $name"
    $CXX -o "$OUT/$name" "$HERE/$name.cpp" "$@" $QT_LIBS
}
build fuzz_processarString "$SRC/U_RotinaBalanca.cpp" "$SRC/TextoNumerico.cpp"
build fuzz_ConverterMedicaoPH "$SRC/MedicaoPH.cpp" "$SRC/TextoNumerico.cpp"
build fuzz_DivisorPacotes "$SRC/DivisorPacotes.cpp"

status=0
for t in fuzz_processarString fuzz_ConverterMedicaoPH fuzz_DivisorPacotes; do
    mkdir -p "$OUT/corpus/$t"
    echo "== running $t for ${SECONDS_EACH}s"
    if ! "$OUT/$t" -max_total_time="$SECONDS_EACH" -max_len=512 -print_final_stats=1 "$OUT/corpus/$t" \
            2>"$OUT/$t.log"; then
        echo "!! $t found a failure, see $OUT/$t.log"; status=1
    fi
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$OUT/$t.log" || true
done
exit $status
