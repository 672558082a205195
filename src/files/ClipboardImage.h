// Images that other programs put on the clipboard, as encoded bytes of any image type
// (PNG, BMP, JPEG and whatever else Qt reads): their size checked from the header before
// any pixel is decoded, then decoded into the program's bitmaps.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "platform/Graphics.h"

enum class TClipboardDecode {
  cdImage,     // decoded
  cdNone,      // not an image this reads
  cdTooLarge,  // a size beyond the decoders' limits: nothing was decoded
};

// The size a PNG or BMP header declares; invalid when the data is neither.
QSize ClipboardDeclaredSize(const QByteArray& Data);
// Within the sides and pixels every decoder of the program accepts.
bool ClipboardSizeWithinLimits(const QSize& Size);
// Img into Bmp (24 bits); Mask (when given) receives 255 - alpha when some pixel is not
// opaque, else it is emptied.
void FromClipboardImage(const QImage& Img, TBitmap* Bmp, TBitmap* Mask);
// Data decoded into Bmp and Mask as FromClipboardImage does; Size (when given) receives
// the size found, also of an image too large to decode. Bmp and Mask are untouched
// unless the result is cdImage.
TClipboardDecode DecodeClipboardImage(QByteArray Data, TBitmap* Bmp, TBitmap* Mask, QSize* Size = nullptr);
