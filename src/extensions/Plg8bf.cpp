/*
 * Lists the filters of an outside host library and runs one of them on a bitmap. Init8bfHost
 * records the library's path and the sorted filters in State; Run8bfFilter takes an index into
 * that list, so a run before any listing is refused. RunInPlace hands over the bitmap's own rows,
 * RunOnBuffer a copy of a rectangle, and both end in Execute, which binds the library anew. The
 * library's callbacks carry no context, so they reach the program through Listing and
 * Host8bfHooks.
 */
#include "extensions/Plg8bf.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>

#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/Graphics.h"
#include "platform/LibraryFile.h"
#include "platform/ProgramState.h"

// Read at the moment of a run or a colour request, not copied at start. Reset8bfHost empties it,
// so hooks must be installed again after a reset.
T8bfHooks Host8bfHooks;

namespace {

// The library's calls (Plg8bf.md).
extern "C" {
using TEnumerateCallback = void (*)(const char* Category, const char* Name, const char* Entry,
                                    const char16_t* FullPath);
using TProgressCallback = int32_t (*)(uint32_t Done, uint32_t Total);
using TColorPickerCallback = int32_t (*)(uint32_t* Colour);
using TGetVersion = int32_t (*)();
using TSetPath = int32_t (*)(const char16_t* Folder);
using TPlugInEnumerate = int32_t (*)(TEnumerateCallback Callback, int32_t Recurse);
using TSetRoi = int32_t (*)(int32_t Top, int32_t Left, int32_t Bottom, int32_t Right);
using TSetImageOrientation = int32_t (*)(int32_t Orientation);
using TSetImage = int32_t (*)(int32_t Kind, int32_t Width, int32_t Height, void* Rows, int32_t Stride,
                              int32_t Reserved1, int32_t Reserved2);
using TSetMask = int32_t (*)(int32_t Width, int32_t Height, void* Rows, int32_t Stride, int32_t Reserved);
using TReleaseAllImages = int32_t (*)();
using TSetProgressCallBack = int32_t (*)(TProgressCallback Callback);
using TSetColorPickerCallBack = int32_t (*)(TColorPickerCallback Callback);
using TPlugInLoad = int32_t (*)(const char16_t* FullPath);
using TPlugInAbout = int32_t (*)(uintptr_t Window);
using TPlugInExecute = int32_t (*)(uintptr_t Window);
}

// The bound library, freed when it goes out of scope. Bound only when every export the
// program relies on is there; otherwise it is freed at once.
class THostLibrary {
 public:
  // An early return leaves FHandle null, which makes Bound() false and gives the destructor
  // nothing to close.
  explicit THostLibrary(const QString& Path) {
    // Only an absolute path: never a search of the library path or the working folder.
    if (Path.isEmpty() || !QFileInfo(Path).isAbsolute()) return;
    FHandle = OpenLibraryFile(Path);
    if (!FHandle) return;
    // The chain stops at the first missing name, and entries bound before it keep their addresses
    // after the library is closed. Callers must therefore test Bound(), not a single entry.
    const bool Complete = Bind(GetVersion, "pspiGetVersion") && Bind(SetPath, "pspiSetPath") &&
                          Bind(PlugInEnumerate, "pspiPlugInEnumerate") && Bind(SetRoi, "pspiSetRoi") &&
                          Bind(SetImageOrientation, "pspiSetImageOrientation") && Bind(SetImage, "pspiSetImage") &&
                          Bind(SetMask, "pspiSetMask") && Bind(ReleaseAllImages, "pspiReleaseAllImages") &&
                          Bind(SetProgressCallBack, "pspiSetProgressCallBack") &&
                          Bind(SetColorPickerCallBack, "pspiSetColorPickerCallBack") &&
                          Bind(PlugInLoad, "pspiPlugInLoad") && Bind(PlugInAbout, "pspiPlugInAbout") &&
                          Bind(PlugInExecute, "pspiPlugInExecute");
    if (!Complete) {
      // Clearing the handle after closing keeps the destructor from closing it a second time.
      dlclose(FHandle);
      FHandle = nullptr;
    }
  }
  ~THostLibrary() {
    if (FHandle) dlclose(FHandle);
  }
  // A copy would hold the same handle and close it twice.
  THostLibrary(const THostLibrary&) = delete;
  THostLibrary& operator=(const THostLibrary&) = delete;

  bool Bound() const { return FHandle != nullptr; }

  TGetVersion GetVersion = nullptr;
  TSetPath SetPath = nullptr;
  TPlugInEnumerate PlugInEnumerate = nullptr;
  TSetRoi SetRoi = nullptr;
  TSetImageOrientation SetImageOrientation = nullptr;
  TSetImage SetImage = nullptr;
  TSetMask SetMask = nullptr;
  TReleaseAllImages ReleaseAllImages = nullptr;
  TSetProgressCallBack SetProgressCallBack = nullptr;
  TSetColorPickerCallBack SetColorPickerCallBack = nullptr;
  TPlugInLoad PlugInLoad = nullptr;
  TPlugInAbout PlugInAbout = nullptr;
  TPlugInExecute PlugInExecute = nullptr;

 private:
  void* FHandle = nullptr;

  // T is taken from the member, so the signature used is the one of its alias above. dlsym matches
  // the name alone; an alias that differs from the export would still bind.
  template <class T>
  bool Bind(T& Entry, const char* Name) {
    Entry = reinterpret_cast<T>(dlsym(FHandle, Name));
    return Entry != nullptr;
  }
};

// What outlives the short-lived THostLibrary. Init8bfHost replaces the path and the list but only
// ever sets HooksSet, so a later listing without filters leaves it true until Reset8bfHost.
struct THostState {
  QString LibraryPath;
  std::vector<TPlg8bfItem> Filters;
  // Set from the first listing that found a filter on.
  bool HooksSet = false;
};
THostState State;

// The listing in progress (the callback has no context argument).
std::vector<TPlg8bfItem>* Listing = nullptr;

// Text the library gives as a zero-terminated string, read as the system's 8-bit text.
QString LibraryText(const char* Text) { return Text ? QString::fromLocal8Bit(Text) : QString(); }
// Both overloads copy the text, so an item doesn't depend on the library's memory once the library
// is unloaded.
QString LibraryText(const char16_t* Text) { return Text ? QString::fromUtf16(Text) : QString(); }

// Called by the library once for a filter it reports. Calls past Max8bfFilters are ignored, and as
// sorting comes later, the cap keeps the first 100 reported, not the first 100 by name.
extern "C" void EnumerateFilter(const char* Category, const char* Name, const char* /*Entry*/,
                                const char16_t* FullPath) {
  if (!Listing || int(Listing->size()) >= Max8bfFilters) return;
  TPlg8bfItem Item;
  Item.Category = LibraryText(Category).trimmed();
  // The category is settled before the name because the name falls back on it: a filter with
  // neither is listed as "Unknown" in "Unknown".
  if (Item.Category.isEmpty()) Item.Category = QStringLiteral("Unknown");
  Item.Name = LibraryText(Name).trimmed();
  if (Item.Name.isEmpty()) Item.Name = Item.Category;
  Item.FullPath = LibraryText(FullPath);
  Listing->push_back(std::move(Item));
}

extern "C" int32_t ProgressCallback(uint32_t Done, uint32_t Total) { return Report8bfProgress(Done, Total) ? 1 : 0; }

extern "C" int32_t ColorPickerCallback(uint32_t* Colour) { return Pick8bfColour(Colour); }

// Category, then name, each compared by its upper-cased text.
bool FilterBefore(const TPlg8bfItem& A, const TPlg8bfItem& B) {
  // "blur" and "Blur" count as the same category here, so their filters are then ordered by name.
  const int C = QString::compare(A.Category.toUpper(), B.Category.toUpper());
  if (C != 0) return C < 0;
  return QString::compare(A.Name.toUpper(), B.Name.toUpper()) < 0;
}

// The pixels given to the library: kind 0 (blue, green, red) or 1 (blue, green, red,
// alpha), the first row in memory and the distance between rows.
struct TImageRows {
  int32_t Kind = 0;
  int Width = 0;
  int Height = 0;
  // Not owned: it points into the bitmap or into RunOnBuffer's buffer, which must stay alive until
  // Execute returns.
  uint8_t* Rows = nullptr;
  int Stride = 0;
  // 1 when the rows run bottom-up in memory (Rows is then the last one).
  int32_t Orientation = 0;
};

// The callbacks, the image, the filter loaded and run; true when both answered 0.
bool Execute(const TPlg8bfItem& Filter, const TImageRows& Image) {
  // Its destructor unloads the library on each way out of this function, so nothing set below
  // carries over by way of this object.
  const THostLibrary Library(State.LibraryPath);
  if (!Library.Bound()) return false;
  // Given before the filter is loaded, so both callbacks are in place by the time it runs.
  if (State.HooksSet) {
    Library.SetColorPickerCallBack(&ColorPickerCallback);
    Library.SetProgressCallBack(&ProgressCallback);
  }
  Library.SetImageOrientation(Image.Orientation);
  Library.SetImage(Image.Kind, Image.Width, Image.Height, Image.Rows, Image.Stride, 0, 0);
  // utf16() points into the item of State.Filters, which must not be relisted during the run. A
  // filter that fails to load is not executed.
  if (Library.PlugInLoad(reinterpret_cast<const char16_t*>(Filter.FullPath.utf16())) != 0) return false;
  return Library.PlugInExecute(Host8bfHooks.Window) == 0;
}

// The filter on the bitmap's own rows (24 or 32 bits a pixel).
bool RunInPlace(const TPlg8bfItem& Filter, TBitmap* Bitmap) {
  TImageRows Image;
  // Any other pixel format is refused before a row is touched.
  if (Bitmap->PixelFormat() == TPixelFormat::pf24bit) Image.Kind = 0;
  else if (Bitmap->PixelFormat() == TPixelFormat::pf32bit) Image.Kind = 1;
  else return false;
  Image.Width = Bitmap->Width();
  Image.Height = Bitmap->Height();
  Image.Stride = int(BytesPerScanLine(Image.Width, Bitmap->BitsPerPixel()));
  uint8_t* First = Bitmap->ScanLine(0);
  uint8_t* Last = Bitmap->ScanLine(Image.Height - 1);
  // The direction is read from the addresses of the first two rows. The height is tested first
  // because a bitmap of one row has no row 1 to ask for.
  if (Image.Height == 1 || Bitmap->ScanLine(1) > First) {
    Image.Orientation = 0;
    Image.Rows = First;
  } else {
    // Rows must be the lowest address, as the stride counts upwards. With 3 rows of 12 bytes
    // stored bottom-up, row 0 lies at offset 24 and row 2 at 0, so the last row is passed.
    Image.Orientation = 1;
    Image.Rows = Last;
  }
  // The filter writes straight into the bitmap, so whatever it changed before failing stays,
  // unlike in RunOnBuffer.
  return Execute(Filter, Image);
}

// The filter on a copy of the rectangle's pixels, copied back on success.
bool RunOnBuffer(const TPlg8bfItem& Filter, TBitmap* Bitmap, const TBitmap* Mask, const TRect& R, bool RGBA) {
  // Src is 3 for every format but 32 bits, hence the next line's check that the bitmap really has
  // 24.
  const int Src = Bitmap->PixelFormat() == TPixelFormat::pf32bit ? 4 : 3;
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit && Src != 4) return false;
  // A mask that is missing, of another size or below 8 bits does not fail the run: the buffer then
  // has three bytes a pixel, even with RGBA set.
  const bool Alpha = RGBA && Mask && !Mask->Empty() && Mask->Width() == Bitmap->Width() &&
                     Mask->Height() == Bitmap->Height() && Mask->BitsPerPixel() >= 8;
  // The step from one mask pixel to the next; only the first byte of each is read.
  const int MaskBytes = Alpha ? Mask->BitsPerPixel() / 8 : 0;
  const int Bpp = Alpha ? 4 : 3;
  const int W = R.Width(), H = R.Height();
  // Rows are packed without padding: 5 pixels of 3 bytes take 15. The factors are widened first so
  // that the product isn't computed in int.
  const size_t RowBytes = size_t(W) * size_t(Bpp);
  std::vector<uint8_t> Buffer(RowBytes * size_t(H));
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* S = Bitmap->ScanLine(R.Top + Y) + size_t(R.Left) * Src;
    const uint8_t* M = Alpha ? Mask->ScanLine(R.Top + Y) + size_t(R.Left) * MaskBytes : nullptr;
    uint8_t* D = Buffer.data() + RowBytes * size_t(Y);
    for (int X = 0; X < W; ++X, S += Src, D += Bpp) {
      D[0] = S[0];
      D[1] = S[1];
      D[2] = S[2];
      if (Alpha) {
        // The mask is inverted: 0 becomes an alpha of 255, 64 becomes 191 and 255 becomes 0.
        D[3] = uint8_t(255 - *M);
        M += MaskBytes;
      }
    }
  }
  // Orientation keeps its 0: the copy runs top-down whatever the bitmap's own order, since
  // ScanLine found each row.
  TImageRows Image;
  Image.Kind = Alpha ? 1 : 0;
  Image.Width = W;
  Image.Height = H;
  Image.Rows = Buffer.data();
  Image.Stride = int(RowBytes);
  // Only the buffer was written so far, so a failed filter leaves the bitmap unchanged.
  if (!Execute(Filter, Image)) return false;
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* D = Bitmap->ScanLine(R.Top + Y) + size_t(R.Left) * Src;
    const uint8_t* S = Buffer.data() + RowBytes * size_t(Y);
    // Three bytes even for four-byte pixels: the filter's alpha is dropped and a 32-bit bitmap
    // keeps its own fourth byte.
    for (int X = 0; X < W; ++X, S += Bpp, D += Src) std::memcpy(D, S, 3);
  }
  return true;
}

}  // namespace

// The earlier path and list are dropped before the library is tried, so a failed call leaves an
// empty list, not the old one.
int Init8bfHost(const QString& PluginDir, const QString& Folder8bf) {
  // Made absolute because THostLibrary refuses a relative path.
  const QString Folder = PluginDir.isEmpty() ? QString() : QDir(PluginDir).absolutePath();
  const QString Path = Folder.isEmpty() ? QString() : Folder + u'/' + QLatin1String(Host8bfFileName);
  State.LibraryPath = QFileInfo::exists(Path) ? Path : QString();
  State.Filters.clear();
  {
    const THostLibrary Library(State.LibraryPath);
    if (!Library.Bound()) return 0;
    std::vector<TPlg8bfItem> Found;
    // Points at a local vector, so it must be cleared before Found goes out of scope.
    Listing = &Found;
    const QString Search = QDir::toNativeSeparators(Folder8bf);
    Library.SetPath(reinterpret_cast<const char16_t*>(Search.utf16()));
    Library.PlugInEnumerate(&EnumerateFilter, 1);
    Listing = nullptr;
    State.Filters = std::move(Found);
  }
  // Stable, so filters equal in category and name keep the order the library reported.
  if (State.Filters.size() > 1) std::stable_sort(State.Filters.begin(), State.Filters.end(), FilterBefore);
  if (!State.Filters.empty()) State.HooksSet = true;
  State.Filters.shrink_to_fit();
  return int(State.Filters.size());
}

QString Host8bfPath() { return State.LibraryPath; }

// A reference to the live list: the next Init8bfHost or Reset8bfHost changes it, and indexes kept
// from before may then mean other filters.
const std::vector<TPlg8bfItem>& Filters8bf() { return State.Filters; }

QString Filter8bfName(int Index) {
  if (Index < 0 || Index >= int(State.Filters.size())) return QString();
  return State.Filters[size_t(Index)].Name;
}

bool Run8bfFilter(int Index, TBitmap* Bitmap, const TBitmap* Mask, const TRect& Rect, bool Selection, bool RGBA) {
  if (Index < 0 || Index >= int(State.Filters.size()) || !Bitmap || Bitmap->Empty()) return false;
  const TPlg8bfItem& Filter = State.Filters[size_t(Index)];
  TRect R = Rect;
  ClipRectToBitmap(R, Bitmap);
  if (R.IsEmpty()) return false;
  // Comes after the checks, so a refused run reports no progress; the guard covers both ways of
  // running, failures included.
  ProgressStep(0, 100);
  TProgressGuard EndProgress;
  // Compared after clipping: on a 100 by 80 bitmap, a Rect of {0, 0, 200, 200} counts as whole.
  const bool Whole = R == TRect{0, 0, Bitmap->Width(), Bitmap->Height()};
  if (!Selection && !RGBA && Whole) return RunInPlace(Filter, Bitmap);
  return RunOnBuffer(Filter, Bitmap, Mask, R, RGBA);
}

int Progress8bfPercent(uint32_t Done, uint32_t Total) {
  if (Total == 0) return 0;
  // Divided as doubles, since integers would give 0 until the end: 1 of 3 gives 33. The result
  // isn't capped, so 3 of 2 gives 150.
  return Round(double(Done) / double(Total) * 100.0);
}

bool Report8bfProgress(uint32_t Done, uint32_t Total) { return ProgressStep(1, Progress8bfPercent(Done, Total)); }

int32_t Pick8bfColour(uint32_t* Colour) {
  if (!Colour || !Host8bfHooks.PickColour) return 0;
  const uint32_t Asked = *Colour & 0xFFFFFFu;
  // The library speaks 0x00RRGGBB, the program 0x00BBGGRR: red and blue swap.
  auto Swap = [](uint32_t C) { return ((C & 0xFFu) << 16) | (C & 0xFF00u) | ((C >> 16) & 0xFFu); };
  // The hook works on a local, so a cancelled dialog leaves the library's colour as it was. Swap
  // is its own inverse: 0x00FF8000 becomes 0x000080FF and back.
  TColor Chosen = TColor(Swap(Asked));
  if (!Host8bfHooks.PickColour(Chosen)) return 0;
  *Colour = Swap(uint32_t(Chosen) & 0xFFFFFFu);
  return -1;
}

void Reset8bfHost() {
  State = THostState{};
  Listing = nullptr;
  Host8bfHooks = T8bfHooks{};
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation,
// after the objects defined above it.
const bool StateResetRegistered = RegisterStateReset(Reset8bfHost);
}  // namespace
