// The pattern: a small image with an optional mask, repeated over a rectangle. The
// program keeps one current pattern while it runs (defined from the selection, loaded
// from a file, mirrored by the tools palette); dialogs that offer a pattern file of their
// own fill with a temporary pattern loaded from it.
//
// The tiling is anchored at the destination's origin: destination pixel (x, y) takes the
// pattern pixel (x mod width, y mod height), whatever the rectangle, so that neighbouring
// fills join without a seam.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/Graphics.h"
#include "platform/Types.h"

class TPattern32 {
 public:
  TPattern32();
  ~TPattern32();
  TPattern32(const TPattern32&) = delete;
  TPattern32& operator=(const TPattern32&) = delete;

  // The pattern image (24 bits; empty when no pattern is defined) and its mask of the
  // same size (0 opaque, 255 transparent; empty when opaque everywhere).
  TBitmap* Bmp() const { return FBmp.get(); }
  TBitmap* Mask() const { return FMask.get(); }

  // Empties both bitmaps; the tools that fill or clone with the pattern stop using it.
  void Clear();
  bool BmpEmpty() const { return FBmp->Empty(); }
  bool MaskEmpty() const { return FMask->Empty(); }
  // Loads an image file split into colour and mask; false (pattern unchanged) on failure.
  bool LoadFromFile(const QString& FileName);
  // Tiles the pattern over Sel of ABitmap (clipped to it); a masked pattern mixes each
  // pixel by (255 - m) / 255. Nothing with an empty pattern.
  void FillBmp(TBitmap* ABitmap, TRect Sel) const;
  // The same over a bitmap with a mask: the pattern is composed over both, so that where
  // the destination is transparent the pattern shows with its own opacity. Without a
  // mask (nullptr or empty) this is FillBmp.
  void FillBmpMask(TBitmap* ABitmap, TBitmap* AMask, TRect Sel) const;
  // Horz mirrors top to bottom, else left to right; empty bitmaps stay empty.
  void Flip(bool Horz);

 private:
  std::unique_ptr<TBitmap> FBmp;
  std::unique_ptr<TBitmap> FMask;
};

// The program's current pattern, empty at start.
extern TPattern32* CurrentPattern;
// Called by Clear of any pattern: the tools palette unticks its pattern check boxes.
extern std::function<void()> PatternCleared;

// Loads FileName (looked for in the patterns folder when it has no folder) and splits it
// into Bmp and Mask (a mask from a transparent colour or a used alpha channel, else
// none). On failure the file loader reports it and Bmp and Mask keep their content.
bool LoadBitmapWithMask(const QString& FileName, TBitmap* Bmp, TBitmap* Mask);
// Loads FileName as the current pattern; the previous one stays on failure.
bool LoadGlobalPattern(const QString& FileName);
// Fills Rect of ABitmap (and AMask) with the pattern of FileName; nothing when it cannot
// be loaded.
void FillRectWithPatternFile(const QString& FileName, TBitmap* ABitmap, const TRect& Rect);
void FillRectWithPatternFileMask(const QString& FileName, TBitmap* ABitmap, TBitmap* AMask, const TRect& Rect);
// The image open dialog in the patterns folder; the chosen name, empty when cancelled.
QString OpenPatternDialog();
