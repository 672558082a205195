// A command run on a plain bitmap and its mask, with no window and no undo step: what
// batch work, plug-ins, previews of thumbnails and tests use. It is a run on a one-layer
// document of the bitmap (lent to it, not copied) with undo off: the routine gets the
// runner's pass (with the caller's context, rectangle and frame) and the document keeps
// the snapshots the record's undo kind keeps, so the pixels come out as in the main window.
#pragma once

#include <functional>

#include "commands/CommandRecord.h"

struct TBitmapRun {
  TCommandContext Context;
  // The rectangle to work in, in the bitmap's pixels (empty: the whole bitmap).
  TRect Rect;
  // Keeps the change inside a selection with the record's edge kind (MaskKind), given the
  // bitmap and mask as they were before and the rectangle that changed. Empty: the change
  // stays wherever the routine made it.
  std::function<void(const TBitmap* Before, const TBitmap* BeforeMask, const TRect& Region, int Kind)> KeepInside;
  // The selection frame the routine strokes or fits shapes to: whether it is shown and
  // inverted, its shape, rectangle and outline (with no Image its rectangle is in the
  // bitmap's pixels); the bitmap, mask and the pixels before the change are filled in.
  // Empty: the work rectangle is the selection (none when it is the whole bitmap).
  std::function<TSelMaskTarget()> Selection;
};

// Runs Record with Values on Bitmap and Mask (the mask may be nullptr or empty). False
// when the record has no routine, the bitmap is empty, the record found nothing to do, or
// its routine failed (TCommandPass::Fail: the bitmap and mask are then put back as the
// record's undo kind keeps them).
bool RunOnBitmap(const TCommandRecord& Record, const TCommandValues& Values, TBitmap* Bitmap, TBitmap* Mask,
                 const TBitmapRun& Run = {});
