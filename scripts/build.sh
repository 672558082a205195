#!/usr/bin/env bash
# Installs what the program needs and is missing and builds it in Release in build/run:
# the program with its English language pack beside it (Gw11_EN.plg), its companions, the
# decoding helper, the thumbnailer, the manual pages and the help page. It starts nothing:
# scripts/run.sh builds through it and then starts the program, and an installation is
#   bash scripts/build.sh && cmake --install build/run --prefix ~/.local
# (scripts/uninstall.sh takes it away again).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/deps.sh" run
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BUILD_TESTS=OFF \
      -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build/run" --parallel "${GW_JOBS:-$(nproc)}"
