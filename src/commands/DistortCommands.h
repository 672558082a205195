// The twirl, trapezoid and lens distortions as commands. From the Filter menu each works
// inside the selection rectangle of the current layer and keeps its change inside the
// selection's shape; from the Image menu (the background) or the Layer menu (the current
// layer) the twirl and the trapezoid distort the whole layer, which may grow and stays
// centred: the layers above a grown background move with it, a grown layer above the
// background moves back by half its growth.
//
// A layer with an alpha mask is distorted in two passes: the mask (bilinear, uncovered
// parts transparent), then the colours (bicubic, uncovered parts white under the
// transparency); without one, uncovered parts take "Colour".
//
// The values are stored in the sections of their dialog ("TwirlForm", "TrapezForm",
// "LensForm", the three menus of a distortion sharing one) under the names its controls
// have always been stored under.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"
#include "pixel/ScanMan.h"

// "Amount" (1 .. 49, 8): the centre turns by Amount x 11.25 degrees; "Direction" 0
// clockwise, 1 anticlockwise; "Colour" of the uncovered parts (0x00BBGGRR, white).
extern const TCommandRecord TwirlFilterCommand;
extern const TCommandRecord TwirlImageCommand;
extern const TCommandRecord TwirlLayerCommand;
// "First" and "Second" (10 .. 200 %, 100): the widths of the top and bottom edges
// ("Axis" 0, horizontal) or the heights of the left and right edges ("Axis" 1,
// vertical); "Colour" as for the twirl. Both at 100 leave the picture as it is (on the
// whole layer nothing runs then: no undo step).
extern const TCommandRecord TrapezeFilterCommand;
extern const TCommandRecord TrapezeImageCommand;
extern const TCommandRecord TrapezeLayerCommand;
// "Amount" (1 .. 20, 5): the lens factor 1.33 - (Amount + 3) / 20, which magnifies the
// middle by 2 / factor; "Colour" outside the lens.
extern const TCommandRecord LensFilterCommand;

// The engine's parameters the values give.
double TwirlAngle(const TCommandValues& V);
// Left, top, right, bottom factors.
void TrapezeFactors(const TCommandValues& V, double& Left, double& Top, double& Right, double& Bottom);
double LensFactor(const TCommandValues& V);

// The distortion of a record of this family (its values, on Src's rectangle R into
// Dest, uncovered parts Back, sampled by Mode; with Enlarge on the whole of Src, Dest
// taking the grown size). False for a record of another family.
bool RunDistortion(const TCommandRecord& Record, const TCommandValues& V, TBitmap* Src, TBitmap* Dest, TColor Back,
                   const TRect& R, TAntialiasMode Mode, bool Enlarge);

// A whole-layer record (twirl or trapezoid from the Image or Layer menu) run on a layered
// image with no window and no undo step: the Layer menu's on the image's current layer,
// which stays current, the Image menu's on the background. False when the record has no
// document routine, the image has no such layer, or the record found nothing to do.
bool RunOnLayer(const TCommandRecord& Record, const TCommandValues& Values, TMyImageLayered& Image,
                TDocumentOutcome* Outcome = nullptr);

// Every record of this family.
const std::vector<const TCommandRecord*>& DistortCommands();
