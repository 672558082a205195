#!/usr/bin/env bash
# Builds the fuzzing harnesses (clang and libFuzzer, in build/fuzz), writes their seeds
# with the program's own writers, and runs every harness for a bounded time.
#   bash scripts/fuzz.sh                 20 seconds per harness, several at a time (CI)
#   bash scripts/fuzz.sh 600             a longer campaign
#   bash scripts/fuzz.sh 60 2            60 seconds each, two at a time
#   GW_FUZZ_ONLY="png gif" bash scripts/fuzz.sh 120
# Exits non-zero when a harness meets a crash, a leak, a timeout or an out-of-memory,
# and prints the path of the input that shows it. Inputs found interesting are kept
# between runs in build/fuzz/corpus/<harness>.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_EACH=${1:-20}
CORES=$(nproc)
JOBS=${2:-$(( CORES * 3 / 4 > 0 ? CORES * 3 / 4 : 1 ))}
BUILD=${GW_FUZZ_BUILD_DIR:-build/fuzz}
CLANG_VERSION=16

bash scripts/deps.sh
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DCMAKE_C_COMPILER=clang-$CLANG_VERSION -DCMAKE_CXX_COMPILER=clang++-$CLANG_VERSION \
      -DGW_BUILD_FUZZ=ON >/dev/null
cmake --build "$BUILD" --parallel "${GW_JOBS:-$CORES}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp}
# Stacks with file names and lines.
SYMBOLIZER=/usr/lib/llvm-$CLANG_VERSION/bin/llvm-symbolizer
[[ -x "$SYMBOLIZER" ]] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$SYMBOLIZER}

SEEDS=$BUILD/seeds
rm -rf "$SEEDS"
"$BUILD/tests/fuzz/write_fuzz_seeds" "$SEEDS" >/dev/null
"$BUILD/tests/fuzz/write_handover_seeds" "$SEEDS/handover" >/dev/null

# Harness and the largest input worth trying for its format.
declare -A MAX_LEN=(
  [gwi]=65536 [gwi_preview]=65536 [gws]=16384 [gwv]=16384 [gwc]=4096 [gwd]=4096 [text_record]=4096 [bmp]=65536 [png]=65536 [png_stream]=65536
  [jpeg]=65536 [gif]=32768 [icon]=32768 [xdata]=32768 [hdr]=16384 [ini]=131072 [brushes]=65536
  [exif]=65536 [decode_reply]=32768 [handover]=4096 [metadata]=16384 [clipboard]=65536 [dispatch]=65536
  [library]=8192 [thumbnail]=65536 [channel]=65536
)
HARNESSES=${GW_FUZZ_ONLY:-gwi gwi_preview gws gwv gwc gwd text_record bmp png png_stream jpeg gif icon xdata hdr ini brushes
  exif decode_reply handover metadata clipboard dispatch library thumbnail channel}

mkdir -p "$BUILD/logs"
export BUILD SEEDS SECONDS_EACH ROOT
run_one() {
  local name=$1 max_len=$2
  local corpus=$BUILD/corpus/$name artifacts=$BUILD/artifacts/$name log=$BUILD/logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$SEEDS/$name"
  # Its own temporary folder: the settings harness writes its input there.
  local tmp dict=()
  tmp=$(mktemp -d)
  # A dictionary of the format's tokens where there is one (gwi_preview shares gwi's).
  [[ -f "$ROOT/tests/fuzz/${name%%_*}.dict" ]] && dict=(-dict="$ROOT/tests/fuzz/${name%%_*}.dict")
  if TMPDIR=$tmp "$BUILD/tests/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
       -timeout=10 -max_len="$max_len" -artifact_prefix="$artifacts/" -print_final_stats=1 \
       "${dict[@]}" "$corpus" "$SEEDS/$name" >"$log" 2>&1; then
    echo "fuzz_$name: no fault in ${SECONDS_EACH}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
    rm -rf "$tmp"
    return 0
  fi
  rm -rf "$tmp"
  # One block per harness, printed at once so that parallel reports do not mix.
  local report
  report="fuzz_$name: FAULT
$(grep -m1 -E '^==[0-9]+==ERROR|runtime error|ALARM: working on the last Unit|out-of-memory' "$log" | sed 's/^/  /')
$(grep -m4 -E '^ +#[0-9]+ .* in .*/(src|tests)/[^ ]*\.(cpp|h):' "$log" | sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in /  at /; s#[^ ]*/(src|tests)/#\1/#')
$(grep -E 'Test unit written to' "$log" | sed 's/.*Test unit written to /  input: /')
  log: $log"
  echo "$report"
  return 1
}
export -f run_one

status=0
for name in $HARNESSES; do
  [[ -n "${MAX_LEN[$name]:-}" ]] || { echo "no such harness: $name" >&2; exit 2; }
  echo "$name ${MAX_LEN[$name]}"
done | xargs -P "$JOBS" -L1 bash -c 'run_one "$0" "$1"' || status=1
if ((status)); then
  echo "Fuzzing found faults: see the inputs above (replay one with $BUILD/tests/fuzz/fuzz_<harness> <input>)."
fi
exit $status
