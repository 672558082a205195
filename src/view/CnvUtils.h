// Clip helpers of the canvases the view and its overlays draw on.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

// Narrows the canvas's clip to R (a second call narrows it further).
void IntersectCanvasClip(TCanvas* Canvas, const TRect& R);
// Replaces the canvas's clip by R.
void SetCanvasClip(TCanvas* Canvas, const TRect& R);
