/*
 * Lists the filters that an outside host library finds in "*.8bf" files and runs one of them on a
 * bitmap. Load fills and sorts the list and remembers the library's path; Run takes an index into
 * that list and binds the library again. The callbacks reach their data through two file-level
 * pointers set around the library calls, so two listings or two runs must not overlap on different
 * threads. Run works on four-byte copies of the pixels and writes them back only after the filter
 * answered 0.
 */
#include "companions/bridge/Bridge8bf.h"

#include <dlfcn.h>

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cfenv>
#include <cstring>
#include <memory>
#include <new>

#include "companions/bridge/Bridge8bfApi.h"
#include "controls/FoncUtils.h"
#include "platform/Graphics.h"
#include "platform/LibraryFile.h"

namespace Bridge {

namespace {

// The library, bound for one listing or one run.
class THostLibrary {
 public:
  explicit THostLibrary(const QString& Path) {
    if (Path.isEmpty() || !QFileInfo(Path).isFile()) return;
    FHandle = OpenLibraryFile(QFileInfo(Path).absoluteFilePath());
    if (!FHandle) return;
    Enumerate = reinterpret_cast<Filter8bfEnumerateFn>(dlsym(FHandle, "Filter8bfEnumerate"));
    Execute = reinterpret_cast<Filter8bfExecuteFn>(dlsym(FHandle, "Filter8bfExecute"));
  }
  // The two function pointers are dead after this, so the object must outlive each call made
  // through them.
  ~THostLibrary() {
    if (FHandle) dlclose(FHandle);
  }
  // A copy would close the same handle a second time.
  THostLibrary(const THostLibrary&) = delete;
  THostLibrary& operator=(const THostLibrary&) = delete;
  bool Bound() const { return FHandle && Enumerate && Execute; }
  Filter8bfEnumerateFn Enumerate = nullptr;
  Filter8bfExecuteFn Execute = nullptr;

 private:
  void* FHandle = nullptr;
};

// The listing and the run going on: the library's callbacks carry no context.
std::vector<TPlg8bfItem>* Listing = nullptr;
const TBridge8bfHooks* RunHooks = nullptr;

QString Clean(const char* Text) { return Text ? CleanMenuCaption(QString::fromLocal8Bit(Text)) : QString(); }

// The limit is checked here as well as in Load's loop, because a single file may report many
// filters. The strings are converted to QString at once, so nothing keeps the library's pointers.
int32_t OnFilterFound(const char* Path, const char* Category, const char* Name) {
  if (!Listing || int(Listing->size()) >= MaxBridge8bfFilters || !Path) return 0;
  TPlg8bfItem It;
  It.FullPath = QFile::decodeName(Path);
  It.Category = Clean(Category);
  It.Name = Clean(Name);
  Listing->push_back(std::move(It));
  return 0;
}

int32_t NeverAbort() { return 0; }

// Steps in between are not passed on. Zero is tested first, so a call with 0 of 0 counts as a
// start.
void OnProgress(int32_t Done, int32_t Total) {
  if (!RunHooks || !RunHooks->Progress) return;
  if (Done == 0)
    RunHooks->Progress(true);
  else if (Done == Total)
    RunHooks->Progress(false);
}

// 0x00RRGGBB <-> the platform's 0x00BBGGRR.
uint32_t SwapRedBlue(uint32_t C) { return (C & 0xFF00u) | ((C & 0xFFu) << 16) | ((C >> 16) & 0xFFu); }

// The colour is swapped on the way in and back on the way out: 0x00FF8000 reaches the dialog as
// 0x000080FF. With no dialog, or when it throws, the filter gets its own colour back; the
// exception must not travel through the library's C code.
uint32_t OnPickColour(uint32_t Colour) {
  if (!RunHooks || !RunHooks->PickColour) return Colour;
  try {
    return SwapRedBlue(uint32_t(RunHooks->PickColour(TColor(SwapRedBlue(Colour & 0xFFFFFFu)))) & 0xFFFFFFu);
  } catch (...) {
    return Colour;
  }
}

// The floating-point environment with every exception masked, put back when it ends.
class TMaskedFloatingPoint {
 public:
  TMaskedFloatingPoint() {
    fegetenv(&FSaved);
    fedisableexcept(FE_ALL_EXCEPT);
  }
  // Restores the whole environment, including a rounding mode the filter may have changed.
  ~TMaskedFloatingPoint() { fesetenv(&FSaved); }

 private:
  fenv_t FSaved;
};

// The current folder changed for the length of a run.
class TCurrentFolder {
 public:
  // The current folder belongs to the whole process, so other threads see the change until the run
  // ends.
  explicit TCurrentFolder(const QString& Folder) : FSaved(QDir::currentPath()) { QDir::setCurrent(Folder); }
  ~TCurrentFolder() { QDir::setCurrent(FSaved); }

 private:
  QString FSaved;
};

}  // namespace

bool TBridge8bf::Load(const QString& HostLibrary, const QString& Folder, const QString& NoCategory) {
  // Cleared before the checks, so a failed Load leaves no filters of an earlier folder.
  FItems.clear();
  FHost = HostLibrary;
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return false;
  THostLibrary L(HostLibrary);
  if (!L.Bound()) return false;
  QStringList Files;
  QDirIterator It(Folder, {QStringLiteral("*.8bf")}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) Files << QFileInfo(It.next()).absoluteFilePath();
  // The folder iterator promises no order; sorting makes the choice of filters kept under the
  // limit repeatable.
  Files.sort();
  Files.removeDuplicates();
  Listing = &FItems;
  for (const QString& F : Files) {
    if (int(FItems.size()) >= MaxBridge8bfFilters) break;
    L.Enumerate(QFile::encodeName(F).constData(), &OnFilterFound);
  }
  Listing = nullptr;
  if (FItems.empty()) return false;
  // A filter with no category goes under NoCategory; one with no name takes its category's.
  for (TPlg8bfItem& Item : FItems) {
    // Category is filled before Name, so a filter with neither gets NoCategory as both.
    if (Item.Category.isEmpty()) Item.Category = NoCategory;
    if (Item.Name.isEmpty()) Item.Name = Item.Category;
  }
  QCollator C;
  C.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(FItems.begin(), FItems.end(), [&C](const TPlg8bfItem& A, const TPlg8bfItem& B) {
    const int Cat = C.compare(A.Category, B.Category);
    return Cat != 0 ? Cat < 0 : C.compare(A.Name, B.Name) < 0;
  });
  return true;
}

// Compares exactly, case included, unlike the sort; among equal entries the first wins.
int TBridge8bf::Find(const QString& Category, const QString& Name) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Category == Category && FItems[I].Name == Name) return int(I);
  return -1;
}

bool TBridge8bf::Run(int Index, TBitmap* Bmp, TBitmap* Mask, bool RGBA, const TBridge8bfHooks& Hooks) const {
  if (Index < 0 || Index >= int(FItems.size()) || !Bmp || Bmp->Empty() || Bmp->PixelFormat() != TPixelFormat::pf24bit)
    return false;
  const int W = Bmp->Width(), H = Bmp->Height();
  const bool UseAlpha = RGBA && Mask && !Mask->Empty();
  if (UseAlpha && (Mask->Width() != W || Mask->Height() != H || Mask->PixelFormat() != TPixelFormat::pf24bit))
    return false;
  THostLibrary L(FHost);
  if (!L.Bound()) return false;
  // Widened before multiplying: 30000 x 30000 pixels need 3,600,000,000 bytes, too many for a
  // 32-bit int.
  const size_t Bytes = size_t(W) * size_t(H) * 4;
  std::unique_ptr<uint8_t[]> In, Out;
  try {
    // The zero fill matters: with no mask the fourth byte is never written below and stays 0.
    In.reset(new uint8_t[Bytes]());
    Out.reset(new uint8_t[Bytes]());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* S = Bmp->ScanLine(Y);
    const uint8_t* M = UseAlpha ? Mask->ScanLine(Y) : nullptr;
    uint8_t* D = In.get() + size_t(Y) * W * 4;
    for (int X = 0; X < W; ++X, S += 3, D += 4) {
      D[0] = S[0];
      D[1] = S[1];
      D[2] = S[2];
      if (M) D[3] = MaskToFilterAlpha(M[3 * X]);
    }
  }
  Filter8bfImage Input{W, H, In.get(), W};
  Filter8bfImage Output{W, H, Out.get(), W};
  const QByteArray Filter = QFile::encodeName(FItems[size_t(Index)].FullPath);
  int32_t Answer = -1;
  {
    // The previous hooks are kept and put back, so a run started from inside a hook does not
    // disconnect the outer one.
    const TBridge8bfHooks* Outer = RunHooks;
    RunHooks = &Hooks;
    TMaskedFloatingPoint Masked;
    TCurrentFolder Current(QFileInfo(FItems[size_t(Index)].FullPath).absolutePath());
    try {
      Answer = L.Execute(&Input, &Output, Filter.constData(), &NeverAbort, &OnProgress, Hooks.Window, 0x00FFFFFFu, 0u,
                         &OnPickColour, 0, UseAlpha ? 1 : 0, 0, 0, 0, 0, 0);
    } catch (...) {
      Answer = -1;
    }
    RunHooks = Outer;
  }
  if (Answer != 0) return false;
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* D = Bmp->ScanLine(Y);
    uint8_t* M = UseAlpha ? Mask->ScanLine(Y) : nullptr;
    const uint8_t* S = Out.get() + size_t(Y) * W * 4;
    for (int X = 0; X < W; ++X, S += 4, D += 3) {
      D[0] = S[0];
      D[1] = S[1];
      D[2] = S[2];
      // The result goes to all three bytes of the mask pixel. A mask byte of 254 comes back as 255
      // even when the filter leaves it alone, since both are 254 on the filter's side.
      if (M) M[3 * X] = M[3 * X + 1] = M[3 * X + 2] = FilterAlphaToMask(S[3]);
    }
  }
  Bmp->Changed();
  if (UseAlpha) Mask->Changed();
  return true;
}

}  // namespace Bridge
