// The twirl, trapezoid and lens on a 6000 x 4000 layer. Goals: the final pass (what OK
// runs: the record's routine from the undo step's snapshot into the layer, or on the
// whole layer from the Image and Layer menus) within twice the engine's routine alone,
// and the dialog's preview (the reduced copy made at its show, then one distortion of
// it framed into the preview) within 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "BenchPictures.h"
#include "BenchQtMain.h"
#include "commands/DistortCommands.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/Trapez.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "pixel/NewTransform.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "support/FakeMainServices.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

TBitmap* Source() {
  static std::unique_ptr<TBitmap> B = RampPicture(kWidth, kHeight);
  return B.get();
}

// Argument 0 of every benchmark: the threads band work may use (0: every core).
struct TThreads {
  explicit TThreads(const benchmark::State& State) { Parallel::SetMaxThreads(int(State.range(0))); }
  ~TThreads() { Parallel::ResetMaxThreads(); }
};

TCommandValues TwirlValues(const TCommandRecord& R) {
  TCommandValues V(R.Params);
  V.Set("Amount", 8);
  return V;
}
TCommandValues TrapezeValues(const TCommandRecord& R) {
  TCommandValues V(R.Params);
  V.Set("First", 60);
  return V;
}
TCommandValues LensValues(const TCommandRecord& R) { return TCommandValues(R.Params); }

// The engine's routine alone: source to destination over the whole layer.
template <class F>
void Engine(benchmark::State& State, F Routine) {
  const TThreads Threads(State);
  TBitmap Dest;
  Dest.Assign(Source());
  for (auto _ : State) {
    Routine(Source(), &Dest);
    benchmark::ClobberMemory();
  }
}

void BM_TwirlEngine(benchmark::State& State) {
  Engine(State, [](TBitmap* S, TBitmap* D) {
    SpiralTransform(S, D, 4, clWhite, NoClipRect, TAntialiasMode::amBicubic, false);
  });
}
void BM_TrapezeEngine(benchmark::State& State) {
  Engine(State, [](TBitmap* S, TBitmap* D) {
    TrapezeTransform(S, D, 1, 0.6, 1, 1, clWhite, NoClipRect, TAntialiasMode::amBicubic, false);
  });
}
void BM_LensEngine(benchmark::State& State) {
  Engine(State, [](TBitmap* S, TBitmap* D) { LensTransform(S, D, 0.93, clWhite, NoClipRect, TAntialiasMode::amBicubic); });
}
void BM_TwirlEngineEnlarged(benchmark::State& State) {
  Engine(State, [](TBitmap* S, TBitmap* D) {
    SpiralTransform(S, D, 4, clWhite, NoClipRect, TAntialiasMode::amBicubic, true);
  });
}

// The final pass inside the selection (here the whole layer): the record's routine from
// the undo step's snapshot into the layer.
void FilterPass(benchmark::State& State, const TCommandRecord& Record, const TCommandValues& Values) {
  const TThreads Threads(State);
  TBitmap Layer;
  Layer.Assign(Source());
  TCommandPass P;
  P.Bitmap = &Layer;
  P.Rect = TRect(0, 0, kWidth, kHeight);
  P.Values = &Values;
  P.SourceOf = [] { return Source(); };
  for (auto _ : State) {
    Record.Routine(P);
    benchmark::ClobberMemory();
  }
}
void BM_TwirlFinalPass(benchmark::State& State) { FilterPass(State, TwirlFilterCommand, TwirlValues(TwirlFilterCommand)); }
void BM_TrapezeFinalPass(benchmark::State& State) {
  FilterPass(State, TrapezeFilterCommand, TrapezeValues(TrapezeFilterCommand));
}
void BM_LensFinalPass(benchmark::State& State) { FilterPass(State, LensFilterCommand, LensValues(LensFilterCommand)); }

// The final pass from the Image menu: the whole background twirled and grown. The layer
// is put back (outside the timing) before each pass.
void BM_TwirlImageFinalPass(benchmark::State& State) {
  const TThreads Threads(State);
  TMyImageLayered Image;
  Image.AddBackground(Source(), nullptr, QStringLiteral("#0"));
  const TCommandValues V = TwirlValues(TwirlImageCommand);
  TDocumentOutcome Outcome;
  TDocumentPass P;
  P.Image = &Image;
  P.Values = &V;
  P.Outcome = &Outcome;
  for (auto _ : State) {
    State.PauseTiming();
    Image.Layers()->GetItem(0)->Bitmap()->Assign(Source());
    State.ResumeTiming();
    TwirlImageCommand.DocumentRoutine(P);
    benchmark::ClobberMemory();
  }
}

#define DISTORT_BENCH(Name) BENCHMARK(Name)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
DISTORT_BENCH(BM_TwirlEngine);
DISTORT_BENCH(BM_TwirlFinalPass);
DISTORT_BENCH(BM_TwirlEngineEnlarged);
DISTORT_BENCH(BM_TwirlImageFinalPass);
DISTORT_BENCH(BM_TrapezeEngine);
DISTORT_BENCH(BM_TrapezeFinalPass);
DISTORT_BENCH(BM_LensEngine);
DISTORT_BENCH(BM_LensFinalPass);

// --- The dialogs' previews, on the fake main window's 6000 x 4000 document.

class TBenchServices : public TFakeMainServices {
 public:
  using TFakeMainServices::TFakeMainServices;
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

struct TPreviewFixture {
  TMyImageLayered Doc;
  std::unique_ptr<TBenchServices> Fake;
  TPreviewFixture() {
    Doc.AddBackground(Source(), nullptr, QStringLiteral("#0"));
    Fake = std::make_unique<TBenchServices>(&Doc);
  }
};

TPreviewFixture& Preview() {
  static TPreviewFixture F;
  return F;
}

// Argument 1: 0 no selection, 1 an elliptic selection over most of the layer.
template <class TForm>
void DialogPreview(benchmark::State& State, TForm*& Form, bool ShowEach) {
  const TThreads Threads(State);
  TPreviewFixture& F = Preview();
  F.Fake->SelectionVisible = State.range(1) != 0;
  F.Fake->SelectionShaped = State.range(1) != 0;
  F.Fake->Selection = TRect(200, 150, 5800, 3850);
  CreateFormOnce(Form);
  Form->SetOpener(TDistortOpener::doFilter);
  Form->show();
  for (auto _ : State) {
    if (ShowEach) {
      // Opening the dialog: the reduced copy and the first preview.
      Form->hide();
      Form->show();
    } else {
      Form->UpdatePreview();
    }
  }
  Form->hide();
}

void BM_TwirlDialogOpen(benchmark::State& State) { DialogPreview(State, TwirlForm(), true); }
void BM_TwirlDialogPreview(benchmark::State& State) { DialogPreview(State, TwirlForm(), false); }
void BM_TrapezDialogPreview(benchmark::State& State) { DialogPreview(State, TrapezForm(), false); }
void BM_LensDialogOpen(benchmark::State& State) { DialogPreview(State, LensForm(), true); }
void BM_LensDialogPreview(benchmark::State& State) { DialogPreview(State, LensForm(), false); }

#define PREVIEW_BENCH(Name) \
  BENCHMARK(Name)->ArgNames({"threads", "shaped"})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime()
PREVIEW_BENCH(BM_TwirlDialogOpen);
PREVIEW_BENCH(BM_TwirlDialogPreview);
PREVIEW_BENCH(BM_TrapezDialogPreview);
PREVIEW_BENCH(BM_LensDialogOpen);
PREVIEW_BENCH(BM_LensDialogPreview);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] {
    DestroyOwnedForms();
    Preview().Fake.reset();
  });
}
