// Layer painting and zoomed drawing: a 4000 x 3000 layer with a mask, a blend mode and
// opacity 60 painted onto the composite; a drop shadow with blur 20 of a 2000 x 2000
// layer; a 4000 x 3000 image drawn into a 1920 x 1080 target at several zooms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "document/LayerPaint.h"
#include "document/MyGraphic.h"
#include "pixel/BlendData24.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgZoom.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"

#include "BenchPictures.h"

namespace {

// Opaque in a disc, soft at its edge, transparent around it.
std::unique_ptr<TBitmap> DiscMask(int Width, int Height) {
  auto M = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  const double CX = Width / 2.0, CY = Height / 2.0, R = (Width < Height ? Width : Height) * 0.4;
  for (int y = 0; y < Height; ++y) {
    TRGB* Row = RGBRow(M.get(), y);
    for (int x = 0; x < Width; ++x) {
      const double D = std::sqrt((x - CX) * (x - CX) + (y - CY) * (y - CY)) - R;
      const int v = D <= 0 ? 0 : (D >= 64 ? 255 : int(D * 4));
      Row[x] = {uint8_t(v), uint8_t(v), uint8_t(v)};
    }
  }
  return M;
}

void BM_LayerPaintMaskBlendOpacity60(benchmark::State& State) {
  const int Mode = static_cast<int>(State.range(0));
  auto Layer = Picture(4000, 3000, 1);
  auto Mask = DiscMask(4000, 3000);
  auto Composite = Picture(4000, 3000, 2);
  for (auto _ : State) {
    DrawBitmapBlend(Layer.get(), Composite.get(), 0, 0, NoClipRect, 60, Mask.get(), Mode);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 4000LL * 3000LL);
}
BENCHMARK(BM_LayerPaintMaskBlendOpacity60)->Arg(static_cast<int>(TBlendMode::bmNormal))->Arg(static_cast<int>(TBlendMode::bmEcran))->Arg(static_cast<int>(TBlendMode::bmIncrustation))->Arg(static_cast<int>(TBlendMode::bmCouleur))
    ->Unit(benchmark::kMillisecond);

void BM_LayerShadowBlur20(benchmark::State& State) {
  const int Style = static_cast<int>(State.range(0));
  auto Mask = DiscMask(2000, 2000);
  auto Composite = Picture(2100, 2100, 3);
  TLayerShadowInfos I;
  I.DrawShadow = true;
  I.Blur = 20;
  I.DX = I.DY = 10;
  I.Style = static_cast<TLayerShadowStyle>(Style);
  const TRect Layer{20, 20, 2020, 2020};
  const TRect SR = ShadowRect(Layer, I);
  for (auto _ : State) {
    DrawLayerShadow(Mask.get(), Composite.get(), Layer, Layer, SR, SR, SR, SR, 100, I);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 2000LL * 2000LL);
}
BENCHMARK(BM_LayerShadowBlur20)->Arg(static_cast<int>(TLayerShadowStyle::lstBlur))->Arg(static_cast<int>(TLayerShadowStyle::lstDiffuse))->Unit(benchmark::kMillisecond);

// The shadow of the same layer in a view at zoom 0.25: built on the reduced mask.
void BM_LayerShadowBlur20Zoom025(benchmark::State& State) {
  auto Mask = DiscMask(2000, 2000);
  auto Composite = Picture(600, 600, 3);
  TLayerShadowInfos I;
  I.Blur = 20;
  I.DX = I.DY = 12;
  const TRect Layer{0, 0, 2000, 2000};
  const TRect SR = ShadowRect(Layer, I);
  const TRect LD{0, 0, 500, 500};
  const TRect SD{SR.Left / 4, SR.Top / 4, SR.Right / 4, SR.Bottom / 4};
  for (auto _ : State) {
    DrawLayerShadow(Mask.get(), Composite.get(), Layer, LD, SR, SD, SR, SD, 100, I);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayerShadowBlur20Zoom025)->Unit(benchmark::kMillisecond);

// Range(0): zoom in hundredths; Range(1): 1 for the smoothing stretch.
void BM_ImageZoomDraw(benchmark::State& State) {
  auto Image = Picture(4000, 3000, 4);
  TBitmap Target(1920, 1080, TPixelFormat::pf24bit);
  TImageZoom Z;
  Z.SetBitmap(Image.get());
  Z.SetCanvas(Target.Canvas());
  Z.SetZoom(State.range(0) / 100.0);
  Z.SetPosition(TPosition::poCenter);
  Z.Optimized = State.range(1) != 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Z.Draw(true));
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 1920LL * 1080LL);
}
BENCHMARK(BM_ImageZoomDraw)
    ->Args({25, 0})
    ->Args({25, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Unit(benchmark::kMillisecond);

// The composition of a document of 10 layers of 4000 x 3000: an opaque background and
// nine layers above it, every other one with a soft mask, at opacities 55 to 100, in
// normal, screen, multiply, overlay, difference, soft light, addition, lighten and
// grain-merge modes. Range(0): threads (0: every core).
struct TTenLayers {
  TMyImageLayered Doc;
  TTenLayers() {
    auto Bkg = Picture(4000, 3000, 20);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("bkg"));
    auto Mask = DiscMask(4000, 3000);
    const int Modes[9] = {static_cast<int>(TBlendMode::bmNormal), static_cast<int>(TBlendMode::bmEcran), static_cast<int>(TBlendMode::bmProduit), static_cast<int>(TBlendMode::bmIncrustation), static_cast<int>(TBlendMode::bmDifference),
                          static_cast<int>(TBlendMode::bmSLight), static_cast<int>(TBlendMode::bmAddition), static_cast<int>(TBlendMode::bmLighten), static_cast<int>(TBlendMode::bmGMerge)};
    for (int I = 0; I < 9; ++I) {
      auto L = Picture(4000, 3000, 21 + I);
      const int Index = Doc.AddLayer(L.get(), I % 2 == 0 ? Mask.get() : nullptr, {0, 0},
                                     static_cast<uint8_t>(55 + 5 * I), QStringLiteral("layer"));
      Doc.Layers()->GetItem(Index)->BlendMode = Modes[I];
    }
    Doc.MergeLayersForPreview(false);
  }
};

TTenLayers& TenLayers() {
  static TTenLayers T;
  return T;
}

void BM_ComposeTenLayers(benchmark::State& State) {
  TTenLayers& T = TenLayers();
  Parallel::SetMaxThreads(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    T.Doc.MergeLayersForPreview(false);
    benchmark::ClobberMemory();
  }
  State.counters["threads"] = Parallel::MaxThreads();
  Parallel::ResetMaxThreads();
  State.SetItemsProcessed(State.iterations() * 4000LL * 3000LL);
}
BENCHMARK(BM_ComposeTenLayers)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference of the goal: one copy of the composite's 36 MB.
void BM_CopyComposite(benchmark::State& State) {
  const TBitmap* C = TenLayers().Doc.Bitmap();
  TBitmap Dest(C->Width(), C->Height(), TPixelFormat::pf24bit);
  const size_t Bytes = size_t(C->RowStride()) * C->Height();
  for (auto _ : State) {
    std::memcpy(Dest.ScanLine(0), C->ScanLine(0), Bytes);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t(Bytes));
}
BENCHMARK(BM_CopyComposite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
