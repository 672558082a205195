#!/usr/bin/env bash
# Makes docs/screenshot.png: the program, built in Release with its English pack, started on a
# virtual display with a photograph (one of Debian's MATE wallpapers), its window captured and
# scaled down to a small PNG.
#   bash scripts/screenshot.sh [photograph]
# GW_PROGRAM=<path of a built Glimmerwork> uses that program (its language pack beside it)
# instead of building the Release one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PHOTO=${1:-/usr/share/backgrounds/mate/nature/LadyBird.jpg}
OUT="$ROOT/docs/screenshot.png"
bash "$ROOT/scripts/deps.sh" run
for p in xvfb xauth xdotool imagemagick mate-backgrounds; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
PROGRAM=${GW_PROGRAM:-}
if [[ -z "$PROGRAM" ]]; then
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BUILD_TESTS=OFF \
        -DGW_BUILD_BENCH=OFF >/dev/null
  cmake --build "$ROOT/build/run" --parallel "${GW_JOBS:-$(nproc)}" --target Glimmerwork Gw11_EN
  PROGRAM="$ROOT/build/run/src/Glimmerwork"
fi

WORK=$(mktemp -d)
XVFB_PID="" APP_PID=""
cleanup() {
  [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# A home of its own: the picture is shown as a first start shows it, and nothing of the user's
# settings or single-instance link is touched.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
exec {fd}>"$WORK/display"
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$WORK/display" | tr -d '[:space:]')"
"$PROGRAM" "$PHOTO" >"$WORK/program.log" 2>&1 &
APP_PID=$!
# The main window, then a few seconds for the picture, its layer's thumbnail and the palette.
MAIN=""
for _ in $(seq 600); do
  MAIN=$(xdotool search --onlyvisible --name '^Glimmerwork' 2>/dev/null | head -n 1 || true)
  [[ -n "$MAIN" ]] && break
  sleep 0.1
done
[[ -n "$MAIN" ]] || { echo "screenshot: the program's window did not show" >&2; exit 1; }
xdotool windowmove "$MAIN" 0 0 windowsize "$MAIN" 1280 800 2>/dev/null || true
sleep "${GW_SETTLE:-4}"
import -window root "$WORK/full.png"
convert "$WORK/full.png" -resize 960x -strip -colors 256 -define png:compression-level=9 "$OUT"
echo "screenshot: $OUT ($(stat -c %s "$OUT") bytes)"
