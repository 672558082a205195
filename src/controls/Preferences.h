// Preferences of the main settings file that commands, dialogs and file code read.
#pragma once

// AutoResetOption: adjustment dialogs start from their defaults at every opening;
// PreserveExif: saving keeps the document's metadata; AutoToneMap: high-range images are
// tone mapped on loading; SaveDefault: saving uses each format's default options.
extern bool AutoResetOption;
extern bool PreserveExif;
extern bool AutoToneMap;
extern bool SaveDefault;
void ResetMainPreferences();
