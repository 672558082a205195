// The PNG graphic of the program: keeps partial alpha (as a 32-bit bitmap), the
// resolution of the pHYs chunk and a comment in a tEXt chunk.
#pragma once

#include <QIODevice>
#include <QString>

#include "platform/Graphics.h"
#include "platform/GraphicProgress.h"
#include "platform/PngImage.h"

class TMyPngImage : public TBitmap {
 public:
  double Dpi = 0;    // 0 = none
  QString Comment;   // written as Latin-1
  TInterlaceMethod InterlaceMethod = TInterlaceMethod::imNone;
  int CompressionLevel = 7;
  TFilters Filters = FilterSet(TFilter::pfSub);
  TGraphicProgressEvent OnProgress;

  void LoadFromFile(const QString& FileName);
  void LoadFromStream(QIODevice& Stream);
  void SaveToFile(const QString& FileName) const;  // temporary file, then renamed
  void SaveToStream(QIODevice& Stream) const;

 private:
  void TakeFrom(const TPngImage& Png);
  void FillPng(TPngImage& Png) const;
};

// The filters of a choice among none, sub, up, average, Paeth and (5, or any other) all five.
TFilters PngFiltersOfChoice(int Choice);

// Decodes a PNG file into any bitmap the same way, without resolution and comment.
// Decoding errors pass to the caller.
void LoadPngToBitmap(const QString& FileName, TBitmap* Bitmap);
// Fills Png from a 24-bit colour bitmap and a 24-bit mask of its size (0 opaque, 255
// transparent): alpha = 255 - mask; with WhiteUnderTransparent fully transparent pixels
// are white. Nothing unless both are 24-bit.
void BitmapToPngAlpha(const TBitmap* Color, const TBitmap* Mask, TPngImage* Png, bool WhiteUnderTransparent);
