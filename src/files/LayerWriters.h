// The writers of one layer alone, at its own size, as Layer > Export writes it (the rows of
// the table of formats that offer it name them, files/FileFormats.h). Mask may be nullptr
// or empty (no alpha); otherwise it is the layer's 24-bit mask (0 opaque .. 255
// transparent) of the bitmap's size. Each writes a temporary file beside FileName and
// renames it over FileName when complete, so a failed write leaves an existing file as it
// was; failures raise.
#pragma once

#include <QString>

class TBitmap;

// PNG without row filtering: 32 bits with alpha = 255 - mask, else 24 bits.
void SaveLayerPng(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);
// BMP: 32 bits whose fourth byte is 255 - mask, else 24 bits.
void SaveLayerBmp(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);
// GIF, reduced to an optimised palette with Floyd-Steinberg dithering; with a mask,
// every pixel whose mask value is 128 or more takes the key colour, which is transparent.
void SaveLayerGif(const TBitmap* Bitmap, const TBitmap* Mask, const QString& FileName);
