// The bridge's 8bf filters: listed and run through its own outside host library,
// "8bf.gwl" in the bridge's folder, bound by the export names Filter8bfEnumerate and
// Filter8bfExecute (their C signatures and the order of a run: Bridge8bf.md). The library
// is loaded for one listing or one run and freed right after.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "extensions/Plg8bf.h"
#include "platform/Types.h"

class TBitmap;

namespace Bridge {

inline constexpr const char* Bridge8bfHostName = "8bf.gwl";
// At most this many filters are listed (the first ones the library reports).
inline constexpr int MaxBridge8bfFilters = 300;

// What a run tells its window and asks of it.
struct TBridge8bfHooks {
  // The filter started (Busy) or reached its end (not busy).
  std::function<void(bool Busy)> Progress;
  // The colour dialog on Colour (0x00BBGGRR); the chosen colour, or Colour when cancelled.
  std::function<TColor(TColor Colour)> PickColour;
  // The bridge window's native id, the filter's parent.
  uintptr_t Window = 0;
};

class TBridge8bf {
 public:
  // Lists the filters of every "*.8bf" in Folder and its subfolders through the library
  // HostLibrary. False (and an empty list) when the folder or the library is missing or
  // the library lacks an export; else whether any filter was listed. Sorted by category,
  // then name (case-insensitively, by the locale).
  bool Load(const QString& HostLibrary, const QString& Folder, const QString& NoCategory);
  void Clear() { FItems.clear(); }
  const std::vector<TPlg8bfItem>& Items() const { return FItems; }
  // The index of the filter of that category and name, -1 when none.
  int Find(const QString& Category, const QString& Name) const;

  // Runs filter Index on Bmp (24-bit) and, with RGBA and a Mask that is not empty (24-bit,
  // of Bmp's size, read through its first byte), on its transparency too. True when the
  // filter answered 0; its result is then in Bmp (and Mask); otherwise nothing changed.
  bool Run(int Index, TBitmap* Bmp, TBitmap* Mask, bool RGBA, const TBridge8bfHooks& Hooks) const;

 private:
  QString FHost;
  std::vector<TPlg8bfItem> FItems;
};

// The mask byte as the filter reads it (255 becomes 254), and back (254 becomes 255).
inline uint8_t MaskToFilterAlpha(uint8_t M) { return M == 255 ? 254 : M; }
inline uint8_t FilterAlphaToMask(uint8_t A) { return A == 254 ? 255 : A; }

}  // namespace Bridge
