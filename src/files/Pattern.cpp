// The pattern, the current pattern and the fills from a pattern file.
#include "files/Pattern.h"

#include "controls/Folders.h"
#include "files/BmpConvert.h"
#include "files/BmpOE2.h"
#include "pixel/BmpData24.h"
#include "pixel/ImgUtils24.h"
#include "pixel/MergeData24.h"
#include "pixel/RectUtils.h"

namespace {

TPattern32 GlobalPattern;

// Empty when no folders object is registered; the loader and the dialog then get no patterns
// folder.
QString PatternFolder() {
  IFolders* S = Folders();
  return S ? S->MotifDir() : QString();
}

}  // namespace

TPattern32* CurrentPattern = &GlobalPattern;
std::function<void()> PatternCleared;

// Both bitmaps exist from here on and are only refilled or emptied, so pointers from Bmp() and
// Mask() are never null and stay valid for the pattern's life.
TPattern32::TPattern32() : FBmp(std::make_unique<TBitmap>()), FMask(std::make_unique<TBitmap>()) {}

TPattern32::~TPattern32() = default;

void TPattern32::Clear() {
  FBmp->Clear();
  FMask->Clear();
  // Called after both bitmaps are empty, so a handler that looks at the pattern already finds it
  // cleared.
  if (PatternCleared) PatternCleared();
}

bool TPattern32::LoadFromFile(const QString& FileName) { return LoadBitmapWithMask(FileName, FBmp.get(), FMask.get()); }

void TPattern32::FillBmp(TBitmap* ABitmap, TRect Sel) const {
  if (!ABitmap || FBmp->Empty()) return;
  // Sel is the method's own copy, so the clipping does not reach the caller's rectangle.
  ClipRectToBitmap(Sel, ABitmap);
  if (Sel.IsEmpty()) return;
  // A mask that does not cover the pattern would leave pixels undefined: the pattern
  // then tiles as opaque.
  const bool MaskFits = !FMask->Empty() && FMask->Width() >= FBmp->Width() && FMask->Height() >= FBmp->Height();
  // The two zeros anchor the tiling at the bitmap's origin and not at Sel: with a pattern 10 wide,
  // x = 23 takes pattern column 3 wherever Sel begins.
  TileRect24MaskOpacity(FBmp.get(), ABitmap, 0, 0, Sel, 100, MaskFits ? FMask.get() : nullptr);
}

void TPattern32::FillBmpMask(TBitmap* ABitmap, TBitmap* AMask, TRect Sel) const {
  if (!AMask || AMask->Empty()) {
    FillBmp(ABitmap, Sel);
    return;
  }
  if (!ABitmap || FBmp->Empty()) return;
  ClipRectToBitmap(Sel, ABitmap);
  if (Sel.IsEmpty()) return;
  MergePatternTiled24(FBmp.get(), FMask->Empty() ? nullptr : FMask.get(), ABitmap, AMask, 0, 0, Sel, 100, nullptr);
}

void TPattern32::Flip(bool Horz) {
  // Colour and mask are mirrored the same way, or the transparency would no longer lie over its
  // pixels.
  for (TBitmap* B : {FBmp.get(), FMask.get()}) {
    if (B->Empty()) continue;
    const TRect All(0, 0, B->Width(), B->Height());
    if (Horz)
      FlipVertical24(B, All);
    else
      FlipHorizontal24(B, All);
  }
}

bool LoadBitmapWithMask(const QString& FileName, TBitmap* Bmp, TBitmap* Mask) {
  if (!Bmp || !Mask) return false;
  // Loading and splitting work on local bitmaps, and Bmp and Mask are assigned only after the last
  // check, which is what keeps the previous pattern on failure.
  TBitmap Loaded;
  QString Name = FileName;
  if (Name.isEmpty() || !LoadBitmapFile(Name, &Loaded, PatternFolder())) return false;
  if (Loaded.Empty()) return false;
  TBitmap Color, M;
  const int Kind = SplitBitmapMask(&Loaded, &Color, &M);
  if (Color.Empty()) return false;
  Bmp->Assign(&Color);
  // Without a mask in the new file the old one has to be emptied, or it would be applied to the
  // new colours.
  if (Kind != 0 && !M.Empty())
    Mask->Assign(&M);
  else
    Mask->Clear();
  return true;
}

bool LoadGlobalPattern(const QString& FileName) { return CurrentPattern->LoadFromFile(FileName); }

void FillRectWithPatternFile(const QString& FileName, TBitmap* ABitmap, const TRect& Rect) {
  // A local pattern, so the current one is not replaced; its destruction does not call
  // PatternCleared either.
  TPattern32 P;
  if (P.LoadFromFile(FileName)) P.FillBmp(ABitmap, Rect);
}

void FillRectWithPatternFileMask(const QString& FileName, TBitmap* ABitmap, TBitmap* AMask, const TRect& Rect) {
  TPattern32 P;
  if (P.LoadFromFile(FileName)) P.FillBmpMask(ABitmap, AMask, Rect);
}

QString OpenPatternDialog() { return OpenImageDialog(PatternFolder()); }
