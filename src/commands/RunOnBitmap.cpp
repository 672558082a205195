#include "commands/RunOnBitmap.h"

#include <memory>

#include "platform/Graphics.h"

namespace {

// What the undo step of Kind keeps of the layer before the change, as the main window's
// steps do: the bitmap, the mask (kept where the bitmap would be), or both. Kinds that
// touch the mask fall back to the bitmap alone on a layer without a mask or when the
// palette does not paint on alpha.
enum class TKept { Bitmap, Mask, Both };

TKept KeptBy(TModifInfo Kind, const TCommandPass& P) {
  switch (Kind) {
    case TModifInfo::miFiltreMask:
    case TModifInfo::miLayerMask:
    case TModifInfo::miDrawMask:
      return TKept::Mask;
    case TModifInfo::miFiltreBM:
      return P.HasAlpha() ? TKept::Both : TKept::Bitmap;
    case TModifInfo::miFiltreBM_D:
    case TModifInfo::miDrawBM:
      return P.HasAlpha() && P.Context.PaintOnAlpha ? TKept::Both : TKept::Bitmap;
    default:
      return TKept::Bitmap;
  }
}

}  // namespace

bool RunOnBitmap(const TCommandRecord& Record, const TCommandValues& Values, TBitmap* Bitmap, TBitmap* Mask,
                 const TBitmapRun& Run) {
  if (!Record.Routine || !Bitmap || Bitmap->Empty()) return false;
  TCommandPass P;
  P.Bitmap = Bitmap;
  P.Mask = Mask;
  P.Values = &Values;
  P.Context = Run.Context;
  const TRect Whole(0, 0, Bitmap->Width(), Bitmap->Height());
  P.Rect = Run.Rect.IsEmpty() ? Whole : Run.Rect;
  if (Record.Ready && !Record.Ready(P)) return false;

  // The layer as it was, kept the way the undo step of the record's kind keeps it.
  const TKept Kept = KeptBy(Record.UndoKindOf(P), P);
  auto Before = std::make_shared<TBitmap>();
  auto BeforeMask = std::make_shared<TBitmap>();
  if (Kept == TKept::Mask) {
    if (Mask) Before->Assign(Mask);
  } else {
    Before->Assign(Bitmap);
    if (Kept == TKept::Both && Mask) BeforeMask->Assign(Mask);
  }
  P.SourceOf = [Before] { return Before.get(); };
  P.SourceMaskOf = [BeforeMask] { return BeforeMask.get(); };
  if (Run.Selection) {
    // The caller's frame over this bitmap, with the pixels kept before the change as the
    // step's snapshots.
    TBitmap* Old = Kept == TKept::Mask ? nullptr : Before.get();
    TBitmap* OldMask = Kept == TKept::Both ? BeforeMask.get() : Kept == TKept::Mask ? Before.get() : nullptr;
    P.SelectionOf = [Frame = Run.Selection, Bitmap, Mask, Old, OldMask, Before, BeforeMask] {
      TSelMaskTarget T = Frame();
      T.Bitmap = Bitmap;
      T.Mask = Mask;
      T.Undo = nullptr;
      T.WriteFrame = nullptr;
      T.BmpUndo = Old;
      T.MaskUndo = OldMask;
      return T;
    };
  }
  Record.Routine(P);
  if (P.Failed) {
    // The work did not happen (an outside filter refused): the bitmap is put back as the
    // undo step of the runner would put the layer back.
    if (Kept == TKept::Mask) {
      if (Mask) Mask->Assign(Before.get());
    } else {
      Bitmap->Assign(Before.get());
      if (Kept == TKept::Both && Mask) Mask->Assign(BeforeMask.get());
    }
    return false;
  }

  const int Kind = Record.MaskKindOf(P);
  if (Run.KeepInside && Kind >= 0) {
    // The whole layer as it was, whatever the kind kept.
    const TBitmap* OldB = Kept == TKept::Mask ? nullptr : Before.get();
    const TBitmap* OldM = Kept == TKept::Both ? BeforeMask.get() : Kept == TKept::Mask ? Before.get() : nullptr;
    Run.KeepInside(OldB, OldM, P.Rect, Kind);
  }
  if (Record.AfterShape) Record.AfterShape(P);
  return true;
}
