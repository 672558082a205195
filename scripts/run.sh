#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it; arguments go to
# the program (file names, -localini, -ini:<path>, -noplugins, -tempfile).
#   bash scripts/run.sh
#   bash scripts/run.sh picture.png
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/deps.sh"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BUILD_TESTS=OFF \
      -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build/run" --parallel "${GW_JOBS:-$(nproc)}" --target Glimmerwork
exec "$ROOT/build/run/src/Glimmerwork" "$@"
