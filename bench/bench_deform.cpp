// The deformation box's preview: a 6000 x 4000 layer over a 6000 x 4000 background in a
// 1920 x 1080 view at zoom 1/4 (the whole layer on screen). One update is what the main
// window does when the box changed: the layer's pending transformation is set from the
// box, and the view composes again, at once, the part the layer covered and covers now
// (the layer drawn through the transformation at the zoom). Distort moves one corner (a
// projective mapping), scale resizes the box (an affine scale). The box drag step moves
// the box alone over a layer already transformed (the view composes the box's area and
// the box draws itself over it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "BenchPictures.h"
#include "BenchQtMain.h"
#include "document/MyGraphic.h"
#include "pixel/Parallel.h"
#include "pixel/TransformData.h"
#include "view/DeformControl.h"
#include "view/MyImageLayeredView.h"

namespace {

constexpr int ImageW = 6000, ImageH = 4000;

struct TScene {
  TMyImageLayered Doc;
  std::unique_ptr<TMyImageLayeredView> V;
  TLayerItem* Layer = nullptr;
  TDeformControl* Box = nullptr;

  TScene() {
    auto Bkg = Picture(ImageW, ImageH, 5);
    Doc.AddBackground(Bkg.get(), nullptr, QStringLiteral("bkg"));
    auto Top = Picture(ImageW, ImageH, 9);
    Doc.AddLayer(Top.get(), nullptr, {0, 0}, 100, QStringLiteral("top"));
    Doc.SetLayerIndex(1);
    Layer = Doc.Layers()->GetItem(1);
    V = std::make_unique<TMyImageLayeredView>();
    V->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    V->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    V->resize(1920, 1080);
    V->show();
    QApplication::processEvents();
    V->SetImage(&Doc);
    V->SetZoom(0.25);
    V->UpdateNow();
    Box = new TDeformControl(V.get());
    Box->InitVertices({0, 0, ImageW, ImageH}, true);
    Box->show();
    V->UpdateNow();
  }
  ~TScene() {
    delete Box;
    V->SetImage(nullptr);
  }
  // What the main window does for a changed box whose corners are C.
  void Preview(bool Distort, const TDeformBoxArray& C) {
    const TRect Old = Layer->BoundsRect();
    TTransformation* T = Layer->Transformation();
    if (!T) {
      T = Distort ? static_cast<TTransformation*>(new TProjectiveTransformation) : new TAffineTransformation;
      T->SetSrcRect({0, 0, ImageW, ImageH});
      Layer->SetTransformation(T);
    }
    if (auto* P = dynamic_cast<TProjectiveTransformation*>(T)) {
      P->SetP0(C[0]);
      P->SetP1(C[1]);
      P->SetP2(C[2]);
      P->SetP3(C[3]);
    } else if (auto* A = dynamic_cast<TAffineTransformation*>(T)) {
      const TRect B{C[0].X, C[0].Y, C[2].X, C[2].Y};
      A->Clear();
      A->Scale(double(B.Width()) / ImageW, double(B.Height()) / ImageH);
      A->TranslateF(B.Left, B.Top);
    }
    TRect Both;
    UnionRect(Both, Old, Layer->BoundsRect());
    V->RepaintBmpRect(Both);
  }
};

// The box after a drag step: the top-right corner pulled in by D (distort), or the
// bottom-right corner (scale).
TDeformBoxArray BoxAfter(bool Distort, int D) {
  if (Distort) return {{{0, 0}, {ImageW - D, D}, {ImageW, ImageH}, {0, ImageH}}};
  return {{{0, 0}, {ImageW - D, 0}, {ImageW - D, ImageH - D}, {0, ImageH - D}}};
}

// Range(0): 1 distort, 0 scale; Range(1): threads for the bands of rows (0 every core).
void BM_DeformPreviewUpdate(benchmark::State& State) {
  Parallel::SetMaxThreads(int(State.range(1)));
  TScene S;
  const bool Distort = State.range(0) != 0;
  int Step = 0;
  for (auto _ : State) {
    S.Preview(Distort, BoxAfter(Distort, 200 + (Step++ % 64) * 8));
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 1920LL * 1080LL);
  Parallel::ResetMaxThreads();
}
BENCHMARK(BM_DeformPreviewUpdate)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One drag step of the box over the distorted layer: the box moves by a pixel and the
// view composes the box's old and new places at its next paint.
void BM_DeformBoxStep(benchmark::State& State) {
  TScene S;
  S.Preview(true, BoxAfter(true, 400));
  S.V->UpdateNow();
  int Key = 0;
  for (auto _ : State) {
    Key = (Key == Qt::Key_Right) ? Qt::Key_Left : Qt::Key_Right;
    int K = Key;
    S.Box->KeyDown(K, Qt::NoModifier);
    S.V->UpdateNow();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DeformBoxStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
