#!/usr/bin/env bash
# Sets our figures beside libvips and ImageMagick in one run, on a 6000 x 4000 picture:
# GaussianBlur radius 20 (vips gaussblur 7, convert -blur 20x7), the turn by 30 degrees,
# bilinear and bicubic, enlarged (vips rotate, convert +distort SRT 30), the per-channel
# median of a 5 x 5 window (vips rank 5 5 12, convert -statistic Median 5x5), the Lanczos3
# reduction to a quarter (vips resize 0.25 --kernel lanczos3, convert -filter Lanczos
# -resize), and JPEG and PNG reading and writing (vips jpegload/jpegsave/pngload/pngsave,
# convert). Each is measured on one thread and on every core.
#
# Ours are the Release benchmarks bench_engine and bench_codecs (scripts/bench.sh builds
# them; they time the routine in process). The other programs run as whole processes on
# files in their own fast formats (.v for libvips, .mpc for ImageMagick); their time is the
# best of RUNS runs less the best of RUNS runs of a plain read and write of the same file.
# Every ratio is ours / theirs from this one run.
#
# Needs, for this measurement only (not for the build or the tests):
#   apt-get install libvips-tools imagemagick
# Usage: bash bench/compare.sh [blur|rotate|median|resize|jpeg|png ...]  (default: all)
# MAGICK=0 leaves ImageMagick out (its single-threaded median and turn take minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
Bench=${GW_BENCH_DIR:-build/bench/bench}
Runs=${RUNS:-3}
Cores=$(nproc)
Convert=/usr/bin/convert
Magick=${MAGICK:-1}
for Tool in vips "$Convert" "$Bench/bench_engine"; do
  command -v "$Tool" >/dev/null || { echo "missing: $Tool (see the head of this script)" >&2; exit 1; }
done
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Wanted=${*:-blur rotate median resize jpeg png}
wants() { [[ " $Wanted " == *" $1 "* ]]; }

# best TIMES COMMAND...: the least wall time of TIMES runs, in seconds.
best() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
n = int(sys.argv[1]); cmd = sys.argv[2:]; best = None
for _ in range(n):
    t = time.perf_counter(); subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL); t = time.perf_counter() - t
    best = t if best is None or t < best else best
print(f"{best:.4f}")
PY
}
# net OP BASE: OP less BASE, at least 1 ms.
net() { python3 -c "print(f'{max($1 - $2, 0.001):.4f}')"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }

# ours BINARY FILTER: the real time in seconds of each benchmark matching FILTER, "name seconds" lines.
ours() {
  QT_QPA_PLATFORM=offscreen "$1" --benchmark_filter="$2" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $1 ~ /^"/ { gsub(/"/, "", $1); printf "%s %.4f\n", $1, $3 / ($5 == "ms" ? 1000 : ($5 == "us" ? 1000000 : 1)) }'
}
pick() { awk -v n="$2" '$1 == n { print $2 }' <<<"$1"; }

# The picture: smooth ramps with noise, as the benchmarks use.
$Convert -size 6000x4000 gradient:navy-orange \( -size 6000x4000 xc:gray +noise Random \) -compose blend \
  -define compose:args=85,15 -composite -depth 8 "$Work/in.ppm"
vips copy "$Work/in.ppm" "$Work/in.v"
[[ $Magick == 0 ]] || $Convert "$Work/in.ppm" "$Work/in.mpc"

echo "| operation | threads | ours | libvips | ImageMagick | ours / libvips | ours / ImageMagick |"
echo "|---|---|---|---|---|---|---|"
row() {  # name threads ours vips magick (magick "-": not measured)
  if [[ $5 == - ]]; then echo "| $1 | $2 | $3 s | $4 s | - | $(ratio "$3" "$4") | - |"
  else echo "| $1 | $2 | $3 s | $4 s | $5 s | $(ratio "$3" "$4") | $(ratio "$3" "$5") |"; fi
}
# magick BASE-ARGS... -- OP-ARGS...: ImageMagick's net time, or "-" with MAGICK=0.
magick() {
  [[ $Magick == 0 ]] && { echo -; return; }
  local Base=() MB MO
  while [[ $1 != -- ]]; do Base+=("$1"); shift; done; shift
  MB=$(best "$Runs" $Convert "${Base[@]}")
  MO=$(best "$Runs" $Convert "$@")
  net "$MO" "$MB"
}

# The baselines: a plain read and write of the whole picture, or, for an operation that
# writes a smaller picture, the read and the write of a crop of the output's size.
VipsBase=(copy "$Work/in.v" "$Work/base.v")
MagickBase=()

# compare LABEL OURS-1 OURS-ALL VIPS-ARGS... -- MAGICK-ARGS...: one row per thread count.
compare() {
  local Label=$1 One=$2 All=$3; shift 3
  local VipsArgs=() MagickArgs=()
  while [[ $1 != -- ]]; do VipsArgs+=("$1"); shift; done; shift
  MagickArgs=("$@")
  for Threads in 1 "$Cores"; do
    export VIPS_CONCURRENCY=$Threads MAGICK_THREAD_LIMIT=$Threads
    local VB VO M
    VB=$(best "$Runs" vips "${VipsBase[@]}")
    VO=$(best "$Runs" vips "${VipsArgs[@]}")
    M=$(magick "$Work/in.mpc" "${MagickBase[@]}" "$Work/base.mpc" -- "$Work/in.mpc" "${MagickArgs[@]}" "$Work/out.mpc")
    if [[ $Threads == 1 ]]; then row "$Label" 1 "$One" "$(net "$VO" "$VB")" "$M"
    else row "$Label" "$Threads" "$All" "$(net "$VO" "$VB")" "$M"; fi
  done
}

Engine=$(ours "$Bench/bench_engine" '.')
if wants blur; then
  compare "Gaussian blur radius 20" "$(pick "$Engine" BM_GaussianBlur20/threads:1/min_time:1.000/real_time)" \
    "$(pick "$Engine" BM_GaussianBlur20/threads:0/min_time:1.000/real_time)" \
    gaussblur "$Work/in.v" "$Work/out.v" 7 -- -blur 20x7
fi
if wants rotate; then
  compare "rotate 30 degrees, bilinear" "$(pick "$Engine" "BM_Rotate30<amBilinear>/threads:1/min_time:1.000/real_time")" \
    "$(pick "$Engine" "BM_Rotate30<amBilinear>/threads:0/min_time:1.000/real_time")" \
    rotate "$Work/in.v" "$Work/out.v" 30 --interpolate bilinear -- \
    -background white -virtual-pixel background -filter point -interpolate bilinear +distort SRT 30
  compare "rotate 30 degrees, bicubic" "$(pick "$Engine" "BM_Rotate30<amBicubic>/threads:1/min_time:1.000/real_time")" \
    "$(pick "$Engine" "BM_Rotate30<amBicubic>/threads:0/min_time:1.000/real_time")" \
    rotate "$Work/in.v" "$Work/out.v" 30 --interpolate bicubic -- \
    -background white -virtual-pixel background -filter point -interpolate bicubic +distort SRT 30
fi
if wants median; then
  compare "median 5 x 5 per channel" "$(pick "$Engine" BM_MedianPerChannel5x5/threads:1/min_time:1.000/real_time)" \
    "$(pick "$Engine" BM_MedianPerChannel5x5/threads:0/min_time:1.000/real_time)" \
    rank "$Work/in.v" "$Work/out.v" 5 5 12 -- -statistic Median 5x5
fi
if wants resize; then
  VipsBase=(extract_area "$Work/in.v" "$Work/base.v" 0 0 1500 1000)
  MagickBase=(-crop 1500x1000+0+0)
  compare "Lanczos3 to 1/4" "$(pick "$Engine" BM_Lanczos3Quarter/threads:1/min_time:1.000/real_time)" \
    "$(pick "$Engine" BM_Lanczos3Quarter/threads:0/min_time:1.000/real_time)" \
    resize "$Work/in.v" "$Work/out.v" 0.25 --kernel lanczos3 -- -filter Lanczos -resize 1500x1000!
  VipsBase=(copy "$Work/in.v" "$Work/base.v")
  MagickBase=()
fi

# The codecs: bench_codecs times our classes in process on its photograph (it makes the
# JPEG file from the wallpaper once); the others read and write the same picture.
if wants jpeg || wants png; then
  [[ -x $Bench/bench_codecs ]] || { echo "missing: $Bench/bench_codecs" >&2; exit 1; }
  Codecs=$(ours "$Bench/bench_codecs" 'BM_(Jpeg|Png)(Decode|Encode)/')
  Photo=${TMPDIR:-/tmp}/glimmerwork-bench-photo-6000x4000.jpg
  vips copy "$Photo" "$Work/photo.v"
  [[ $Magick == 0 ]] || $Convert "$Photo" "$Work/photo.mpc"
  vips pngsave "$Work/photo.v" "$Work/photo.png" --compression 7
  # Reading is set against a copy of the picture in the program's own format, writing
  # against a read of it with a one-pixel write.
  codec() {  # LABEL OURS read|write VIPS-IN VIPS-OUT -- CONVERT-ARGS...
    local Label=$1 Ours=$2 Way=$3 VipsIn=$4 VipsOut=$5; shift 6
    for Threads in 1 "$Cores"; do
      export VIPS_CONCURRENCY=$Threads MAGICK_THREAD_LIMIT=$Threads
      local VB VO M
      if [[ $Way == read ]]; then
        VB=$(best "$Runs" vips copy "$Work/photo.v" "$Work/base.v")
        M=$(magick "$Work/photo.mpc" "$Work/base.mpc" -- "$@")
      else
        VB=$(best "$Runs" vips extract_area "$Work/photo.v" "$Work/base.v" 0 0 1 1)
        M=$(magick "$Work/photo.mpc" -crop 1x1+0+0 "$Work/base.mpc" -- "$@")
      fi
      VO=$(best "$Runs" vips copy "$VipsIn" "$VipsOut")
      row "$Label" "$Threads" "$Ours" "$(net "$VO" "$VB")" "$M"
    done
  }
  if wants jpeg; then
    codec "JPEG read" "$(pick "$Codecs" BM_JpegDecode/min_time:3.000/real_time)" read "$Photo" "$Work/out.v" -- \
      "$Photo" "$Work/out.mpc"
    codec "JPEG write, quality 90" "$(pick "$Codecs" BM_JpegEncode/min_time:3.000/real_time)" write "$Work/photo.v" \
      "$Work/out.jpg[Q=90]" -- "$Work/photo.mpc" -quality 90 "$Work/out.jpg"
  fi
  if wants png; then
    codec "PNG read" "$(pick "$Codecs" BM_PngDecode/min_time:3.000/real_time)" read "$Work/photo.png" "$Work/out.v" -- \
      "$Work/photo.png" "$Work/out.mpc"
    codec "PNG write, level 7" "$(pick "$Codecs" BM_PngEncode/min_time:3.000/real_time)" write "$Work/photo.v" \
      "$Work/out.png[compression=7]" -- "$Work/photo.mpc" -quality 75 "$Work/out.png"
  fi
fi
