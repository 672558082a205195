// The perspective and horizon corrections on a 6000 x 4000 background: each final pass
// (the record run on a layered image, its background snapshot included, as OK runs it)
// beside the engine routine alone on the same picture (the projective mapping of the
// pixel engine, the engine's rotation); and the dialogs' previews, made at the size the
// dialog previews (a reduced copy fitting 600 x 500), with the reduction of the
// background to that copy that each opening of a dialog makes. Threads: every core, and
// one (/threads:1) for the comparison with single-threaded libvips.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPictures.h"
#include "commands/CorrectionCommands.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Parallel.h"
#include "pixel/Rotation24.h"
#include "pixel/TransformData.h"
#include "pixel/TransformFunc.h"

namespace {

constexpr int W = 6000, H = 4000;
// A building seen from below: the sides converge upward.
const std::array<TPoint, 4> Quad{TPoint{600, 200}, TPoint{5400, 200}, TPoint{5900, 3900}, TPoint{100, 3900}};

const TBitmap& Source() {
  static const auto P = RampPicture(W, H);
  return *P;
}

void Threads(benchmark::State& State) { Parallel::SetMaxThreads(int(State.range(0))); }
void Pixels(benchmark::State& State, int64_t N) { State.SetItemsProcessed(State.iterations() * N); }

// The engine alone: the quadrilateral stretched onto its bounds, into a bitmap of them.
void BM_ProjectiveEngine6000x4000(benchmark::State& State) {
  Threads(State);
  TProjectiveTransformation T;
  T.SetP0(Quad[0]);
  T.SetP1(Quad[1]);
  T.SetP2(Quad[2]);
  T.SetP3(Quad[3]);
  T.SetFlagInvert(true);
  const TRect B = T.GetBounds();
  T.SetSrcRect(B);
  TBitmap Out(B.Width(), B.Height(), TPixelFormat::pf24bit);
  for (auto _ : State) {
    TransformBitmapAt(&Source(), &Out, TPoint{B.Left, B.Top}, &T, TAntialiasMode::amBicubic, clWhite);
    benchmark::DoNotOptimize(Out.ScanLine(0));
  }
  Pixels(State, int64_t(B.Width()) * B.Height());
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_ProjectiveEngine6000x4000)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// The record as OK runs it, the snapshot of the background included.
void BM_PerspectiveFinalPass6000x4000(benchmark::State& State) {
  Threads(State);
  TCommandValues V(PerspectiveCommand.Params);
  SetPerspectiveCorners(V, Quad);
  std::unique_ptr<TMyImageLayered> Img;
  for (auto _ : State) {
    State.PauseTiming();
    Img = std::make_unique<TMyImageLayered>();
    Img->AddBackground(&Source(), nullptr, QStringLiteral("#0"));
    State.ResumeTiming();
    RunOnDocument(PerspectiveCommand, V, *Img);
    benchmark::DoNotOptimize(Img->Layers()->GetItem(0)->Bitmap()->ScanLine(0));
  }
  Pixels(State, int64_t(W) * H);
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_PerspectiveFinalPass6000x4000)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine alone: the turn by 2 degrees about the centre, bicubic, same size.
void BM_RotationEngine6000x4000(benchmark::State& State) {
  Threads(State);
  TBitmap Out;
  for (auto _ : State) {
    RotateBitmapTo(&Source(), &Out, 2, false, clWhite, TAntialiasMode::amBicubic);
    benchmark::DoNotOptimize(Out.ScanLine(0));
  }
  Pixels(State, int64_t(W) * H);
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_RotationEngine6000x4000)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HorizonFinalPass6000x4000(benchmark::State& State) {
  Threads(State);
  TCommandValues V(HorizonCommand.Params);
  V.Set("Angle", -2);
  V.Set("Crop", true);
  std::unique_ptr<TMyImageLayered> Img;
  for (auto _ : State) {
    State.PauseTiming();
    Img = std::make_unique<TMyImageLayered>();
    Img->AddBackground(&Source(), nullptr, QStringLiteral("#0"));
    State.ResumeTiming();
    RunOnDocument(HorizonCommand, V, *Img);
    benchmark::DoNotOptimize(Img->Layers()->GetItem(0)->Bitmap()->ScanLine(0));
  }
  Pixels(State, int64_t(W) * H);
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_HorizonFinalPass6000x4000)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// The reduced copy a dialog makes when it opens: the background fitted into 600 x 500.
std::unique_ptr<TBitmap> Reduced() {
  int TW = W, TH = H;
  FitSizeInto(TW, TH, 600, 500);
  auto T = std::make_unique<TBitmap>();
  StretchBitmap24(TW, TH, uint8_t(TStretchMode::smBicubic), const_cast<TBitmap*>(&Source()), T.get());
  return T;
}

void BM_CorrectionOpenReducedCopy6000x4000(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(Reduced());
  Pixels(State, int64_t(W) * H);
}
BENCHMARK(BM_CorrectionOpenReducedCopy6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A preview of each dialog: the copy corrected into a white bitmap of its size.
void BM_PerspectivePreview(benchmark::State& State) {
  const auto Copy = Reduced();
  const double R = double(W) / Copy->Width();
  TProjectiveTransformation T;
  T.SetP0(TPoint{int(Quad[0].X / R), int(Quad[0].Y / R)});
  T.SetP1(TPoint{int(Quad[1].X / R), int(Quad[1].Y / R)});
  T.SetP2(TPoint{int(Quad[2].X / R), int(Quad[2].Y / R)});
  T.SetP3(TPoint{int(Quad[3].X / R), int(Quad[3].Y / R)});
  T.SetFlagInvert(true);
  T.SetSrcRect(T.GetBounds());
  TBitmap Out;
  for (auto _ : State) {
    SetBitmap24(&Out, Copy->Width(), Copy->Height(), clWhite);
    TransformBitmap(Copy.get(), &Out, &T, TAntialiasMode::amBilinear, clWhite);
    benchmark::DoNotOptimize(Out.ScanLine(0));
  }
  Pixels(State, int64_t(Copy->Width()) * Copy->Height());
}
BENCHMARK(BM_PerspectivePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HorizonPreview(benchmark::State& State) {
  const auto Copy = Reduced();
  TBitmap Out;
  for (auto _ : State) {
    RotateBitmapTo(Copy.get(), &Out, 2, false, clWhite, TAntialiasMode::amBilinear);
    CropBitmap(&Out, HorizonCropRect(Out.Width(), Out.Height(), 2));
    benchmark::DoNotOptimize(Out.ScanLine(0));
  }
  Pixels(State, int64_t(Copy->Width()) * Copy->Height());
}
BENCHMARK(BM_HorizonPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
