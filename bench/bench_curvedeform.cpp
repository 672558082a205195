// The deformation along a curve on a 6000 x 4000 layer: the editing picture the dialog
// builds when it opens (the layer reduced to at most 777 x 444, bicubic), the preview
// drawn after every change of the curve (the editing picture reduced again, bent with
// bilinear sampling), and OK's final pass (the whole layer bent, bicubic). Goals: the
// opening and the preview each within 100 ms.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <memory>

#include "commands/CurveDeformCommands.h"
#include "pixel/IntGeometry.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
// The editing picture of a 6000 x 4000 layer on a large main window, and the preview's
// working size (1.5 x the 185-pixel preview).
constexpr int kEditW = 666, kEditH = 444;

TBitmap* Layer() {
  static std::unique_ptr<TBitmap> B = RampPicture(kWidth, kHeight);
  return B.get();
}

// A wave of five vertices over the editing picture.
TDeformCurve Wave(bool Bezier) {
  return TDeformCurve{true, Bezier, kEditW, kEditH, {{0, 222}, {160, 300}, {333, 150}, {500, 320}, {665, 222}}};
}

struct TThreads {
  explicit TThreads(const benchmark::State& State) { Parallel::SetMaxThreads(int(State.range(0))); }
  ~TThreads() { Parallel::ResetMaxThreads(); }
};

void BM_CurveEditPicture(benchmark::State& State) {
  const TThreads Threads(State);
  TBitmap Edit;
  for (auto _ : State) {
    SetBitmap24(&Edit, kEditW, kEditH, clWhite);
    StretchRect24Sampled(Layer(), BitmapRect(Layer()), &Edit, BitmapRect(&Edit), BitmapRect(&Edit),
                         TAntialiasMode::amBicubic, 100, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CurveEditPicture)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvePreview(benchmark::State& State) {
  const TThreads Threads(State);
  TBitmap Edit;
  SetBitmap24(&Edit, kEditW, kEditH, clWhite);
  StretchRect24Sampled(Layer(), BitmapRect(Layer()), &Edit, BitmapRect(&Edit), BitmapRect(&Edit),
                       TAntialiasMode::amBicubic, 100, nullptr);
  int W = kEditW, H = kEditH;
  FitSizeInto(W, H, Round(1.5 * 185), Round(1.5 * 185));
  const TDeformCurve C = Wave(true);
  TBitmap Work, Copy;
  for (auto _ : State) {
    SetBitmap24(&Work, W, H, clWhite);
    StretchRect24(&Edit, BitmapRect(&Edit), &Work, BitmapRect(&Work), BitmapRect(&Work));
    Copy.Assign(&Work);
    DeformCurveBitmap(C, &Copy, &Work, BitmapRect(&Work), clWhite, TAntialiasMode::amBilinear, true,
                      DeformSmoothPreview);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CurvePreview)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// OK inside the selection (the whole layer): the record's routine from the snapshot.
void BM_CurveFinalPass(benchmark::State& State) {
  const TThreads Threads(State);
  const TCommandValues V = CurveDeformValues(CurveDeformFilterCommand, Wave(true), clWhite);
  TBitmap Bitmap;
  Bitmap.Assign(Layer());
  TBitmap Mask;
  TCommandPass P;
  P.Bitmap = &Bitmap;
  P.Mask = &Mask;
  P.Rect = BitmapRect(Layer());
  P.Values = &V;
  P.SourceOf = [] { return Layer(); };
  for (auto _ : State) {
    CurveDeformFilterCommand.Routine(P);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}
BENCHMARK(BM_CurveFinalPass)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
