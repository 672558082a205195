// The colour conversions: a swap of the channels, two colours split at a luminosity
// threshold, posterization, a colour laid over the layer, the replacement of one colour,
// grey by a chosen measure, and the partial desaturation around a colour. Each is one
// call of its pixel routine on the work rectangle, kept inside the selection's shape with
// a soft edge; every run counts as a change, even at the defaults.
#pragma once

#include <QStringList>
#include <vector>

#include "commands/CommandRecord.h"

// A colour value (0x00BBGGRR) of a record: a number from black to white.
TCommandParam ColorParam(const char* Name, TColor Default, const TCaption& Caption = {});

// The "Order" of the channels: 0 RBG, 1 GRB, 2 GBR, 3 BRG, 4 BGR.
extern const TCommandRecord SwapRGBRecord;
// The "Threshold" (0..255): brighter pixels take "Color2", the others "Color1".
extern const TCommandRecord DuotoneRecord;
// The "Level" (2..120): the step of the tones kept.
extern const TCommandRecord PosterizeRecord;
// "Color" laid over the layer at "Opacity" (10..100 %); with "Invert" the pixels move
// away from it by as much.
extern const TCommandRecord ColoredLayerRecord;
// Pixels within "Tolerance" (0..100) of "Color1" on red, green and blue take "Color2".
extern const TCommandRecord ReplaceColorRecord;
// The grey "Mode": 0 luminosity, 1 average, 2 red, 3 green, 4 blue, 5 lightest,
// 6 darkest, 7 hue, 8 saturation. Asks ActionPossible first (a toolbar button starts it).
extern const TCommandRecord GrayRecord;
// The "Intensity" (-100..100 %) given to the chroma of the pixels near the chosen
// "Color" (an index of the colour combo's colours, ColorComboColors), or far from it with "Invert"; "Tolerance"
// (0..10) widens the neighbourhood.
extern const TCommandRecord PartialDesatRecord;

// The routine's arguments for the dialog's values: the intensity x 1.5 / 100 and the
// sharpness (10 - tolerance) / 1.42 + 1, both in single precision.
float PartialDesatIntensity(int Percent);
float PartialDesatSharpness(int Tolerance);

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& ColorConvCommands();
