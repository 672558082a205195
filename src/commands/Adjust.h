// The channel adjustments as records: brightness, contrast, hue and saturation, gamma,
// colour balance by tone range, and the custom adjustment that chains them over a channel
// choice. At their defaults every one of them leaves the picture as it is.
#pragma once

#include "commands/CommandRecord.h"

// A channel choice spread over red, green and blue: 0 all three, 1 red, 2 green, 3 blue,
// 4 cyan (green and blue), 5 magenta (red and blue), 6 yellow (red and green). Channels
// not chosen, and all three for any other choice, get the neutral value: 0 for an
// adjustment, 1.0 for a factor.
void SplitChannelValue(int& R, int& G, int& B, int Value, int Channel);
void SplitChannelFactor(double& R, double& G, double& B, double Value, int Channel);

// Label words of the three channels.
extern const TCaption ChannelRedWord;
extern const TCaption ChannelGreenWord;
extern const TCaption ChannelBlueWord;

// "Brightness", "Contrast", "Saturation", "Hue", "Gamma" (x 100) and the "Channel" choice.
extern const TCommandRecord CustomRegRecord;
// "Red", "Green" and "Blue" shifts within the "Tones": 0 all, 1 dark, 2 middle, 3 light.
extern const TCommandRecord RGBRecord;
// "Brightness", then "Red", "Green" and "Blue" added to it.
extern const TCommandRecord LumRecord;
// "Contrast", then "Red", "Green" and "Blue" brightness.
extern const TCommandRecord CtrRecord;
// "Hue", "Saturation", then "Red", "Green" and "Blue" brightness.
extern const TCommandRecord HueSatRecord;
// "Gamma", then "Red", "Green" and "Blue" corrections added to it (each x 100).
extern const TCommandRecord GammaRecord;

// The records of this file, for the registry.
const std::vector<const TCommandRecord*>& AdjustCommands();
