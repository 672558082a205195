#!/usr/bin/env bash
# Installs what the program needs and is missing, builds it in Release with its English
# language pack beside it (Gw11_EN.plg) and starts it; arguments go to the program (file
# names, -localini, -ini:<path>, -noplugins, -tempfile).
#   bash scripts/run.sh
#   bash scripts/run.sh picture.png
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/deps.sh" run
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BUILD_TESTS=OFF \
      -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build/run" --parallel "${GW_JOBS:-$(nproc)}" --target Glimmerwork Gw11_EN
exec "$ROOT/build/run/src/Glimmerwork" "$@"
