// Painting speed: a stroke of 1000 dabs of radius 50 across a 4000 x 3000 layer for each
// kind of dab, with and without the layer's transparency mask, and thick styled lines.
// A dab touches only its square, so the figures scale with the radius, not the layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "pixel/RectUtils.h"
#include "tools/FiltresOutils24.h"
#include "tools/LineBrush24.h"

#include "BenchPictures.h"

namespace {

// With these values the path's centres run from x = 200 to 200 + 999 * 7 / 2 = 3696 and stay
// between y = 900 and 2100, so a square of radius 50 around each lies wholly inside the layer.
constexpr int W = 4000, H = 3000, Dabs = 1000, Radius = 50;

// The centre of dab I: a wavy path across the layer, 3.5 pixels between dabs.
TPoint DabPoint(int I) {
  // The product is taken before the integer division, so x advances by 3 and 4 pixels in turn:
  // 200, 203, 207, 210. The divisor 80.0 must stay a floating-point number, or the sine would move
  // in steps of 80 dabs.
  return {200 + I * 7 / 2, 1500 + static_cast<int>(std::lround(600 * std::sin(I / 80.0)))};
}

// Without a mask the pointer stays empty, and the strokes then hand a null mask to the dab
// functions.
struct TLayer {
  std::unique_ptr<TBitmap> Bitmap = Picture(W, H, 1);
  std::unique_ptr<TBitmap> Mask;
  explicit TLayer(bool WithMask) {
    if (WithMask) Mask = Picture(W, H, 2);
  }
};

// Runs the given dab along the whole path in each iteration. The benchmark's argument chooses the
// mask: 0 for none, otherwise one of the layer's size. The layer is made once before the timing,
// so its paint builds up from one iteration to the next. The item rate is dabs per second.
template <class F>
void Stroke(benchmark::State& State, F Dab) {
  TLayer Layer(State.range(0) != 0);
  for (auto _ : State) {
    for (int i = 0; i < Dabs; ++i) Dab(Layer, DabPoint(i));
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Dabs);
}

void BM_ColorDabStroke(benchmark::State& State) {
  TBitmap Tip;
  // The tip is made once, ahead of the stroke, so its cost is not in the figures.
  MakeBrushTip(&Tip, 4, Radius);
  Stroke(State, [&](TLayer& L, TPoint P) {
    // This dab is given the top left corner of its square, hence the centre minus the radius; the
    // drop, smudge, stamp, airbrush and deform dabs below are given the centre itself.
    BrushColorDab(&Tip, 0x3366CC, L.Bitmap.get(), L.Mask.get(), P.X - Radius, P.Y - Radius, 60, NoClipRect);
  });
}
BENCHMARK(BM_ColorDabStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BitmapDabStroke(benchmark::State& State) {
  TBitmap Tip;
  MakeBrushTip(&Tip, 3, Radius);
  auto Source = Picture(2 * Radius + 1, 2 * Radius + 1, 3);
  Stroke(State, [&](TLayer& L, TPoint P) {
    BrushBitmapDab(Source.get(), &Tip, L.Bitmap.get(), L.Mask.get(), P.X - Radius, P.Y - Radius, NoClipRect, 60);
  });
}
BENCHMARK(BM_BitmapDabStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DropStroke(benchmark::State& State) {
  Stroke(State, [](TLayer& L, TPoint P) { DropDab(L.Bitmap.get(), P.X, P.Y, Radius, 50, NoClipRect); });
}
// Only the argument 0 is run, because this dab takes no mask; the deform stroke is the same.
BENCHMARK(BM_DropStroke)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SmudgeStroke(benchmark::State& State) {
  Stroke(State, [](TLayer& L, TPoint P) {
    SmudgeDab(L.Bitmap.get(), L.Mask.get(), P.X, P.Y, Radius, 50, -3, -1, NoClipRect);
  });
}
BENCHMARK(BM_SmudgeStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CloneStampStroke(benchmark::State& State) {
  Stroke(State, [](TLayer& L, TPoint P) {
    // The layer's own bitmap stands both where the pattern stroke passes its pattern and as the
    // bitmap painted, so the stroke works on pixels it is changing itself.
    CloneStampDab(L.Bitmap.get(), nullptr, L.Bitmap.get(), L.Mask.get(), P.X, P.Y, Radius, 150, 200, 80, NoClipRect,
                  false, false);
  });
}
BENCHMARK(BM_CloneStampStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PatternStampStroke(benchmark::State& State) {
  auto Pattern = Picture(64, 64, 4);
  Stroke(State, [&](TLayer& L, TPoint P) {
    CloneStamp2Dab(Pattern.get(), nullptr, L.Bitmap.get(), L.Mask.get(), P.X, P.Y, Radius, 80, NoClipRect, false,
                   false);
  });
}
BENCHMARK(BM_PatternStampStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AirbrushStroke(benchmark::State& State) {
  Stroke(State, [](TLayer& L, TPoint P) {
    AirbrushDab(L.Bitmap.get(), L.Mask.get(), P.X, P.Y, Radius, 30, 0x3366CC, 4, NoClipRect);
  });
}
BENCHMARK(BM_AirbrushStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DeformStroke(benchmark::State& State) {
  Stroke(State, [](TLayer& L, TPoint P) { DeformDab(L.Bitmap.get(), P.X, P.Y, Radius, 40, 0, NoClipRect); });
}
BENCHMARK(BM_DeformStroke)->Arg(0)->Unit(benchmark::kMillisecond);

// The same path drawn as one thick line per pair of dab points, 101 pixels wide.
void BM_ThickLineStroke(benchmark::State& State) {
  // Here the argument is the line style, not the choice of a mask as in the strokes above.
  const int Style = static_cast<int>(State.range(0));
  auto B = Picture(W, H, 1);
  for (auto _ : State) {
    // The line drawing keeps state between calls. Resetting it before each stroke gives every
    // iteration the same start, while the 999 lines of one stroke follow each other without a
    // reset.
    ResetBrushLineState();
    for (int i = 0; i + 1 < Dabs; ++i) {
      const TPoint P = DabPoint(i), Q = DabPoint(i + 1);
      DrawBrushLine(B.get(), P.X, P.Y, Q.X, Q.Y, 0x3366CC, 2 * Radius + 1, Style, NoClipRect);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ThickLineStroke)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
