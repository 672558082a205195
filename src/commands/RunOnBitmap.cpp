#include "commands/RunOnBitmap.h"

#include "commands/CommandRunner.h"
#include "commands/RunnerHost.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "platform/Graphics.h"

namespace {

// The caller's bitmap and mask lent to a one-layer image for the run: exchanged into
// its background (no copy), and back when given back or at the latest when the loan ends.
class TLoan {
 public:
  TLoan(TMyImageLayered& Image, TBitmap* Bitmap, TBitmap* Mask) : FBitmap(Bitmap), FMask(Mask) {
    Image.AddBackground(1, 1, clWhite, QStringLiteral("#0"));
    FLayer = Image.Layers()->GetItem(0);
    FLayer->Bitmap()->Exchange(*FBitmap);
    FLayer->Mask()->Clear();
    if (FMask) FLayer->Mask()->Exchange(*FMask);
  }
  ~TLoan() { GiveBack(); }
  TLoan(const TLoan&) = delete;
  TLoan& operator=(const TLoan&) = delete;

  void GiveBack() {
    if (!FLayer) return;
    FLayer->Bitmap()->Exchange(*FBitmap);
    if (FMask) FLayer->Mask()->Exchange(*FMask);
    FLayer = nullptr;
  }

 private:
  TBitmap* FBitmap;
  TBitmap* FMask;
  TLayerItem* FLayer = nullptr;
};

}  // namespace

bool RunOnBitmap(const TCommandRecord& Record, const TCommandValues& Values, TBitmap* Bitmap, TBitmap* Mask,
                 const TBitmapRun& Run) {
  if (!Record.Routine || !Bitmap || Bitmap->Empty()) return false;
  const TRect Whole(0, 0, Bitmap->Width(), Bitmap->Height());
  // A one-layer document of the bitmap with undo off: the runner's pass on it, the
  // snapshots its undo kind keeps taken by the document.
  TMyImageLayered Image;
  TLoan Loan(Image, Bitmap, Mask);
  TDocument Doc(Image);
  TContextRunnerHost Host(Run.Context);
  TCommandRunner Runner(Doc, &Host);
  TCommandPass P = Runner.MakePass(Values);
  // The caller's rectangle, mask (none when not given) and selection frame; the pass of a
  // plain bitmap names no image (a plug-in's services tell it by that).
  P.Image = nullptr;
  if (!Mask) P.Mask = nullptr;
  P.Rect = Run.Rect.IsEmpty() ? Whole : Run.Rect;
  P.SelectionOf = nullptr;
  // The pixels being worked on: the layer's during the pass, the caller's after it.
  struct TWorked {
    TBitmap* Bitmap;
    TBitmap* Mask;
  } Worked{P.Bitmap, P.Mask};
  if (Run.Selection) {
    // The caller's frame over these pixels, with the snapshots the step would keep.
    P.SelectionOf = [Frame = Run.Selection, &Worked, &Doc] {
      TSelMaskTarget T = Frame();
      T.Bitmap = Worked.Bitmap;
      T.Mask = Worked.Mask;
      T.Undo = nullptr;
      T.WriteFrame = nullptr;
      T.BmpUndo = Doc.BitmapBefore();
      T.MaskUndo = Doc.MaskBefore();
      return T;
    };
  }
  if (Record.Ready && !Record.Ready(P)) return false;
  Runner.PrepareStep(Record.UndoKindOf(P), QString());
  Record.Routine(P);
  if (P.Failed) {
    // The work did not happen (an outside filter refused): the layer is put back as the
    // undo step would put it back.
    Doc.RestoreStep();
    return false;
  }
  Loan.GiveBack();
  P.Bitmap = Worked.Bitmap = Bitmap;
  P.Mask = Worked.Mask = Mask;
  if (const int Kind = Record.MaskKindOf(P); Run.KeepInside && Kind >= 0)
    Run.KeepInside(Doc.BitmapBefore(), Doc.MaskBefore(), P.Rect, Kind);
  if (Record.AfterShape) Record.AfterShape(P);
  return true;
}
