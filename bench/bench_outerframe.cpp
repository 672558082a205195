// The skew dialog's thumbnail preview (the thumbnail of a 6000 x 4000 background made at
// each opening, then skewed at each release of the bar) and the final passes of the
// outer shadow (soft edge, on the whole background) and of the skew on 6000 x 4000.
// Goal for the preview: within 100 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPictures.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/RunOnDocument.h"
#include "document/MyGraphic.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "pixel/StretchData24.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
// The preview control's side and the thumbnail's, one and a half times larger.
constexpr int kPreview = 192, kThumb = 288;

const TBitmap* Background() {
  static std::unique_ptr<TBitmap> B = Picture(kWidth, kHeight, 11);
  return B.get();
}

void BM_SkewThumbnailOfA6000x4000Background(benchmark::State& State) {
  int W = kWidth, H = kHeight;
  FitSizeInto(W, H, kThumb, kThumb);
  TBitmap Thumb;
  for (auto _ : State) {
    SetBitmap24(&Thumb, W, H, clWhite);
    StretchRect24Mask(Background(), BitmapRect(Background()), &Thumb, BitmapRect(&Thumb), BitmapRect(&Thumb), nullptr);
    benchmark::DoNotOptimize(Thumb.ScanLine(0));
  }
}
BENCHMARK(BM_SkewThumbnailOfA6000x4000Background)->Unit(benchmark::kMillisecond);

void BM_SkewPreviewOfTheThumbnail(benchmark::State& State) {
  int W = kWidth, H = kHeight;
  FitSizeInto(W, H, kThumb, kThumb);
  TBitmap Thumb, Skewed, Preview;
  SetBitmap24(&Thumb, W, H, clWhite);
  StretchRect24Mask(Background(), BitmapRect(Background()), &Thumb, BitmapRect(&Thumb), BitmapRect(&Thumb), nullptr);
  for (auto _ : State) {
    Incline(&Thumb, &Skewed, -0.35, 0, clWhite, TAntialiasMode::amBilinear);
    SetBitmap24(&Preview, kPreview, kPreview, clWhite);
    DrawThumbnail24(&Skewed, &Preview, clWhite, 2, 4, clSilver);
    benchmark::DoNotOptimize(Preview.ScanLine(0));
  }
}
BENCHMARK(BM_SkewPreviewOfTheThumbnail)->Unit(benchmark::kMillisecond);

// A whole-document run as the command's OK makes it (the background kept first, as the
// undo step keeps it).
void RunRecord(benchmark::State& State, const TCommandRecord& Record, const TCommandValues& Values) {
  for (auto _ : State) {
    State.PauseTiming();
    TMyImageLayered Image;
    Image.AddBackground(Background(), nullptr, QStringLiteral("#0"));
    State.ResumeTiming();
    RunOnDocument(Record, Values, Image);
    benchmark::DoNotOptimize(Image.Layers()->GetItem(0)->Bitmap()->ScanLine(0));
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * kWidth * kHeight);
}

void BM_OuterShadowSoft6000x4000(benchmark::State& State) {
  TCommandValues V(OuterShadowCommand.Params);
  V.Set("Width", 40);
  V.Set("Radius", 20);
  V.Set("Margin", 10);
  RunRecord(State, OuterShadowCommand, V);
}
BENCHMARK(BM_OuterShadowSoft6000x4000)->Unit(benchmark::kMillisecond);

void BM_SkewBicubic6000x4000(benchmark::State& State) {
  TCommandValues V(SkewCommand.Params);
  V.Set("Amount", 20);
  RunRecord(State, SkewCommand, V);
}
BENCHMARK(BM_SkewBicubic6000x4000)->Unit(benchmark::kMillisecond);

}  // namespace
