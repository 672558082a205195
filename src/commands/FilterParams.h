// Values several filter families share, declared once: a radius in pixels, a gain in per
// cent, and the values of the unsharp mask that dust removal shares, each named as the
// routines read it.
#pragma once

#include <vector>

#include "commands/CommandRecord.h"

// "Radius", 1..Max pixels.
inline TCommandParam RadiusParam(double Max, double Default) {
  return Param("Radius", 1, Max, Default, {"GetTrFmtRadius", "Rayon : %d pixels"});
}

// "Gain", 0..Max per cent.
inline TCommandParam GainParam(double Max, double Default) {
  return Param("Gain", 0, Max, Default, {"DerivedAmountFormat", "Gain : %d%%"});
}

// Gain, a "Radius" of 1..12 pixels (3), a "Threshold" of 0..255 (0), then Last.
inline std::vector<TCommandParam> UnsharpParams(const TCommandParam& Gain, const TCommandParam& Last) {
  return {Gain, RadiusParam(12, 3), Param("Threshold", 0, 255, 0, {"GetTrFmtThreshold", "Seuil : %d"}).Ticks(8, 8), Last};
}
