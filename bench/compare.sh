#!/usr/bin/env bash
# Sets our figures beside libvips and ImageMagick in one run, on a 6000 x 4000 picture:
# GaussianBlur radius 20 (vips gaussblur 7, convert -blur 20x7), the box blur at radii 1, 2, 3, 5, 8
# and 20 (vips convsep of a row of ones, integer precision), the turn by 30 degrees,
# bilinear and bicubic, enlarged, on white (vips rotate, convert +distort SRT 30), the
# per-channel median of a 5 x 5 window (vips rank 5 5 12, convert -statistic Median 5x5),
# the Lanczos3 reduction to a quarter (vips resize 0.25 --kernel lanczos3 --gap 0, convert
# -filter Lanczos -resize), and JPEG and PNG reading and writing. Each is measured on one
# thread and on every core.
#
# Matched settings: JPEG written at quality 90 with 4:2:0 chroma subsampling, as our writer
# does (libvips would keep full chroma at quality 90 by default: the script asks for
# subsample_mode=on); PNG written at level 7 with the Sub filter on every row, as ours
# (libvips' default filter differs: the script asks for filter=sub).
#
# Ours are the Release benchmarks bench_engine and bench_codecs (scripts/bench.sh builds
# them; they time the routine in process, into a destination made before the timing).
# libvips is timed in process too, by bench/vips_inmemory.c, which this script builds
# against libvips' C API: the picture is read into memory once, and each run builds the
# operation and evaluates it on libvips' threads into one output buffer kept from run to
# run (files of its own .v format would map a new window of the file for every strip and
# mislead). ImageMagick runs as whole processes on its .mpc files: the best of RUNS runs
# less the best of RUNS runs of a plain read and write of the same file.
#
# Times: on one thread the CPU time (ours: the benchmark's, which runs on the calling
# thread; libvips: the whole process's, with VIPS_CONCURRENCY=1), which a shared machine
# disturbs least; on every core the wall time. Every ratio is ours / theirs from this run.
#
# Needs, for this measurement only (not for the build or the tests):
#   apt-get install libvips-tools libvips-dev imagemagick
# Usage: bash bench/compare.sh [blur|box|rotate|fresh|median|resize|jpeg|png ...]  (default: all)
# ("fresh": the turn and the reduction into a new image, as a first call makes them.)
# MAGICK=0 leaves ImageMagick out (its single-threaded median and turn take minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
Bench=${GW_BENCH_DIR:-build/bench/bench}
Runs=${RUNS:-3}
Cores=$(nproc)
Convert=/usr/bin/convert
Magick=${MAGICK:-1}
for Tool in vips cc pkg-config "$Convert" "$Bench/bench_engine"; do
  command -v "$Tool" >/dev/null || { echo "missing: $Tool (see the head of this script)" >&2; exit 1; }
done
pkg-config --exists vips || { echo "missing: libvips-dev (see the head of this script)" >&2; exit 1; }
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
Wanted=${*:-blur box rotate fresh median resize jpeg png}
wants() { [[ " $Wanted " == *" $1 "* ]]; }

Vips=$Work/vips_inmemory
# shellcheck disable=SC2046
cc -O2 -o "$Vips" bench/vips_inmemory.c $(pkg-config --cflags --libs vips)

echo "Load before the run: $(uptime)"
echo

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

# ours BINARY FILTER: "name wall cpu" in seconds for each benchmark matching FILTER.
ours() {
  QT_QPA_PLATFORM=offscreen "$1" --benchmark_filter="$2" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $1 ~ /^"/ { gsub(/"/, "", $1); s = ($5 == "ms" ? 1000 : ($5 == "us" ? 1000000 : 1));
                                   printf "%s %.4f %.4f\n", $1, $3 / s, $4 / s }'
}
# pick LINES NAME THREADS: the wall time of NAME, or its CPU time when THREADS is 1.
pick() { awk -v n="$2" -v t="$3" '$1 == n { print (t == 1 ? $3 : $2) }' <<<"$1"; }
# vips THREADS ARGS...: libvips' time in process, CPU time on one thread, wall time otherwise.
vips_time() {
  local Threads=$1; shift
  VIPS_CONCURRENCY=$Threads "$Vips" "$Runs" "$@" | awk -v t="$Threads" '{ print (t == 1 ? $2 : $1) }'
}

# The picture: smooth ramps with noise, as the benchmarks use.
$Convert -size 6000x4000 gradient:navy-orange \( -size 6000x4000 xc:gray +noise Random \) -compose blend \
  -define compose:args=85,15 -composite -depth 8 "$Work/in.ppm"
vips copy "$Work/in.ppm" "$Work/in.v"
[[ $Magick == 0 ]] || $Convert "$Work/in.ppm" "$Work/in.mpc"

echo "| operation | threads | time | ours | libvips | ImageMagick | ours / libvips | ours / ImageMagick |"
echo "|---|---|---|---|---|---|---|---|"
row() {  # name threads ours vips magick (magick "-": not measured)
  local Kind=wall
  [[ $2 == 1 ]] && Kind=CPU
  if [[ $5 == - ]]; then echo "| $1 | $2 | $Kind | $3 s | $4 s | - | $(ratio "$3" "$4") | - |"
  else echo "| $1 | $2 | $Kind | $3 s | $4 s | $5 s | $(ratio "$3" "$4") | $(ratio "$3" "$5") |"; fi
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

# The baseline of ImageMagick: a plain read and write of the whole picture, or, for an
# operation that writes a smaller picture, the read and the write of a crop of its size.
MagickBase=()

# compare LABEL BENCHMARK VIPS-ARGS... -- MAGICK-ARGS...: one row per thread count.
# BENCHMARK is the bench_engine name with THREADS where the thread count goes.
compare() {
  local Label=$1 Name=$2; shift 2
  local VipsArgs=() MagickArgs=()
  while [[ $1 != -- ]]; do VipsArgs+=("$1"); shift; done; shift
  MagickArgs=("$@")
  for Threads in 1 "$Cores"; do
    export MAGICK_THREAD_LIMIT=$Threads
    local Ours M
    Ours=$(pick "$Engine" "${Name/THREADS/$([[ $Threads == 1 ]] && echo 1 || echo 0)}" "$Threads")
    M=$(magick "$Work/in.mpc" "${MagickBase[@]}" "$Work/base.mpc" -- "$Work/in.mpc" "${MagickArgs[@]}" "$Work/out.mpc")
    row "$Label" "$Threads" "$Ours" "$(vips_time "$Threads" "$Work/in.v" "${VipsArgs[@]}")" "$M"
  done
}

Engine=$(ours "$Bench/bench_engine" '.')
if wants blur; then
  compare "Gaussian blur radius 20" "BM_GaussianBlur20/threads:THREADS/min_time:1.000/real_time" \
    blur 7 -- -blur 20x7
fi
if wants box; then
  # No ImageMagick row: its box filters are not a separable mean of the same window.
  for Radius in 1 2 3 5 8 20; do
    for Threads in 1 "$Cores"; do
      Ours=$(pick "$Engine" "BM_BoxBlurRadius/threads:$([[ $Threads == 1 ]] && echo 1 || echo 0)/radius:$Radius/min_time:1.000/real_time" "$Threads")
      row "box blur radius $Radius" "$Threads" "$Ours" "$(vips_time "$Threads" "$Work/in.v" box "$Radius")" -
    done
  done
fi
if wants rotate; then
  compare "rotate 30 degrees, bilinear" "BM_Rotate30<TAntialiasMode::amBilinear>/threads:THREADS/min_time:1.000/real_time" \
    rotate 30 bilinear -- \
    -background white -virtual-pixel background -filter point -interpolate bilinear +distort SRT 30
  compare "rotate 30 degrees, bicubic" "BM_Rotate30<TAntialiasMode::amBicubic>/threads:THREADS/min_time:1.000/real_time" \
    rotate 30 bicubic -- \
    -background white -virtual-pixel background -filter point -interpolate bicubic +distort SRT 30
fi
if wants fresh; then
  # The first call of a process: ours into a new bitmap each time, libvips into a newly
  # allocated buffer each run (FRESH_OUTPUT=1), both allocated within the time.
  fresh() {  # LABEL BENCHMARK VIPS-ARGS...
    local Label=$1 Name=$2; shift 2
    for Threads in 1 "$Cores"; do
      local Ours V
      Ours=$(pick "$Engine" "${Name/THREADS/$([[ $Threads == 1 ]] && echo 1 || echo 0)}" "$Threads")
      V=$(export FRESH_OUTPUT=1; vips_time "$Threads" "$Work/in.v" "$@")
      row "$Label, into a new image" "$Threads" "$Ours" "$V" -
    done
  }
  fresh "rotate 30 degrees, bilinear" "BM_Rotate30Fresh<amBilinear>/threads:THREADS/min_time:1.000/real_time" \
    rotate 30 bilinear
  fresh "rotate 30 degrees, bicubic" "BM_Rotate30Fresh<amBicubic>/threads:THREADS/min_time:1.000/real_time" \
    rotate 30 bicubic
  fresh "Lanczos3 to 1/4" "BM_Lanczos3QuarterFresh/threads:THREADS/min_time:1.000/real_time" resize 0.25
fi
if wants median; then
  compare "median 5 x 5 per channel" "BM_MedianPerChannel5x5/threads:THREADS/min_time:1.000/real_time" \
    rank 5 5 12 -- -statistic Median 5x5
fi
if wants resize; then
  MagickBase=(-crop 1500x1000+0+0)
  compare "Lanczos3 to 1/4" "BM_Lanczos3Quarter/threads:THREADS/min_time:1.000/real_time" \
    resize 0.25 -- -filter Lanczos -resize 1500x1000!
  MagickBase=()
fi

# The codecs: bench_codecs times our classes in process on its photograph (it makes the
# JPEG file from the wallpaper once) on one thread; libvips reads from and writes to memory
# buffers; ImageMagick reads and writes the same picture as files.
if wants jpeg || wants png; then
  [[ -x $Bench/bench_codecs ]] || { echo "missing: $Bench/bench_codecs" >&2; exit 1; }
  # One benchmark at a time: the CSV report stops at the first one whose counters differ
  # from those of the first.
  Codecs=$(for B in BM_JpegDecode/ BM_JpegEncode/ "BM_PngDecode/1/" "BM_PngDecode/$Cores/" "BM_PngEncode/1/" \
    "BM_PngEncode/$Cores/"; do
    ours "$Bench/bench_codecs" "^$B"
  done)
  Photo=${TMPDIR:-/tmp}/glimmerwork-bench-photo-6000x4000.jpg
  vips copy "$Photo" "$Work/photo.v"
  [[ $Magick == 0 ]] || $Convert "$Photo" "$Work/photo.mpc"
  vips pngsave "$Work/photo.v" "$Work/photo.png" --compression 7 --filter sub
  # ImageMagick's reading is set against a copy of the picture in its own format, its
  # writing against a read of it with a one-pixel write.
  codec() {  # LABEL OURS-NAME read|write VIPS-ARGS... -- CONVERT-ARGS...
    local Label=$1 Name=$2 Way=$3; shift 3
    local VipsArgs=()
    while [[ $1 != -- ]]; do VipsArgs+=("$1"); shift; done; shift
    for Threads in 1 "$Cores"; do
      export MAGICK_THREAD_LIMIT=$Threads
      local M
      if [[ $Way == read ]]; then
        M=$(magick "$Work/photo.mpc" "$Work/base.mpc" -- "$@")
      else
        M=$(magick "$Work/photo.mpc" -crop 1x1+0+0 "$Work/base.mpc" -- "$@")
      fi
      # A name with %T is our benchmark on that many threads.
      row "$Label" "$Threads" "$(pick "$Codecs" "${Name//%T/$Threads}" "$Threads")" \
        "$(vips_time "$Threads" "${VipsArgs[@]}")" "$M"
    done
  }
  if wants jpeg; then
    codec "JPEG read" BM_JpegDecode/min_time:3.000/real_time read "$Photo" jpegload -- "$Photo" "$Work/out.mpc"
    codec "JPEG write, quality 90, 4:2:0" BM_JpegEncode/min_time:3.000/real_time write "$Work/photo.v" jpegsave 90 -- \
      "$Work/photo.mpc" -quality 90 -sampling-factor 4:2:0 "$Work/out.jpg"
  fi
  if wants png; then
    codec "PNG read" "BM_PngDecode/%T/min_time:3.000/real_time" read "$Work/photo.png" pngload -- \
      "$Work/photo.png" "$Work/out.mpc"
    codec "PNG write, level 7, Sub filter" "BM_PngEncode/%T/min_time:3.000/real_time" write "$Work/photo.v" pngsave 7 -- \
      "$Work/photo.mpc" -quality 71 "$Work/out.png"
  fi
fi
echo
echo "Load after the run: $(uptime)"
