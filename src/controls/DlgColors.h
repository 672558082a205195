// The user-interface colours of the program, derived once at start from the active
// style so that dialogs, panels, separators and custom-drawn controls match it.
#pragma once

#include "platform/Types.h"

extern TColor UIDarkWindowColor;
extern TColor UIWindowColor;
extern TColor UIFontColor;
extern TColor UIPanelColor;
extern TColor UIListColor;
extern TColor UILightPanelColor;
extern TColor UILineColor;
extern TColor HighlightColor;
extern TColor UIMenuHighlightColor;
extern int UILightnessLevel;

// The colours the active style gives windows, their text, panels and lists.
struct TStyleColors {
  TColor Window;
  TColor WindowText;
  TColor Panel;
  TColor ListView;
};
using TStyleColorSource = TStyleColors (*)();
// The default source reads the application palette; tests install their own (nullptr
// restores the default).
void SetStyleColorSource(TStyleColorSource Source);
TStyleColors PaletteStyleColors();

// Computes the colours from the style; run once after the style is applied.
void UpdateStyleColors();
// Back to the values held before UpdateStyleColors (the system colours).
void ResetStyleColors();
