// Three distortions of the Filter and Image menus: a sine ripple and a radial mask inside
// the work rectangle of the current layer (kept inside the selection's shape with a soft
// edge), and the wide-angle correction of the whole background.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// "Ondulation": a sine wave of "Period" (3..60, 20) and "Amplitude" (3..60, 20) pixels,
// along the horizontal axis ("Axis" 0) or the vertical one (1), read from the layer as it
// was before the command.
extern const TCommandRecord RippleRecord;
// "Masque radial": the rectangle filled with "Color2" (white), "Color1" (black) laid from
// its centre over a disc of half its shorter side with an S-shaped edge of "Level"
// (0..80, 30), steeper with "Max"; then a blur of 3 pixels.
extern const TCommandRecord RadialMaskRecord;
// "Correction de l'effet grand angle": the barrel correction of the whole layer by
// "Horizontal" and "Vertical" percent (-50..50, 2.5), read from the layer as it was.
// The shell opens it on the background with the selection hidden.
extern const TCommandRecord FisheyeRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& RippleCommands();
