// Preferences of the main settings file that commands, dialogs and file code read.
#pragma once

// AutoResetOption: adjustment dialogs start from their defaults at every opening;
// PreserveExif: saving keeps the document's metadata; AutoToneMap: high-range images are
// tone mapped on loading; SaveDefault: saving uses each format's default options.
struct TMainPreferences {
  bool AutoResetOption = true;
  bool PreserveExif = true;
  bool AutoToneMap = true;
  bool SaveDefault = false;
};
extern TMainPreferences MainPreferences;
void ResetMainPreferences();

// The preferences under their own names.
inline bool& AutoResetOption = MainPreferences.AutoResetOption;
inline bool& PreserveExif = MainPreferences.PreserveExif;
inline bool& AutoToneMap = MainPreferences.AutoToneMap;
inline bool& SaveDefault = MainPreferences.SaveDefault;
