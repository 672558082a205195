// A whole-document command (image size, canvas, turns, colour modes ...) run on a layered
// image with no window and no undo step: what batch work, plug-ins and tests use. The
// routine gets the same pass the runner gives it in the main window (the background as it
// was, the context), so the layers come out the same.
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

// Runs Record's document routine with Values on Image; the background becomes the
// current layer first, as it does for the command's undo step (unless the record works on
// the current layer: TCommandRecord::CurrentLayer). False when the record has
// no document routine, the image has no background, or the record found nothing to do.
bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TDocumentRun& Run = {});
bool RunOnDocument(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                   const TCommandContext& Context);
