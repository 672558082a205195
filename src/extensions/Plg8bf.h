// The 8bf filter host: an outside host library, "8bf_64.gwl" in the plug-ins folder,
// bound by its export names (their C signatures: Plg8bf.md). At start the library lists
// the filters of the 8bf folder (Init8bfHost); a run hands it the pixels of a layer, or of
// the rectangle of its selection, and the filter changes them in place while it reports
// its progress. The library is loaded only for one listing or one run and freed right
// after. Without the library, or with one that lacks an export, no filter is listed.
//
// The filters themselves are Windows binaries: a host library for Linux decides what it
// can run; this program only honours the calls above.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Types.h"

class TBitmap;

// One listed filter.
struct TPlg8bfItem {
  QString Category;
  QString Name;
  QString FullPath;
};

// The host library's file name in the plug-ins folder.
inline constexpr const char* Host8bfFileName = "8bf_64.gwl";
// At most this many filters are listed (the first ones the library reports).
inline constexpr int Max8bfFilters = 100;

// What the program gives the runs: the colour dialog a filter may ask for (true when the
// user confirmed; Colour holds the platform's 0x00BBGGRR on entry and on return), and the
// main window's native handle, given to the filter as its parent.
struct T8bfHooks {
  std::function<bool(TColor& Colour)> PickColour;
  uintptr_t Window = 0;
};
extern T8bfHooks Host8bfHooks;

// Lists the filters: the library of PluginDir is asked for those of Folder8bf. The list
// is sorted by category, then name (case-insensitively). Answers how many were listed
// (0 without a library, with an incomplete one, or when it found none).
int Init8bfHost(const QString& PluginDir, const QString& Folder8bf);
// The library's path found by the last Init8bfHost (empty when the file is missing).
QString Host8bfPath();
// The filters listed by the last Init8bfHost.
const std::vector<TPlg8bfItem>& Filters8bf();
// The name of filter Index; empty outside the list.
QString Filter8bfName(int Index);

// Runs filter Index on Rect of Bitmap (layer pixels, clipped to the bitmap). With
// Selection false, RGBA false and Rect the whole bitmap, the library works on the
// bitmap's own rows; otherwise on a buffer of the rectangle's pixels (with RGBA and a
// non-empty Mask of the bitmap's size, four bytes a pixel, alpha = 255 - mask byte),
// whose blue, green and red bytes come back only when the filter succeeded. Progress is
// reported through the program's progress protocol. True when the filter ran.
bool Run8bfFilter(int Index, TBitmap* Bitmap, const TBitmap* Mask, const TRect& Rect, bool Selection, bool RGBA);

// The library's progress call: Done of Total as a percentage (0 for a Total of 0).
int Progress8bfPercent(uint32_t Done, uint32_t Total);
// Reports that percentage to the progress protocol; false once the user cancelled.
bool Report8bfProgress(uint32_t Done, uint32_t Total);
// The library's colour request: Colour (0x00RRGGBB) goes to the colour hook; -1 when the
// user confirmed a colour, which is written back, else 0 and Colour stays.
int32_t Pick8bfColour(uint32_t* Colour);

// No library, no filters, no hooks (for tests and start-up).
void Reset8bfHost();
