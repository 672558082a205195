// The commands that change only the alpha mask of the current layer: the opacity, the
// transparent gradient, the transparency by colour and the feathered and dispersed edges.
// Each does nothing on a layer without a mask; Repeat runs them with no window.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// "Opacity" percent and the "Reset" box: the selected area's opacity scaled to the
// percentage, or with the box set to it; kept inside the selection's shape.
extern const TCommandRecord AlphaOpacityRecord;
// "Level" (1..20) and the picker's "Direction" (0..7): a gradient from the level's
// transparency to opaque, kept inside the selection's shape with antialiased edges, never
// more opaque than the mask before the command.
extern const TCommandRecord AlphaGradientRecord;
// "Tolerance", the "Color" (0x00BBGGRR) and the "Opacity" percent the matching pixels of
// the whole layer get.
extern const TCommandRecord AlphaColorRecord;
// "Radius" and the contraction "Contract" (0 none .. 3 high): the edge of the opaque part
// blurred over the whole mask.
extern const TCommandRecord AlphaProgContourRecord;
// "Radius": the edge of the opaque part scattered over the whole mask.
extern const TCommandRecord AlphaDispContourRecord;

// A radial gradient over the selection's rectangle (the whole layer without one): opaque
// at the centre and transparent at the radius (the reverse with Inverse), kept inside the
// selection's shape with soft edges, never more opaque than the mask before the command.
const TCommandRecord* RadialGradientRecord(bool Inverse);

// The gradient style of a picker direction (0..7) of the transparent gradient.
int AlphaGradientStyle(int Direction);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& LayerMaskCommands();
