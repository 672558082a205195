// Effect filters that draw figures with the canvas, one per square cell: jigsaw lines,
// shifted tiles, a grid, cross-stitch lines or triangles, and pointillism.
#pragma once

#include <vector>

#include "platform/Graphics.h"

// Jigsaw lines of pieces of about PieceSize (5..500) pixels, LineWidth 1..10.
void Puzzle(TBitmap* Bitmap, int PieceSize, TColor Color, int LineWidth, const TRect& Rect);
// Src copied into Dest as square tiles (2..200) shifted at random by up to Jitter (0..30) / 2
// pixels, on BackColor, optionally outlined in BackColor.
void Tiles(TBitmap* Src, TBitmap* Dest, int TileSize, int Jitter, TColor BackColor, bool Framed, const TRect& Rect);
void CellGrid(TBitmap* Bitmap, int CellSize, TColor Color, int LineWidth, bool Outline, bool Vertical,
              bool Horizontal, bool Adjust, const TRect& Rect);
// How CellGrid without an outline draws: -1 through the canvas (another pixel format, a
// brush pattern), 0 not at all (no room for two cells each way), 1 by filling Lines with
// Color on the pixels (the lines cut to the canvas's clip, the empty ones left out), in
// which case the canvas's brush is set as CellGrid sets it.
int CellGridFills(TBitmap* Bitmap, int CellSize, TColor Color, int LineWidth, bool Vertical, bool Horizontal,
                  bool Adjust, const TRect& Rect, std::vector<TRect>& Lines);
// One stitch per cell (3..50) in the colour of the cell's top-left pixel, pen 1..5.
void CrossStitchLines(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, int PenWidth, bool Diagonal1,
                      bool Diagonal2, const TRect& Rect);
void CrossStitchTriangles(TBitmap* Src, TBitmap* Dest, TColor BackColor, int CellSize, bool LowerLeft,
                          bool LowerRight, const TRect& Rect);
// A dot (3..50) of the pixel's colour at every Step-th pixel, placed at random around it;
// clNone keeps the image under the dots. A Step below 1 leaves the bitmap unchanged.
void Pointillism(TBitmap* Bitmap, int DotSize, int Step, TColor BackColor, const TRect& Rect);
