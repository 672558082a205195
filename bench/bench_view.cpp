// The document view: full repaints of a 1920 x 1080 view of a 6000 x 4000 image at zoom
// 0.33, 1 and 4, for a plain bitmap and for a layered document (an opaque background
// alone, and with a soft-masked layer at opacity 60 above it), and a scroll of 64 pixels,
// which moves the surface and paints the uncovered strip only.
#include <benchmark/benchmark.h>

#include <QApplication>
#include "BenchQtMain.h"
#include <QScrollBar>
#include <cstdlib>
#include <memory>

#include "document/MyGraphic.h"
#include "view/MyImageLayeredView.h"

#include "BenchPictures.h"

namespace {

constexpr int ImageW = 6000, ImageH = 4000;

template <typename TView>
std::unique_ptr<TView> MakeView() {
  auto V = std::make_unique<TView>();
  V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->resize(1920, 1080);
  V->show();
  QApplication::processEvents();
  return V;
}

// Centre the view on the middle of the image.
void CentreOnImage(TMyCustomImage& V) {
  const TRect IR = V.ImgRect();
  V.horizontalScrollBar()->setValue(std::max(0, (IR.Width() - 1920) / 2));
  V.verticalScrollBar()->setValue(std::max(0, (IR.Height() - 1080) / 2));
  V.UpdateNow();
}

const TBitmap& BigPicture() {
  static auto P = Picture(ImageW, ImageH, 5);
  return *P;
}

// One frame of the same picture (a repaint of the whole view); with Changed, of a
// picture that changed since the last frame (the view draws it directly). Where the
// view draws from a reduced copy, the copy is made ready before the frames are timed.
template <typename TView>
void Frames(benchmark::State& State, TView& V, bool Changed) {
  V.UpdateNow();
  if (!Changed) {
    V.FinishReducedCopy();
    V.UpdateNow();
  }
  for (auto _ : State) {
    if (Changed) V.Invalidate();
    else V.RepaintView();
    V.UpdateNow();
    benchmark::ClobberMemory();
  }
  State.counters["from_copy"] = V.ReducedCopyReady() ? 1 : 0;
  State.SetItemsProcessed(State.iterations() * 1920LL * 1080LL);
}

// Range(0): zoom in hundredths; Range(1): 1 for the smoothing (OptimizeMode
// omReduction); Range(2): 1 when the picture changes before every frame.
void BM_ViewRepaintBitmap(benchmark::State& State) {
  auto V = MakeView<TMyImage>();
  V->SetBitmap(&BigPicture());
  V->SetOptimizeMode(State.range(1) ? TOptimizeMode::omReduction : TOptimizeMode::omNone);
  V->SetZoom(State.range(0) / 100.0);
  CentreOnImage(*V);
  Frames(State, *V, State.range(2) != 0);
}
BENCHMARK(BM_ViewRepaintBitmap)
    ->Args({33, 0, 0})
    ->Args({100, 0, 0})
    ->Args({400, 0, 0})
    ->Args({25, 1, 0})
    ->Args({25, 1, 1})
    ->Args({50, 1, 0})
    ->Args({50, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Range(0): zoom in hundredths; Range(1): number of layers (1 or 2); Range(2): 1 for the
// reduction through the composite (OptimizeMode omReduction); Range(3): 1 when the
// picture changes before every frame.
void BM_ViewRepaintLayered(benchmark::State& State) {
  TMyImageLayered Doc;
  Doc.AddBackground(&BigPicture(), nullptr, QStringLiteral("bkg"));
  if (State.range(1) > 1) {
    auto Top = Picture(3000, 2000, 9);
    auto Mask = Picture(3000, 2000, 11);
    Doc.AddLayer(Top.get(), Mask.get(), {1500, 1000}, 60, QStringLiteral("top"));
  }
  auto V = MakeView<TMyImageLayeredView>();
  V->SetImage(&Doc);
  V->SetOptimizeMode(State.range(2) ? TOptimizeMode::omReduction : TOptimizeMode::omNone);
  V->SetZoom(State.range(0) / 100.0);
  CentreOnImage(*V);
  Frames(State, *V, State.range(3) != 0);
  V->SetImage(nullptr);
}
BENCHMARK(BM_ViewRepaintLayered)
    ->Args({33, 1, 0, 0})
    ->Args({100, 1, 0, 0})
    ->Args({400, 1, 0, 0})
    ->Args({33, 2, 0, 0})
    ->Args({100, 2, 0, 0})
    ->Args({400, 2, 0, 0})
    ->Args({33, 2, 1, 0})
    ->Args({33, 2, 1, 1})
    ->Args({25, 2, 1, 0})
    ->Args({25, 2, 1, 1})
    ->Args({25, 1, 1, 0})
    ->Args({25, 1, 1, 1})
    ->Unit(benchmark::kMillisecond);

// A scroll by 64 pixels and back: two strips of 64 x 1080 painted.
void BM_ViewScroll64(benchmark::State& State) {
  TMyImageLayered Doc;
  Doc.AddBackground(&BigPicture(), nullptr, QStringLiteral("bkg"));
  auto V = MakeView<TMyImageLayeredView>();
  V->SetImage(&Doc);
  V->SetZoom(State.range(0) / 100.0);
  CentreOnImage(*V);
  for (auto _ : State) {
    V->ScrollBy(64, 0);
    V->ScrollBy(-64, 0);
    benchmark::ClobberMemory();
  }
  V->SetImage(nullptr);
}
BENCHMARK(BM_ViewScroll64)->Arg(33)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
