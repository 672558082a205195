// The cut-out engine: separates an object from a fairly uniform background. Starting
// from the borders of a rectangle it floods every region whose colour is close to the
// colour met at the border and marks it white (background) in a result mask; the object
// is what the flood did not reach. Also the edge treatments shared by the dialogs that
// turn colours into masks.
#pragma once

#include "platform/Graphics.h"

// The flood never nests deeper than this; a region that would need more stays partly
// unfilled.
constexpr int CutOutDepthLimit = 3000;

// Fills Result (same size as Image): first a copy of Mask (first byte 255 = excluded from
// the start), then the background reached from the borders of Rect (normalised and cut
// to Image) becomes white. Horizontal seeds from the left and right ends of every row,
// Vertical from the top and bottom of every column. A pixel joins the background when
// every channel is within Tolerance (its absolute value) of the seed colour; with
// Optimised also when one of its four neighbours is (a neighbour outside the rectangle
// reads as the inverted seed colour). Nothing happens when Rect misses Image, or Mask or
// Result differ from Image in size, Result is Mask, or the visited map cannot be had.
// Returns true when a flood stopped at CutOutDepthLimit (the result is then incomplete).
bool CutOutBackground(const TBitmap* Image, const TBitmap* Mask, int Tolerance, bool Horizontal, bool Vertical,
                      bool Optimised, TRect Rect, TBitmap* Result);

// The edge treatments of a black-and-white mask whose white part is the background, as
// the entries of the dialogs' " Effet " groups: 0 none; 1 smoothing (white grown by 1,
// edges antialiased with runs up to 33); 2 blur (grown by 1, strong 3 x 3 soften);
// 3 progressive contour (grown by 3, Gaussian blur of radius 6); 4 diffusion (grown by 2,
// diffused with radius 4 both ways). Other values change nothing.
void TreatMaskEdges(TBitmap* Mask, int Effect);
