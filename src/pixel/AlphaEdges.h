// The edge of a layer's opaque part, worked on its alpha mask (a grey 24-bit bitmap read
// through its first byte: 0 opaque, 255 transparent): feathered, dispersed, torn,
// smoothed or antialiased, and the radial transparency gradient. Plain routines on the
// mask; the undo step, the busy state and the selection shape are the caller's.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// The bounding rectangle of the mask's pixels that are not fully transparent; the whole
// mask when there are none.
TRect OpaqueBounds(TBitmap* Mask);
// Softens the edge: the transparent part grows by Inset pixels inside the opaque bounds
// (enlarged by Radius - Inset when Inset < Radius), then that area is blurred by Radius
// (the 3 x 3 binomial kernel for 1). The border of the mask counts as transparent, so a
// fully opaque mask gets a soft border too. Nothing when Radius <= 0.
void FeatherLayerAlpha(TBitmap* Mask, int Radius, int Inset);
// Disperses the edge: the transparent part grows by Amount inside the opaque bounds, then
// those pixels are displaced at random within Amount. Nothing when Amount <= 0.
void DiffuseLayerAlphaEdge(TBitmap* Mask, int Amount);
// One tearing pass on a black-and-white mask: grow the transparent part by Amount + 1,
// redraw as random dots of about Amount on a grid of Amount, displace by 1, box blur and
// threshold at 177. The random generator is seeded anew (two runs differ).
void TornEdgePass(TBitmap* Mask, int Amount);
// The size of the work copy a torn edge uses for a mask of Width x Height: the mask's
// own size up to 800 on its larger side, else reduced to fit 800 x 800.
void TornEdgeWorkSize(int& Width, int& Height);
// The amount a direct tearing pass uses on a mask whose larger side is Size (Size div 69,
// at least 7).
int TornEdgeAmount(int Size);
// Tears the edge of the opaque part. Larger masks are torn on a reduced black-and-white
// copy that is brought back, thresholded, smoothed and combined by the larger value (it
// only adds transparency); smaller ones directly, then smoothed.
void TornEdge(TBitmap* Mask);
// Smooths the stair steps of the edge with grey ramps over runs of up to 33 pixels; the
// mask's border counts as transparent.
void OptimizedEdge(TBitmap* Mask);
// Every pixel that is not fully transparent becomes the mean of its 3 x 3 neighbourhood.
void SmoothAlphaEdge(TBitmap* Mask);
// The transparent part grows by one pixel, then the 3 x 3 binomial kernel blurs the mask.
void BlurAlphaEdge(TBitmap* Mask);
// Lays a radial transparency gradient over R (mask pixels): opaque at the centre and
// transparent at the radius (the reverse with Inverse), blurred by 4, and never more
// opaque than Before (the mask as it was, same size) at any pixel.
void RadialAlphaGradient(TBitmap* Mask, const TBitmap* Before, TRect R, bool Inverse);
