// Colour depths, palettes, colour counting and colour reduction of bitmaps.
#pragma once

#include <cstdint>

#include "platform/ColorReduction.h"
#include "platform/Graphics.h"

// The colour-reduction flags (rfDither ...) are in platform/ColorReduction.h.

// 2 to the power Bits for Bits up to 8, else 16777216.
int ColorCountOfBits(int Bits);
int BitsForColorCount(int Count);
int BitsOfLayeredColorCount(int Count);
int BitsOfPixelFormat(TPixelFormat Format);

// Sets entry Index when it exists; true when set.
bool SetPaletteEntry(TPaletteEntries& Palette, int Index, TColor Color);
// A non-empty palette becomes Count (1..256) entries, new ones black; true when done.
bool ResizePalette(TPaletteEntries& Palette, int Count);
// The 216-colour web palette; with Extra other than clNone a 217th entry Extra.
TPaletteEntries CreateWebPalette(TColor Extra);

// Distinct colours of a 24-bit bitmap; 0 for other formats and for nil.
int CountColors(const TBitmap* Bitmap);

// Reduces the colours in place (Count 2..256); the bitmap stays 24-bit.
void ReduceBitmapColors(TBitmap* Bitmap, int Count, uint8_t Flags, const TPaletteEntries* Palette);
// Lowers the pixel format for saving: 1 bit for Count 2, 4 bits for 3..16, 8 bits for
// 17..256. With a palette of more than 16 entries and Count up to 16, the 16 entries
// the picture uses most are kept.
void SetBitmapColorCount(TBitmap* Bitmap, int Count, bool Dither, const TPaletteEntries* Palette);
// An 8-bit bitmap to 4 bits with the first 16 palette entries; a pixel whose index is
// 16 or more takes the nearest of those 16 colours.
void Pack8To4Bit(TBitmap* Bitmap);
