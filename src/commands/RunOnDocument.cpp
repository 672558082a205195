/*
 * Answers a whole-document routine's questions about its image and starts such a routine with no
 * window. Both RunOnDocument overloads end in TCommandRunner::RunDocument on a TDocument built
 * over the caller's own image, so the edits land there.
 */
#include "commands/RunOnDocument.h"

#include "commands/CommandRunner.h"
#include "commands/RunnerHost.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"

TBitmap* TDocumentPass::Background() const { return TDocument::BackgroundOf(Image); }

TBitmap* TDocumentPass::BackgroundMask() const {
  // Layer 0 is the background; nullptr comes back when the pass has no image or that layer is
  // missing.
  const TLayerItem* B = Image ? Image->Layers()->GetItem(0) : nullptr;
  return B ? B->Mask() : nullptr;
}

bool TDocumentPass::RGBA() const { return TDocument::RGBAOf(Image, false); }

TSelMaskTarget TDocumentPass::Selection(bool Shown) const {
  TSelMaskTarget T = SelectionOf ? SelectionOf() : TSelMaskTarget();
  // Shown only turns visibility on: with false, the frame keeps what SelectionOf reported.
  if (Shown) T.Visible = true;
  return T;
}

bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TDocumentRun& Run) {
  if (!Record.DocumentRoutine || !TDocument::BackgroundOf(&Image)) return false;
  // The runner's road on a document of the image with undo off.
  TDocument Doc(Image);
  TContextRunnerHost Host(Run.Context);
  return TCommandRunner(Doc, &Host).RunDocument(Record, Values, nullptr, Run);
}

bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TCommandContext& Context) {
  TDocumentRun Run;
  Run.Context = Context;
  return RunOnDocument(Record, Values, Image, Run);
}
