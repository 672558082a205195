// Colour reduction of the platform's GIF support: fixed palettes, an optimised palette
// (Wu's colour quantiser) and the mapping of a true-colour bitmap onto a palette, with
// or without Floyd-Steinberg error diffusion.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Graphics.h"

// Colour-reduction flags of ReduceBitmapColors (files/BmpCouleurs.h), here so
// that the commands can name them.
enum : uint8_t {
  rfDither = 0x01,       // Floyd-Steinberg dithering
  rfPalette = 0x02,      // the given palette
  rfWindows256 = 0x04,   // the system's 256-colour palette
  rfWindows20 = 0x08,    // the system's 20 static colours
  rfWindowsGray = 0x10,  // the system's 4 greys
  rfNetscape = 0x20,     // the 216-colour web palette
  rfOptimized = 0x40     // an optimised palette of 255 colours
};

enum class TColorReduction {
  rmNone,             // no reduction (the bitmap's own palette, or an optimised one)
  rmWindows20,        // the 20 static colours of the system palette
  rmWindows256,       // the 256-colour system halftone palette
  rmWindowsGray,      // the 4 greys of the system palette
  rmMonochrome,       // black and white
  rmGrayScale,        // 256 uniform greys
  rmNetscape,         // the 216-colour web cube
  rmQuantize,         // an optimised palette of 2^Bits colours
  rmQuantizeWindows,  // an optimised palette of 236 colours plus the 20 static colours
  rmPalette           // a palette given by the caller
};
enum class TDitherMode { dmNearest, dmFloydSteinberg };

// The fixed palettes. Where they come from:
// - Windows 20: the twenty colours the system reserves in every palette, in their order
//   (entries 0 to 9 and 246 to 255 of the default system palette): the sixteen VGA
//   colours plus money green C0DCC0, sky blue A6CAF0, cream FFFBF0 and medium grey A0A0A4.
// - Windows 256: the system's halftone palette is the twenty static colours around a
//   6 x 6 x 6 colour cube (levels 0, 51, ..., 255). Its exact entry order is not
//   published, so ours keeps its content in a fixed order: the first ten static colours,
//   the cube (red slowest, blue fastest), twenty greys i * 255 / 21 (i = 1..20) that the
//   cube lacks, and the last ten static colours.
// - Windows grey: the four greys of the static colours: black, grey 808080, silver
//   C0C0C0 and white.
// - Netscape: the 216-colour browser-safe cube, six levels per channel (0, 51, ..., 255),
//   red slowest, blue fastest.
TPaletteEntries Windows20Palette();
TPaletteEntries Windows256Palette();
TPaletteEntries WindowsGrayPalette();
TPaletteEntries NetscapePalette();
TPaletteEntries GrayScalePalette();
TPaletteEntries MonochromePalette();

// An optimised palette of at most Colors (1..256) entries for the pixels of Source
// (any format): the exact colours when there are no more than Colors of them, else the
// result of Wu's quantiser. Empty for an empty bitmap. Pixels of the colour Exclude
// (unless clNone) are left out.
TPaletteEntries CreateOptimizedPalette(const TBitmap& Source, int Colors, TColor Exclude = clNone);
// The same over the pixels of several bitmaps together (nullptr and empty ones are
// skipped), each read once.
TPaletteEntries CreateOptimizedPalette(const std::vector<const TBitmap*>& Sources, int Colors,
                                       TColor Exclude = clNone);

// Maps Source (any format) onto Palette (1 to 256 entries) into Dest, an 8-bit bitmap
// of the same size whose palette is Palette. Each pixel takes the nearest entry (sum of
// squared differences, the lowest index among equals); Floyd-Steinberg spreads the error.
void MapToPalette(const TBitmap& Source, const TPaletteEntries& Palette, TDitherMode Dither, TBitmap& Dest);

// Reduces Source into Dest: 1 bit for Bits 1, 4 bits for Bits 2 to 4, else 8 bits (also
// whenever the palette has more than 16 entries). Palette is used with rmPalette.
void ReduceColors(const TBitmap& Source, TBitmap& Dest, TColorReduction Method, TDitherMode Dither, int Bits,
                  const TPaletteEntries* Palette = nullptr);

// Repacks an 8-bit bitmap whose indices all fit into 1 or 4 bits (Bits 1 or 4).
void PackIndices(TBitmap& Bitmap, int Bits);
