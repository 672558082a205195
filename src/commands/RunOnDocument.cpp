#include "commands/RunOnDocument.h"

#include <memory>

#include "document/DocumentFacts.h"
#include "document/MyGraphic.h"
#include "platform/Graphics.h"

TBitmap* TDocumentPass::Background() const { return ::LeFond(Image); }

TBitmap* TDocumentPass::BackgroundMask() const {
  const TLayerItem* B = Image ? Image->Layers()->GetItem(0) : nullptr;
  return B ? B->Mask() : nullptr;
}

bool TDocumentPass::RGBA() const { return ::ModeRGBA(Image, false); }

bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TDocumentRun& Run) {
  if (!Record.DocumentRoutine || !::LeFond(&Image)) return false;
  TDocumentOutcome Outcome;
  TDocumentPass P;
  P.Image = &Image;
  P.Values = &Values;
  P.Context = Run.Context;
  P.ReduceColours = Run.ReduceColours;
  P.Pattern = Run.Pattern;
  P.PatternMask = Run.PatternMask;
  P.Outcome = Run.Outcome ? Run.Outcome : &Outcome;
  if (Record.DocumentReady && !Record.DocumentReady(P)) return false;
  // The background as it was, kept before anything changes, as the undo step keeps it.
  auto Before = std::make_shared<TBitmap>();
  Before->Assign(::LeFond(&Image));
  P.BackgroundOf = [Before] { return Before.get(); };
  if (!Record.CurrentLayer) Image.SetLayerIndex(0);
  Record.DocumentRoutine(P);
  return true;
}

bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TCommandContext& Context) {
  TDocumentRun Run;
  Run.Context = Context;
  return RunOnDocument(Record, Values, Image, Run);
}
