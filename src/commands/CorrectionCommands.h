// The photograph corrections of the Image menu, on the background whatever layer is
// current: the perspective correction stretches a quadrilateral of the picture onto its
// bounding rectangle and keeps only that rectangle; the horizon correction levels the
// picture by turning it about its centre, and may cut away the corners the turn leaves
// empty. An alpha mask of the background is mapped and cut with its colours; what the
// mapping does not cover is white and opaque. The layers above keep their place on the
// picture. Both run the same in the main window (commands/CommandRunner.h) and on a
// plain layered image (commands/RunOnDocument.h).
#pragma once

#include <array>
#include <vector>

#include "commands/CommandRecord.h"
#include "platform/Types.h"

// "Correction de perspective": the corners X0, Y0 (upper left), X1, Y1 (upper right),
// X2, Y2 (lower right), X3, Y3 (lower left) in background pixels, 0 .. the width or the
// height (a right or lower corner on the far edge of the picture lies at the width or
// height). The quadrilateral goes onto its bounds, and the background becomes those
// bounds; corners that are not a convex quadrilateral give way to their bounds, which
// only crops. Nothing to do when the corners are the picture's own.
extern const TCommandRecord PerspectiveCommand;
// "Correction de ligne d'horizon": Angle in degrees (positive turns the picture
// counter-clockwise on screen), Crop cuts the turned picture to HorizonCropRect. Nothing
// to do below a hundredth of a degree.
extern const TCommandRecord HorizonCommand;

// The four corners of the perspective values, upper left first, clockwise.
std::array<TPoint, 4> PerspectiveCorners(const TCommandValues& Values);
// Sets the perspective values to those corners.
void SetPerspectiveCorners(TCommandValues& Values, const std::array<TPoint, 4>& Corners);
// The rectangle of a W x H picture turned by Angle degrees that the horizon correction
// keeps: the picture shrunk on every side by half the growth of its turned bounds
// (truncated).
TRect HorizonCropRect(int W, int H, double Angle);

// Every record of this family.
const std::vector<const TCommandRecord*>& CorrectionCommands();
