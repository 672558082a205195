// Copy and paste through the system clipboard, and what a plain image on the clipboard
// cannot carry: the mask of the copied pixels, the transparent colour, the opacity and
// blend mode of the copied layer, the resolution and where the copy came from. These stay
// in the program in TClipboardData, and a paste uses them only when the clipboard still
// holds the program's own copy.
//
// The clipboard receives the copy as an image with an alpha channel (other programs get
// it as PNG, with its transparency), plus an entry of the program's own type naming the
// copy. A paste uses the stored data only when that entry names the stored copy and the
// image still has the stored size and three test pixels; anything else is a foreign
// image: no stored mask, opacity 100, normal blend, 96 dots per inch.
//
// Foreign images are read from any image type the clipboard offers (PNG first, then BMP,
// JPEG and the others); their size is checked before any pixel is decoded.
#pragma once

#include <QString>
#include <memory>

#include "platform/Graphics.h"
#include "platform/Types.h"

class TMainForm;
class TMyImageLayered;

// The clipboard entry of the program's own copies; its data is the copy's id.
inline constexpr char ClipboardCopyMimeType[] = "application/x-glimmerwork-copy";

// What a read of the clipboard found.
enum class TClipboardRead {
  crImage,     // an image was read
  crNone,      // no image that can be read
  crTooLarge,  // an image whose size passes the decoders' limits: nothing was decoded
};

// The selected part of the current layer with its transparency (CopySelectionToGraphic):
// the selection rectangle clipped to the layer, with a mask (0 opaque, 255 transparent)
// when the selection's shape or the layer's alpha needs one. False, and both empty, when
// the clipped rectangle is empty.
bool CopySelectionToGraphic(TMainForm* Main, TBitmap* Bitmap, std::unique_ptr<TBitmap>* Mask);

class TClipboardData {
 public:
  TClipboardData();
  ~TClipboardData();
  TClipboardData(const TClipboardData&) = delete;
  TClipboardData& operator=(const TClipboardData&) = delete;

  // The mask of the copied pixels (0 opaque, 255 transparent; empty: none).
  TBitmap* MaskAlpha() const { return FMaskAlpha.get(); }
  // The copied bitmap's transparent colour, clNone when it had none.
  TColor TransparentColor = clNone;

  // Resolution in dots per inch (96 when 96 or less was stored), opacity, blend mode,
  // the copied rectangle's corner in image pixels, the copy's id (empty after a reset).
  double DPI() const { return FDPI <= 96 ? 96 : FDPI; }
  int Opacity() const { return FOpacity; }
  int BlendMode() const { return FBlendMode; }
  TPoint CopyPos() const { return FCopyPos; }
  QString CopyId() const { return FCopyId; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Empties the system clipboard (when it holds an image or our copy), then ResetData.
  void Clear();
  // Forgets the companion data; the system clipboard is not touched.
  void ResetData();
  // Puts Bmp on the system clipboard with Mask (nil or empty: none) as its alpha, and
  // stores Mask, the signature and DPI (opacity 100, normal blend). An empty Bmp clears.
  void Assign(const TBitmap* Bmp, const TBitmap* Mask, double DPI);
  // The transparent colour (marked white in MaskAlpha), the size and the test pixels.
  void RecordSignature(const TBitmap* Bmp);
  // Bmp has the stored size and its three test pixels lie within 12 of the stored ones.
  bool MatchesSignature(const TBitmap* Bmp) const;
  // The current layer's opacity and blend mode and the active image's resolution.
  void SetLayerOptions();
  // The stored opacity and blend mode given to the current layer.
  void GetLayerOptions();
  // Remembers the active image, P and the active image's background size.
  void SetCopyPosition(const TPoint& P);
  // The active image is the one copied from, with the same background size.
  bool IsCopyImage() const;

  // The selected pixels of the current layer, or of the composed image. False (and the
  // system clipboard emptied) when nothing is selected.
  bool AssignLayer();
  bool AssignMerge();

  // Reads the clipboard's image into Bmp (24 bits). ForeignMask receives the alpha of a
  // foreign image that has transparent pixels (else it is emptied); Own tells whether the
  // clipboard names the stored copy. Size (when not nullptr) receives the size found,
  // also of an image too large to read.
  TClipboardRead ReadClipboardBitmap(TBitmap* Bmp, TBitmap* ForeignMask, bool* Own, QSize* Size = nullptr);
  // The clipboard's image; with our own copy the stored mask goes into Masque and the
  // transparent colour onto Bmp, otherwise the data is reset and Masque gets the foreign
  // image's own transparency (or stays as given).
  TClipboardRead GetImage(TBitmap* Bmp, TBitmap* Masque);
  // The clipboard image split in halves: the left one into Bmp, the right one into Masque.
  TClipboardRead GetWithMask(TBitmap* Bmp, TBitmap* Masque);
  // The clipboard image into Masque; Bmp the same size filled with Color.
  TClipboardRead GetMask(TBitmap* Bmp, TBitmap* Masque, TColor Color);

 private:
  std::unique_ptr<TBitmap> FMaskAlpha;
  int FWidth = 0, FHeight = 0;
  TColor FPixelsTest[3] = {0, 0, 0};
  double FDPI = 0;
  int FOpacity = 100;
  int FBlendMode = 0;
  // Compared by identity only, never dereferenced.
  const TMyImageLayered* FImage = nullptr;
  TPoint FCopyPos;
  TPoint FImageSize;
  QString FCopyId;
};

// The program's one clipboard companion.
extern TClipboardData* CurrentClipboardData;

// The system clipboard offers an image (any image type) or the program's own copy.
bool ClipboardHasImage();
// Whether an image can be pasted; with InImage also a true-colour image must be active.
bool CollagePossible(bool InImage);
// The message for a clipboard read that found nothing, or an image too large.
QString ClipboardReadMessage(TClipboardRead Result, const QSize& Size);

// The pastes on the active document (each assumes one, except the new image): each reads
// the clipboard and, when it found an image, runs its record (commands/PasteCommands.h)
// with it, which makes the undo step; a read that found nothing, or an image too large,
// changes nothing. Each returns what the read found.
// The image as a new layer with the copied layer's opacity and blend mode: a copy from the
// active image goes back where it came from while that place is seen, else the layer is
// centred in what the view shows.
TClipboardRead PasteAsLayer(TMainForm* Main);
// The two halves of the clipboard's image as a layer and its mask, centred in view.
TClipboardRead PasteImageAndMaskAsLayer(TMainForm* Main);
// The clipboard's image as the mask of a layer of Color, centred in view.
TClipboardRead PasteMaskAsLayer(TMainForm* Main, TColor Color);
TClipboardRead PasteAsNewImage(TMainForm* Main);
TClipboardRead PasteIntoSelection(TMainForm* Main, bool Fit);
TClipboardRead PasteAsAlpha(TMainForm* Main);

// The selected pixels of the current layer become the current pattern (with the
// selection's shape and the layer's transparency as its mask).
void DefinePatternFromSelection(TMainForm* Main);

// The Edit menu's clipboard and pattern items, the copy and paste buttons and their
// drop-down state, bound (or added when missing) on the main window.
void CreateClipboardCommands(TMainForm* F);
