// Zooming and scrolling a 6000 x 4000 document of 10 layers in a 1920 x 1080 view, on
// one core: one zoom step (the view takes the new zoom, keeps the middle of what it
// showed in the middle, and paints everything it now shows) and one scroll of 100
// pixels (the view moves what it showed and paints the uncovered strip), at zoom 1/4,
// 1 and 4. Each must stay under 16 ms (a frame at 60 frames per second).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/MyGraphic.h"
#include "pixel/Parallel.h"
#include "view/MyImageLayeredView.h"

#include "BenchPictures.h"

namespace {

constexpr int ImageW = 6000, ImageH = 4000;
constexpr int ViewW = 1920, ViewH = 1080;

// A soft mask: a diagonal ramp with noise, so every pixel blends.
std::unique_ptr<TBitmap> SoftMask(int W, int H, uint32_t Seed) { return Picture(W, H, Seed); }

// The document: an opaque background and nine layers of 2000 x 1500 to 6000 x 4000 at
// places that fall between the pixels of a reduced zoom, half of them with soft masks,
// most of them partly transparent.
struct TTenLayers {
  TMyImageLayered Doc;
  TTenLayers() {
    auto Bkg = Picture(ImageW, ImageH, 5);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    struct {
      int W, H, X, Y, Opacity;
      bool Mask;
    } const Layers[] = {
        {4001, 2999, 501, 403, 100, true},   {3000, 2001, 2497, 1802, 80, false}, {6000, 4000, 0, 0, 40, false},
        {2003, 1500, 1001, 2203, 100, true}, {4998, 3501, 702, 299, 60, true},    {2500, 2502, 3205, 601, 100, false},
        {3501, 1499, 103, 2401, 70, true},   {1999, 2003, 3799, 1903, 100, true}, {4500, 3001, 1202, 906, 50, false},
    };
    uint32_t Seed = 11;
    for (const auto& L : Layers) {
      auto B = Picture(L.W, L.H, Seed++);
      auto M = L.Mask ? SoftMask(L.W, L.H, Seed++) : nullptr;
      Doc.AddLayer(B.get(), M.get(), {L.X, L.Y}, L.Opacity, QStringLiteral("#%1").arg(Doc.Layers()->Count()));
    }
  }
};

TTenLayers& Document() {
  static TTenLayers D;
  return D;
}

std::unique_ptr<TMyImageLayeredView> MakeView(TOptimizeMode Mode) {
  auto V = std::make_unique<TMyImageLayeredView>();
  V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  V->resize(ViewW, ViewH);
  V->show();
  QApplication::processEvents();
  V->SetImage(&Document().Doc);
  V->SetOptimizeMode(Mode);
  return V;
}

// The zoom change of the main window: painting locked, the new zoom, the middle of
// what was shown kept in the middle, then one paint of everything visible.
void ZoomTo(TMyImageLayeredView& V, double Zoom) {
  V.LockPaint(true);
  const TRect Visible = V.ClientToBmp(V.ImgVisibleRect());
  V.SetZoom(Zoom);
  V.CenterRect(V.BmpToClient(Visible));
  V.LockPaint(false);
  V.RepaintView();
  V.UpdateNow();
}

struct TOneCore {
  TOneCore() { Parallel::SetMaxThreads(1); }
  ~TOneCore() { Parallel::ResetMaxThreads(); }
};

// Range(0): the zoom reached, in hundredths; Range(1): the neighbouring step the view
// comes from, in hundredths (the step back is not timed); Range(2): 1 with the
// smoothing of the View menu; Range(3): 1 when the picture changed just before the step
// (nothing kept from earlier paints; at a reduced zoom the step also blends every layer
// without its kept sampling).
void BM_ZoomStep(benchmark::State& State) {
  TOneCore One;
  const double To = State.range(0) / 100.0, From = State.range(1) / 100.0;
  auto V = MakeView(State.range(2) ? TOptimizeMode::omAllways : TOptimizeMode::omNone);
  V->SetZoom(From);
  V->CenterRect(V->BmpToClient({0, 0, ImageW, ImageH}));
  V->UpdateNow();
  // Steps back and forth, as the timed ones: what the view keeps of each zoom is there
  // as it is after the first few steps of a user (the first visits of a zoom, with
  // nothing kept, are the cases where the picture just changed).
  if (!State.range(3))
    for (int i = 0; i < 3; ++i) {
      ZoomTo(*V, To);
      ZoomTo(*V, From);
    }
  for (auto _ : State) {
    State.PauseTiming();
    ZoomTo(*V, From);
    if (State.range(3)) V->Invalidate();
    State.ResumeTiming();
    ZoomTo(*V, To);
    benchmark::ClobberMemory();
  }
  V->SetImage(nullptr);
}
BENCHMARK(BM_ZoomStep)
    ->Args({25, 33, 0, 0})
    ->Args({33, 25, 0, 0})
    ->Args({100, 75, 0, 0})
    ->Args({100, 200, 0, 0})
    ->Args({400, 300, 0, 0})
    ->Args({25, 33, 0, 1})
    ->Args({33, 25, 0, 1})
    ->Args({100, 75, 0, 1})
    ->Args({400, 300, 0, 1})
    ->Args({25, 33, 1, 0})
    ->Args({100, 75, 1, 0})
    ->Args({400, 300, 1, 0})
    ->Unit(benchmark::kMillisecond);

// Range(0): the zoom in hundredths; Range(1): 1 with the smoothing. Each iteration is
// one scroll of 100 pixels, alternately right and left (down and up with Range(2)).
void BM_Scroll100(benchmark::State& State) {
  TOneCore One;
  auto V = MakeView(State.range(1) ? TOptimizeMode::omAllways : TOptimizeMode::omNone);
  V->SetZoom(State.range(0) / 100.0);
  V->CenterRect(V->BmpToClient({0, 0, ImageW, ImageH}));
  V->UpdateNow();
  const bool Vertical = State.range(2) != 0;
  int Step = 100;
  for (auto _ : State) {
    if (Vertical) V->ScrollBy(0, Step);
    else V->ScrollBy(Step, 0);
    V->UpdateNow();
    Step = -Step;
    benchmark::ClobberMemory();
  }
  V->SetImage(nullptr);
}
// At 1/4 the whole image (1500 x 1000) fits in the view: there is nothing to scroll.
BENCHMARK(BM_Scroll100)
    ->Args({33, 0, 0})
    ->Args({100, 0, 0})
    ->Args({400, 0, 0})
    ->Args({100, 0, 1})
    ->Args({33, 1, 0})
    ->Args({100, 1, 0})
    ->Args({400, 1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
