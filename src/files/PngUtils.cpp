/*
 * Moves pictures between the program's bitmaps and the platform's PNG object, together with
 * resolution and comment. Loading decodes into a temporary TPngImage, from which TakeFrom copies
 * pixels and tags; saving goes the other way through FillPng, so files and streams are treated
 * alike. BitmapToPngAlpha serves callers that hold colour and mask as separate bitmaps.
 */
#include "files/PngUtils.h"

#include "files/BmpConvert.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

#include "platform/FileIO.h"

namespace {

// The conversion of a decoded PNG into a bitmap: partial alpha with an alpha channel
// gives 32 bits, anything else the platform's own conversion.
void PngToBitmap(const TPngImage& Png, TBitmap& Bitmap) {
  if (Png.TransparencyMode() == TPngTransparencyMode::ptmPartial && Png.HasAlphaChannel()) {
    Bitmap.Assign(&Png.Bitmap());  // 32 bits: blue, green, red and the alpha byte
    Bitmap.Transparent = false;
  } else {
    Png.AssignTo(Bitmap);
  }
}

}  // namespace

// Replaces the pixels, Dpi and Comment, so nothing of an earlier picture remains. The interlace,
// compression and filter settings are not taken from the file: they stay as the caller set them
// for saving.
void TMyPngImage::TakeFrom(const TPngImage& Png) {
  PngToBitmap(Png, *this);
  // The stored value is in pixels per metre: 11811 gives 118.11 per centimetre and 299.9994 dots
  // per inch.
  Dpi = Png.HasPhys ? Png.PhysX / 100.0 * 2.54 : 0;
  Comment.clear();
  for (const TPngTextChunk& T : Png.Texts)
    if (!T.Compressed) {  // the first tEXt chunk decides
      if (T.Keyword == "Comment") Comment = QString::fromLatin1(T.Text);
      break;
    }
}

void TMyPngImage::LoadFromFile(const QString& FileName) {
  TPngImage Png;
  // Handed over before the load, as progress is reported while decoding.
  Png.OnProgress = OnProgress;
  Png.LoadFromFile(FileName);
  TakeFrom(Png);
}

void TMyPngImage::LoadFromStream(QIODevice& Stream) {
  TPngImage Png;
  Png.OnProgress = OnProgress;
  Png.LoadFromDevice(Stream);
  TakeFrom(Png);
}

void TMyPngImage::FillPng(TPngImage& Png) const {
  // The pixels go in first, because CreateAlpha works on the bitmap the PNG object then holds.
  Png.Assign(this);
  if (PixelFormat() == TPixelFormat::pf32bit) Png.CreateAlpha();  // the fourth byte becomes the alpha channel
  if (!Comment.isEmpty()) Png.Texts.push_back({QByteArrayLiteral("Comment"), Comment.toLatin1(), false});
  if (Dpi > 0) {
    // Whole pixels per metre, cut and not rounded: 300 dots per inch gives 11811.02 and is stored
    // as 11811, so it reads back as slightly less than 300.
    const double V = std::trunc(Dpi * 100 / 2.54);
    // Limits the value before the cast, which is undefined for a number outside the integer's
    // range; 2147483647 is the largest integer PNG allows.
    const auto PerMetre = static_cast<uint32_t>(std::clamp(V, 0.0, 2147483647.0));
    Png.HasPhys = true;
    Png.PhysX = Png.PhysY = PerMetre;
    Png.PhysUnit = 1;
  }
  Png.InterlaceMethod = InterlaceMethod;
  Png.CompressionLevel = CompressionLevel;
  Png.Filters = Filters;
  Png.OnProgress = OnProgress;
}

void TMyPngImage::SaveToFile(const QString& FileName) const {
  TPngImage Png;
  FillPng(Png);
  Png.SaveToFile(FileName);
}

void TMyPngImage::SaveToStream(QIODevice& Stream) const {
  TPngImage Png;
  FillPng(Png);
  Png.SaveToDevice(Stream);
}

void LoadPngToBitmap(const QString& FileName, TBitmap* Bitmap) {
  if (!Bitmap) return;
  TPngImage Png;
  Png.LoadFromFile(FileName);
  PngToBitmap(Png, *Bitmap);
}

void BitmapToPngAlpha(const TBitmap* Color, const TBitmap* Mask, TPngImage* Png, bool WhiteUnderTransparent) {
  // Returns without an error and leaves Png as it was, so callers have to bring both bitmaps to 24
  // bits and equal size first, as SaveLayerPng does.
  if (!Color || !Mask || !Png || Color->PixelFormat() != TPixelFormat::pf24bit || Mask->PixelFormat() != TPixelFormat::pf24bit) return;
  if (Color->Width() != Mask->Width() || Color->Height() != Mask->Height()) return;
  TBitmap B;
  JoinBitmap32(Color, Mask, &B, WhiteUnderTransparent);
  Png->Assign(&B);
  Png->CreateAlpha();
}

TFilters PngFiltersOfChoice(int Choice) {
  switch (Choice) {
    case 0: return FilterSet(TFilter::pfNone);
    case 1: return FilterSet(TFilter::pfSub);
    case 2: return FilterSet(TFilter::pfUp);
    case 3: return FilterSet(TFilter::pfAverage);
    case 4: return FilterSet(TFilter::pfPaeth);
    default:
      return FilterSet(TFilter::pfNone) | FilterSet(TFilter::pfSub) | FilterSet(TFilter::pfUp) | FilterSet(TFilter::pfAverage) | FilterSet(TFilter::pfPaeth);
  }
}
