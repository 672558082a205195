#!/usr/bin/env bash
# Sets GaussianBlur at radius 20 on 6000 x 4000 beside ImageMagick's single-threaded
# "-blur 20x7" and libvips' single-threaded "gaussblur 7" on a picture of the same size,
# in one run. The other programs are timed with and without the blur; the difference is
# their blur's time. Needs imagemagick and libvips-tools (for this measurement only) and
# the Release benchmarks built by scripts/bench.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
now() { date +%s.%N; }
span() { python3 -c "print(f'{$2 - $1:.3f}')"; }

ours=$(QT_QPA_PLATFORM=offscreen build/bench/bench/bench_filters --benchmark_filter=GaussianBlur6000x4000 \
         --benchmark_format=csv 2>/dev/null | awk -F, '/GaussianBlur6000x4000/ {print $3 / 1000}')

/usr/bin/convert -size 6000x4000 xc:gray +noise Random -depth 8 "$Work/in.ppm"
export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1
t0=$(now); /usr/bin/convert "$Work/in.ppm" -depth 8 "$Work/a.ppm"; t1=$(now)
/usr/bin/convert "$Work/in.ppm" -blur 20x7 -depth 8 "$Work/b.ppm"; t2=$(now)
im=$(python3 -c "print(f'{($t2 - $t1) - ($t1 - $t0):.3f}')")
vips copy "$Work/in.ppm" "$Work/in.v"
t0=$(now); vips copy "$Work/in.v" "$Work/a.v"; t1=$(now)
vips gaussblur "$Work/in.v" "$Work/b.v" 7; t2=$(now)
vi=$(python3 -c "print(f'{($t2 - $t1) - ($t1 - $t0):.3f}')")

echo "GaussianBlur radius 20, 6000 x 4000: ours ${ours} s, ImageMagick -blur 20x7 ${im} s, vips gaussblur 7 ${vi} s"
python3 -c "print(f'ours / ImageMagick = {$ours / $im:.2f}; ours / vips = {$ours / $vi:.2f}')"
