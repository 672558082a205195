// The deformation along a curve: the picture bent so that each column (horizontal axis)
// or row (vertical axis) follows the curve's distance from the middle axis. The curve
// travels in the values (its vertices on the editing picture they were drawn on, which
// the work scales to the rectangle it bends), so Repeat and a run with no window bend
// exactly as the dialog's OK did.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"
#include "document/DeformCurve.h"

// "Courbe..." of the Filter menu: the selection's rectangle bent inside the layer, kept
// inside the selection's shape; uncovered pixels take Colour (with an alpha mask they
// become transparent and white).
extern const TCommandRecord CurveDeformFilterCommand;
// "Courbe..." of the Layer menu: the whole current layer bent, growing by the curve's
// range and staying centred; on the background the other layers move by half the growth.
extern const TCommandRecord CurveDeformLayerCommand;
// "Courbe..." of the Image menu: the same on the background.
extern const TCommandRecord CurveDeformImageCommand;

// The values of Record carrying Curve and the colour of uncovered pixels.
TCommandValues CurveDeformValues(const TCommandRecord& Record, const TDeformCurve& Curve, TColor BackColor);
// The curve the values carry.
TDeformCurve CurveOfValues(const TCommandValues& Values);

const std::vector<const TCommandRecord*>& CurveDeformCommands();
