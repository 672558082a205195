#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
#   bash scripts/test.sh                  all tests
#   bash scripts/test.sh -R RectUtils     only the tests whose name matches
# After a full run the readers are fuzzed for a short while (scripts/fuzz.sh 20); set
# GW_SKIP_FUZZ=1 to leave that out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
BUILD=${GW_TEST_BUILD_DIR:-build/test}
# The libraries at -O1 with line tables only (-g1): stack traces keep their files and lines;
# the tests' own code goes without optimisation (tests/CMakeLists.txt).
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DGW_SANITIZE=ON -DGW_BUILD_TESTS=ON -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel "${GW_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" "$@"
if (($# == 0)) && [[ -z "${GW_SKIP_FUZZ:-}" ]]; then
  bash scripts/fuzz.sh 20
fi
