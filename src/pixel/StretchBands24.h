// The bilinear stretch of a whole 24-bit picture split into bands of rows on every core.
#pragma once

class TBitmap;

// Dest becomes Src stretched to Width x Height as StretchBitmap24 gives it with
// smBilinear (the same pixels), its rows computed in bands on every core. Nothing when Src
// is empty, is Dest, or the size is not positive.
void StretchBilinearBands24(TBitmap* Src, TBitmap* Dest, int Width, int Height);
