#!/usr/bin/env bash
# Installs what the program needs and is missing, builds it in Release with its English
# language pack beside it (Gw11_EN.plg) through scripts/build.sh, and starts it; arguments
# go to the program (file names, -localini, -ini:<path>, -noplugins, -tempfile).
#   bash scripts/run.sh
#   bash scripts/run.sh picture.png
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh"
exec "$ROOT/build/run/src/Glimmerwork" "$@"
