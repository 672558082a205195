// Values several filter families share, declared once: a radius in pixels and a gain in
// per cent, each named as the routines read it.
#pragma once

#include "commands/CommandRecord.h"

// "Radius", 1..Max pixels.
inline TCommandParam RadiusParam(double Max, double Default) {
  return Param("Radius", 1, Max, Default, QStringLiteral("Rayon : %d pixels"));
}

// "Gain", 0..Max per cent.
inline TCommandParam GainParam(double Max, double Default) {
  return Param("Gain", 0, Max, Default, QStringLiteral("Gain : %d%%"));
}
