// The framing dialogs and the effects drawn along the selection on a 6000 x 4000 layer: one
// preview pass each (the layer put back from the undo step's bytes, then the record's
// routine, as the runner does when a control changes). Goal: each within 100 ms. The
// progressive contour of width 50 is also timed without its blur, in one pass and ring by
// ring, against a plain pass over the layer's bytes (goal: within 10 times that pass).
#include <benchmark/benchmark.h>

#include "BenchPictures.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "commands/FrameCommands.h"
#include "pixel/BmpMem24.h"
#include "platform/Graphics.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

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

// One preview pass of Record with Values over the selection of Shape (hidden: the whole
// layer as a rectangle).
void PreviewPass(benchmark::State& State, const TCommandRecord& Record, const TCommandValues& Values,
                 TMyShape Shape, bool Visible, bool RingByRing = false) {
  TBitmap Layer;
  Layer.Assign(Snapshot());
  TSelMaskTarget T;
  T.Bitmap = &Layer;
  T.BmpUndo = Snapshot();
  T.Visible = Visible;
  T.Shape = Shape;
  T.BmpSelRect = Visible ? kSelection : TRect(0, 0, kWidth, kHeight);
  TCommandPass P;
  P.Bitmap = &Layer;
  P.Rect = T.BmpSelRect;
  P.Values = &Values;
  P.SourceOf = [] { return Snapshot(); };
  P.SelectionOf = [T] { return T; };
  for (auto _ : State) {
    Kept().AssignTo(&Layer, TRect(0, 0, kWidth, kHeight));
    if (RingByRing) ProgressiveContourPass(P, true);
    else Record.Routine(P);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(kWidth) * kHeight * 3);
}

TCommandValues ContourValues(int Effect, bool Outside) {
  TCommandValues V(ProgContourRecord.Params);
  V.Set("Width", 50);
  V.Set("Effect", Effect);
  V.Set("Outside", Outside ? 1 : 0);
  return V;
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

// The snapshot put back alone (as the runner does, from the undo step's bytes): what every
// preview below pays first.
void BM_RestoreOnly(benchmark::State& State) {
  TBitmap Layer;
  Layer.Assign(Snapshot());
  for (auto _ : State) {
    Kept().AssignTo(&Layer, TRect(0, 0, kWidth, kHeight));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Width 50 inside the whole layer (a hidden selection), no effect: one pass.
void BM_ContourRectNoEffect(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(0, false), TMyShape::ssRect, false);
}
BENCHMARK(BM_ContourRectNoEffect)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same ring by ring: 51 fills of the shrinking rectangle.
void BM_ContourRectNoEffectRingByRing(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(0, false), TMyShape::ssRect, false, true);
}
BENCHMARK(BM_ContourRectNoEffectRingByRing)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

// A triangle: the shape shrunk (inside) or grown (outside) as a mask, in one pass.
void BM_ContourTriangleInside(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(0, false), TMyShape::ssTriangle1, true);
}
BENCHMARK(BM_ContourTriangleInside)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ContourTriangleOutside(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(0, true), TMyShape::ssTriangle1, true);
}
BENCHMARK(BM_ContourTriangleOutside)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ContourTriangleInsideRingByRing(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(0, false), TMyShape::ssTriangle1, true, true);
}
BENCHMARK(BM_ContourTriangleInsideRingByRing)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

void BM_ContourTriangleOutsideRingByRing(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(0, true), TMyShape::ssTriangle1, true, true);
}
BENCHMARK(BM_ContourTriangleOutsideRingByRing)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// The dialog's preview at its defaults but width 50: blurred by 50.
void BM_ContourPreviewBlurred(benchmark::State& State) {
  PreviewPass(State, ProgContourRecord, ContourValues(1, false), TMyShape::ssEllipse, true);
}
BENCHMARK(BM_ContourPreviewBlurred)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ShadowPreview(benchmark::State& State) {
  PreviewPass(State, ShadowRecord, TCommandValues(ShadowRecord.Params), TMyShape::ssEllipse, true);
}
BENCHMARK(BM_ShadowPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Border3DPreview(benchmark::State& State) {
  PreviewPass(State, Border3DRecord, TCommandValues(Border3DRecord.Params), TMyShape::ssEllipse, true);
}
BENCHMARK(BM_Border3DPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FramePreview(benchmark::State& State) {
  PreviewPass(State, FrameRecord, TCommandValues(FrameRecord.Params), TMyShape::ssRect, false);
}
BENCHMARK(BM_FramePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Button3DPreview(benchmark::State& State) {
  TCommandValues V(Button3DRecord.Params);
  V.Set("Relief", 1);
  PreviewPass(State, Button3DRecord, V, TMyShape::ssRect, false);
}
BENCHMARK(BM_Button3DPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Frame3DPreview(benchmark::State& State) {
  PreviewPass(State, Frame3DRecord, TCommandValues(Frame3DRecord.Params), TMyShape::ssRect, false);
}
BENCHMARK(BM_Frame3DPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
