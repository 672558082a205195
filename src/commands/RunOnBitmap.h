// A command run on a plain bitmap and its mask, with no window, no document and no undo
// step: what batch work, plug-ins, previews of thumbnails and tests use. The routine gets
// the same pass the runner gives it in the main window (the untouched source, the context,
// the rectangle), so the pixels come out the same.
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
  // The selection, for a record that draws along or around its shape (its rectangle in
  // the bitmap's pixels, or in image pixels when it names the image whose current layer
  // the bitmap is; the bitmap, mask and sources are filled in). nullptr: none shown.
  const TSelMaskTarget* Selection = nullptr;
};

// Runs Record with Values on Bitmap and Mask (the mask may be nullptr or empty). False
// when the record has no routine, the bitmap is empty, or the record found nothing to do.
bool RunOnBitmap(const TCommandRecord& Record, const TCommandValues& Values, TBitmap* Bitmap, TBitmap* Mask,
                 const TBitmapRun& Run = {});
