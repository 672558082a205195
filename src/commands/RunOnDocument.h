// A whole-document command (image size, canvas, turns, colour modes ...) run on a layered
// image with no window and no undo step: what batch work, plug-ins and tests use. It is
// the runner's whole-document road (TCommandRunner::RunDocument) on a document of the
// image with undo off, so the layers come out as in the main window.
#pragma once

#include <functional>

#include "commands/CommandRecord.h"

// What a whole-document run may be given besides the values.
struct TDocumentRun {
  TCommandContext Context;
  // Reduces a bitmap to Count colours with the reduction flags (see TDocumentPass): a
  // resampled paletted image stays paletted, the indexed-colours mode reduces with it.
  // Empty: nothing is reduced.
  TReduceColours ReduceColours;
  // A picture the command tiles (the canvas's pattern) or places (the assembled clipboard
  // image) and its mask; nullptr for none.
  const TBitmap* Pattern = nullptr;
  const TBitmap* PatternMask = nullptr;
  // Receives what the routine reported (the layers' offset or turn; may be nullptr).
  TDocumentOutcome* Outcome = nullptr;
};

// Runs Record's document routine with Values on Image; the layer its undo kind's step is
// for becomes current first (the background for the image's kinds). False when the record
// has no document routine, the image has no background, or the record found nothing to do.
bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TDocumentRun& Run = {});
bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TCommandContext& Context);
