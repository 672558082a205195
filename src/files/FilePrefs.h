// The preferences of the main window that the file code follows. The main window sets
// them from its settings ("Plugins64": "AutoToneMap", "PreserveExif"); tests set them
// directly.
#pragma once

struct TFilePrefs {
  // 16-bit and floating-point files are tone mapped with the automatic operator on load.
  bool AutoToneMap = true;
  // A save writes the document's metadata.
  bool PreserveExif = true;
};

inline TFilePrefs FilePrefs;
