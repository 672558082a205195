// Conversions between the forms images take: 24-bit bitmaps with a key colour, 32-bit
// bitmaps with alpha, colour plus grey mask (0 opaque, 255 transparent), the transparent
// 256-colour images that GIF files need, and GIF frames.
#pragma once

#include "platform/ColorReduction.h"
#include "platform/GifImage.h"
#include "platform/Graphics.h"

struct TIconData;

// The colour that marks transparent pixels of 24-bit bitmaps whose transparency the
// program makes up itself.
constexpr TColor KeyColor = 0xDCEDCE;

// Palette choices of MakeTransparentBitmap8 and BitmapToTransparent8.
enum : int { ptOptimized = 0, ptWindows256 = 1, ptNetscape = 2, ptGiven = 3 };

// Any graphic (a bitmap of any format, transparent or not) as a 24-bit bitmap; a
// transparent graphic's transparent pixels take the key colour, which becomes the
// bitmap's transparent colour.
void GraphicToBitmap(const TBitmap* Graphic, TBitmap* Bitmap);
void GraphicToBitmap(const TIconData& Icon, TBitmap* Bitmap);

void SplitBitmap32(const TBitmap* Src, TBitmap* Color, TBitmap* Mask);
void JoinBitmap32(const TBitmap* Color, const TBitmap* Mask, TBitmap* Dst, bool WhiteUnderTransparent);
// In place to 32 bits: a transparent bitmap's transparent colour gets alpha 0 and every
// other pixel alpha 255; a 32-bit bitmap is left as it is.
void ConvertToBitmap32(TBitmap* Bitmap);
// 0 no mask, 1 mask from the transparent colour, 2 mask from alpha.
int SplitBitmapMask(const TBitmap* Bitmap, TBitmap* Color, TBitmap* Mask);
// In place to an opaque 24-bit bitmap: a transparent or 32-bit bitmap is laid over
// Background through its mask. Returns what SplitBitmapMask found (0 for any other bitmap).
int FlattenTransparency(TBitmap* Bitmap, TColor Background);

void MakeTransparentBitmap8(const TBitmap* Color, const TBitmap* Mask, TBitmap* Result, bool Dither, TColor Key,
                            int PaletteType, const TPaletteEntries* Palette = nullptr);
void BitmapToTransparent8(const TBitmap* Bitmap, TBitmap* Result, bool Dither, int PaletteType,
                          const TPaletteEntries* Palette = nullptr);

void GifFrameToBitmap(const TGIFImage* Gif, TBitmap* Bitmap, int Index, bool FixKey);
void AssignBitmapToGif(const TBitmap* Bitmap, TGIFImage* Gif, bool Dither);
// The optimised colour map of every frame: only the colours its pixels use, the most used
// first (a transparent index follows its colour); the table is written in the smallest
// power-of-two size that holds them.
void OptimizeGifColorMap(TGIFImage* Gif);
void TransparentBitmapToGif(const TBitmap* Bitmap, TGIFImage* Gif, bool Dither);
void BitmapToGif(const TBitmap* Color, const TBitmap* Mask, TGIFImage* Gif, bool Dither);
