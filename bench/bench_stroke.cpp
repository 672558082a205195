// A paint-brush stroke through the stroke engine, whole: the begin with its undo step and
// the stroke's own snapshot, 2,000 pixels of path (an arc of the circle of radius 318)
// laid with a soft brush at a tenth of its diameter, and the end that hands the touched
// rectangle to the undo step. A 50-pixel and a 300-pixel brush, each on layers of
// 6000 x 4000 and 1000 x 1000 pixels; and a 300-pixel stroke with the 50-pixel brush. The
// cost follows the dabs' area along the stroke, so both layer sizes give the same figures.
// The same 2,000-pixel stroke inside an elliptic selection (the ellipse inscribed in the
// layer), and across the edge of an ellipse of 700 x 500 about the middle, where the end
// of the stroke softens the selection's edge along the painted part.
#include <benchmark/benchmark.h>

#include <QApplication>
#include "BenchQtMain.h"
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "document/SelectionMask.h"
#include "support/FakeMainServices.h"
#include "tools/StrokeEngine.h"
#include "view/MyImageLayeredView.h"

#include "BenchPictures.h"

namespace {

// The main window's side of a stroke: a step of the touched region on the current layer,
// which the stroke fills at its end.
class TBenchServices : public TFakeMainServices {
 public:
  using TFakeMainServices::TFakeMainServices;
  void PreparerUndoSansCopie(TModifInfo, const QString& Titre) override {
    auto* Step = new TUndoLayerItem(Image()->CurrentLayer(), TRect(), TUndoType::utBitmap);
    Step->SetCaption(Titre);
    Document()->UndoList().Add(Step);
  }
  // The selection drawn by the program's own rasteriser of selection shapes.
  TSelMaskTarget SelTarget() const {
    TSelMaskTarget T;
    T.Image = Image();
    T.Bitmap = LeBitmap();
    T.Mask = LeMasque();
    T.Visible = SelectionVisible;
    T.Invert = SelectionInverted;
    T.Shape = SelectionShaped ? TMyShape::ssEllipse : TMyShape::ssRect;
    T.BmpSelRect = Selection;
    return T;
  }
  std::unique_ptr<TBitmap> WholeLayerSelectionMask(bool Inverted, int Flag) const override {
    return ::WholeLayerSelectionMask(SelTarget(), Inverted, Flag != 0);
  }
  TSelectionMaskSource LayerSelectionMaskSource(bool Inverted, int Flag) const override {
    return ::SelectionMaskSource(SelTarget(), Inverted, Flag != 0);
  }
};

// Where the stroke paints: no selection, inside the ellipse inscribed in the layer, or
// across the edge of a 700 x 500 ellipse about the middle.
enum TBenchSel { bsNone, bsInscribed, bsAcross };

void StrokeBench(benchmark::State& State, int W, int H, int Length, int Radius, TBenchSel Sel = bsNone) {
  TMyImageLayered Doc;
  auto Pic = Picture(W, H, 1);
  Doc.AddBitmapAsBackground(Pic.get(), QStringLiteral("#0"));
  Doc.SetLayerIndex(0);
  TBenchServices Fake(&Doc);
  if (Sel != bsNone) {
    Fake.SelectionVisible = true;
    Fake.SelectionShaped = true;
    Fake.Selection = Sel == bsInscribed ? TRect(0, 0, W, H) : TRect(W / 2 - 350, H / 2 - 250, W / 2 + 350, H / 2 + 250);
  }
  TMyImageLayeredView View;
  View.resize(800, 600);
  View.SetImage(&Doc);
  // The path: an arc of the circle of radius 318 about the middle, Length pixels long.
  std::vector<TPoint> Path;
  const double R = 318, Cx = W / 2.0, Cy = H / 2.0;
  for (int i = 0; i <= Length; i += 4) {
    const double A = i / R;
    Path.push_back(View.LayerToClient(TPoint{static_cast<int>(std::lround(Cx + R * std::cos(A))),
                                             static_cast<int>(std::lround(Cy + R * std::sin(A)))}));
  }
  TBrushStrokeParams P;
  P.BrushButton = 6;  // soft disc of the chosen radius
  P.Radius = Radius;
  P.StepPos = 1;
  P.Fore = RGB(200, 30, 60);
  int64_t Dabs = 0;
  for (auto _ : State) {
    Strokes().CommencerDessin(&View, Path[0], {}, P);
    for (size_t i = 1; i < Path.size(); ++i) Strokes().DessinerVers(Path[i], false, {});
    Dabs += Strokes().DabCount() + 1;
    Strokes().FinDessin();
    State.PauseTiming();
    // Back to the picture and no steps piling up.
    Fake.Document()->UndoList().Undo();
    Fake.Document()->UndoList().Clear();
    State.ResumeTiming();
  }
  State.counters["dabs/s"] = benchmark::Counter(static_cast<double>(Dabs), benchmark::Counter::kIsRate);
  View.SetImage(nullptr);
}

void BM_Stroke2000_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 2000, 25); }
void BM_Stroke2000_1000x1000(benchmark::State& S) { StrokeBench(S, 1000, 1000, 2000, 25); }
void BM_Stroke2000Brush300_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 2000, 150); }
void BM_Stroke2000Brush300_1000x1000(benchmark::State& S) { StrokeBench(S, 1000, 1000, 2000, 150); }
void BM_Stroke300_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 300, 25); }
void BM_Stroke2000InEllipse_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 2000, 25, bsInscribed); }
void BM_Stroke2000InEllipse_1000x1000(benchmark::State& S) { StrokeBench(S, 1000, 1000, 2000, 25, bsInscribed); }
void BM_Stroke2000AcrossEllipse_6000x4000(benchmark::State& S) { StrokeBench(S, 6000, 4000, 2000, 25, bsAcross); }
void BM_Stroke2000AcrossEllipse_1000x1000(benchmark::State& S) { StrokeBench(S, 1000, 1000, 2000, 25, bsAcross); }
BENCHMARK(BM_Stroke2000_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000_1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000Brush300_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000Brush300_1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke300_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000InEllipse_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000InEllipse_1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000AcrossEllipse_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke2000AcrossEllipse_1000x1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
