#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
#   bash scripts/test.sh                  all tests
#   bash scripts/test.sh -R RectUtils     only the tests whose name matches
# A full run also fuzzes the readers for a short while (scripts/fuzz.sh 20), at a lower
# priority beside the build and the tests, so that it takes the cores they leave idle; its
# report follows theirs. Set GW_SKIP_FUZZ=1 to leave it out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
BUILD=${GW_TEST_BUILD_DIR:-build/test}

fuzz_pid=""
fuzz_log=""
if (($# == 0)) && [[ -z "${GW_SKIP_FUZZ:-}" ]]; then
  fuzz_log=$(mktemp)
  # A process group of its own, so that an early end takes its builds and harnesses too.
  setsid nice -n 10 bash scripts/fuzz.sh 20 >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
fi
# Whatever ends this script ends the fuzzing with it.
trap '[[ -n "$fuzz_pid" ]] && kill -- "-$fuzz_pid" 2>/dev/null; [[ -n "$fuzz_log" ]] && rm -f "$fuzz_log"' EXIT

# The libraries at -O1 with line tables only (-g1): stack traces keep their files and lines;
# the tests' own code goes without optimisation (tests/CMakeLists.txt).
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DGW_SANITIZE=ON -DGW_BUILD_TESTS=ON -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "${GW_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
status=0
ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" "$@" || status=$?
if [[ -n "$fuzz_pid" ]]; then
  fuzz_status=0
  wait "$fuzz_pid" || fuzz_status=$?
  fuzz_pid=""
  echo "Fuzzing (scripts/fuzz.sh 20):"
  cat "$fuzz_log"
  ((fuzz_status == 0)) || status=$fuzz_status
fi
exit "$status"
