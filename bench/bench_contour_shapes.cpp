// The progressive contour of width 50 along an ellipse, a rounded rectangle and a diamond
// selection on a 6000 x 4000 layer, without its blur: the whole preview pass (the layer put
// back from the undo step's bytes, then the record's routine) laid in one go and ring by
// ring, and the 51 rings alone on a layer-sized grey picture. Goal: within 10 times a plain
// pass over the layer's bytes.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "commands/FrameCommands.h"
#include "document/SelectionMask.h"
#include "pixel/BmpMem24.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kRings = 50;

TBitmap* Snapshot() {
  static std::unique_ptr<TBitmap> B = RampPicture(kWidth, kHeight);
  return B.get();
}

// The layer's bytes as the undo step keeps them: the runner puts them back through the
// step (TUndoBmpItem::Restore, the block written in bands), not by a copy of the bitmap.
const TBmp24& Kept() {
  static TBmp24 K;
  if (K.Empty() && !K.Assign(Snapshot())) std::abort();
  return K;
}

const TRect kSelection(400, 300, 5600, 3700);

void ContourPass(benchmark::State& State, TMyShape Shape, bool Outside, bool RingByRing) {
  TCommandValues V(ProgContourRecord.Params);
  V.Set("Width", kRings);
  V.Set("Effect", 0);
  V.Set("Outside", Outside ? 1 : 0);
  TBitmap Layer;
  Layer.Assign(Snapshot());
  TSelMaskTarget T;
  T.Bitmap = &Layer;
  T.BmpUndo = Snapshot();
  T.Visible = true;
  T.Shape = Shape;
  T.BmpSelRect = kSelection;
  TCommandPass P;
  P.Bitmap = &Layer;
  P.Rect = kSelection;
  P.Values = &V;
  P.SourceOf = [] { return Snapshot(); };
  P.SelectionOf = [T] { return T; };
  for (auto _ : State) {
    Kept().AssignTo(&Layer, TRect(0, 0, kWidth, kHeight));
    ProgressiveContourPass(P, RingByRing);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}

// What the contour is measured against: every byte of the layer read and written once.
void BM_PlainPass(benchmark::State& State) {
  TBitmap Layer;
  Layer.Assign(Snapshot());
  for (auto _ : State) {
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* Row = Layer.ScanLine(y);
      for (int x = 0; x < kWidth * 3; ++x) Row[x] = uint8_t(255 - Row[x]);
    }
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContourEllipseInside(benchmark::State& S) { ContourPass(S, TMyShape::ssEllipse, false, false); }
BENCHMARK(BM_ContourEllipseInside)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_ContourEllipseOutside(benchmark::State& S) { ContourPass(S, TMyShape::ssEllipse, true, false); }
BENCHMARK(BM_ContourEllipseOutside)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_ContourRoundRectInside(benchmark::State& S) { ContourPass(S, TMyShape::ssRoundRect, false, false); }
BENCHMARK(BM_ContourRoundRectInside)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_ContourDiamondInside(benchmark::State& S) { ContourPass(S, TMyShape::ssLosange, false, false); }
BENCHMARK(BM_ContourDiamondInside)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The sharp form (selection smoothing "Aucun"): the rings filled by the canvas.
void SharpPass(benchmark::State& S, TMyShape Shape) {
  const int Kept = SelectionSmoothing;
  SelectionSmoothing = 0;
  ContourPass(S, Shape, false, false);
  SelectionSmoothing = Kept;
}
void BM_ContourEllipseInsideSharp(benchmark::State& S) { SharpPass(S, TMyShape::ssEllipse); }
BENCHMARK(BM_ContourEllipseInsideSharp)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_ContourRoundRectInsideSharp(benchmark::State& S) { SharpPass(S, TMyShape::ssRoundRect); }
BENCHMARK(BM_ContourRoundRectInsideSharp)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ContourEllipseInsideRingByRing(benchmark::State& S) { ContourPass(S, TMyShape::ssEllipse, false, true); }
BENCHMARK(BM_ContourEllipseInsideRingByRing)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);
void BM_ContourDiamondInsideRingByRing(benchmark::State& S) { ContourPass(S, TMyShape::ssLosange, false, true); }
BENCHMARK(BM_ContourDiamondInsideRingByRing)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// The 51 elliptic rings alone, on a layer-sized grey picture made once.
void EllipseRings(benchmark::State& State, bool InTurn) {
  TBitmap Pic(kWidth, kHeight, TPixelFormat::pf24bit);
  TSelMaskTarget T;
  T.Bitmap = &Pic;
  T.Visible = true;
  T.Shape = TMyShape::ssEllipse;
  T.BmpSelRect = kSelection;
  std::vector<TRect> Rects;
  std::vector<TColor> Greys;
  TRect R = kSelection;
  for (int I = 0; I <= kRings; ++I) {
    Rects.push_back(R);
    const int V = I * 255 / kRings;
    Greys.push_back(TColor(V | (V << 8) | (V << 16)));
    InflateRect(R, -1, -1);
  }
  for (auto _ : State) {
    if (InTurn) {
      FillSelectionShapesInTurn(T, &Pic, Rects, Greys, true);
    } else {
      for (size_t I = 0; I < Rects.size(); ++I) FillSelectionShape(T, &Pic, Rects[I], Greys[I], true);
    }
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}
void BM_EllipseRingsInTurn(benchmark::State& S) { EllipseRings(S, true); }
BENCHMARK(BM_EllipseRingsInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
void BM_EllipseRingsOneByOne(benchmark::State& S) { EllipseRings(S, false); }
BENCHMARK(BM_EllipseRingsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

}  // namespace
