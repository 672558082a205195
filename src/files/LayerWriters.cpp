/*
 * Exports one layer as PNG, BMP or GIF, with its mask turned into alpha or transparency where it
 * has one. Each writer first checks the layer, then brings the colour and the mask to 24 bits,
 * joins them and saves the result. Without a mask the colour bitmap goes to the encoder alone.
 */
#include "files/LayerWriters.h"

#include "files/BmpConvert.h"
#include "files/PngUtils.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"
#include "platform/PngImage.h"

namespace {

// The layer carries alpha when its mask has a size, even when every value is opaque.
bool WithAlpha(const TBitmap* Mask) { return Mask && !Mask->Empty(); }

// The layer's pixels as 24 bits (a layer bitmap already is; a copy otherwise).
const TBitmap* Bitmap24(const TBitmap* Bitmap, TBitmap& Copy) {
  // The result may point to the caller's bitmap or to Copy, so Copy has to live as long as the
  // result is used; the writers declare it outside the mask branch for that reason.
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit) return Bitmap;
  Copy.Assign(Bitmap);
  Copy.SetPixelFormat(TPixelFormat::pf24bit);
  return &Copy;
}

// Raises before any file is touched. The size check matters for PNG, since BitmapToPngAlpha
// returns without a word on unequal sizes and an image without pixels would go on to the save.
void CheckLayer(const TBitmap* Bitmap, const TBitmap* Mask) {
  if (!Bitmap || Bitmap->Empty()) throw EInvalidGraphic(QStringLiteral("The layer has no pixels"));
  if (WithAlpha(Mask) && (Mask->Width() != Bitmap->Width() || Mask->Height() != Bitmap->Height()))
    throw EInvalidGraphic(QStringLiteral("The layer's mask is not of its size"));
}

}  // namespace

void SaveLayerPng(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  CheckLayer(Bitmap, Mask);
  TBitmap Copy;
  const TBitmap* Color = Bitmap24(Bitmap, Copy);
  TPngImage Png;
  Png.Filters = FilterSet(TFilter::pfNone);
  if (WithAlpha(Mask)) {
    TBitmap MaskCopy;
    BitmapToPngAlpha(Color, Bitmap24(Mask, MaskCopy), &Png, false);
  } else {
    Png.Bitmap().Assign(Color);
  }
  Png.SaveToFile(FileName);
}

void SaveLayerBmp(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  CheckLayer(Bitmap, Mask);
  TBitmap Copy;
  const TBitmap* Color = Bitmap24(Bitmap, Copy);
  if (WithAlpha(Mask)) {
    TBitmap MaskCopy;
    TBitmap Joined;
    // With false, the colours under fully transparent pixels are kept instead of being turned
    // white.
    JoinBitmap32(Color, Bitmap24(Mask, MaskCopy), &Joined, false);
    SaveBmpToFile(FileName, Joined);
  } else {
    SaveBmpToFile(FileName, *Color);
  }
}

void SaveLayerGif(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName) {
  CheckLayer(Bitmap, Mask);
  TBitmap Copy;
  const TBitmap* Color = Bitmap24(Bitmap, Copy);
  TGIFImage Gif;
  if (WithAlpha(Mask)) {
    TBitmap MaskCopy;
    BitmapToGif(Color, Bitmap24(Mask, MaskCopy), &Gif, true);
    Gif.ColorReduction = TColorReduction::rmQuantize;
  } else {
    Gif.ColorReduction = TColorReduction::rmQuantize;
    Gif.DitherMode = TDitherMode::dmFloydSteinberg;
    Gif.Assign(Color);
  }
  Gif.SaveToFile(FileName);
}
