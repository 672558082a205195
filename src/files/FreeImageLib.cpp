/*
 * Loads the FreeImage shared library at run time into one table of function pointers, Api, and
 * answers questions about file formats through it. A complete load sets LibHandle, BoundPath and
 * Api together, and an unload clears all three. SetFreeImagePath has to run before LoadFreeImage
 * if the program's own copy is to be tried ahead of the system's. A bind that was put off runs at
 * the first FreeImageLoaded call, which the format functions make before they touch Api. The file
 * functions weigh the content test of an installed hook against the file name.
 */
#include "files/FreeImageLib.h"
#include "files/BmpExtOE.h"

#include <dlfcn.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/LibraryFile.h"

const char* const FreeImageDefaultFileName = "FreeImage_64.gwl";
QString FreeImageSystemName = QStringLiteral("libfreeimage.so.3");
QString FreeImagePath;

namespace {

// Set only after every name of the table has resolved, so it doubles as the loaded flag.
void* LibHandle = nullptr;
QString BoundPath;
TFreeImageApi Api{};

// The bind put off (DeferFreeImageBind). The lock is recursive: the bind itself asks
// FreeImageLoaded.
std::recursive_mutex PendingLock;
std::function<void()> PendingBind;
// Lets callers skip the lock once nothing is pending. It stays true while the bind runs, so other
// threads go on to the lock and wait there instead of using a half-filled Api.
std::atomic<bool> BindPending{false};

// Binding order; each entry names the slot of Api that receives the address.
struct TBinding {
  const char* Name;
  void** Slot;
};

// Views a function pointer field as a void* so that one loop can store what dlsym returns; this
// relies on both kinds of pointer having the same representation, as POSIX systems provide.
template <typename T>
void** SlotOf(T& Field) {
  return reinterpret_cast<void**>(&Field);
}

// The rows hold addresses of fields inside Api, so clearing Api by assignment leaves the table
// valid.
const TBinding* Bindings(int& Count) {
  static const TBinding Table[] = {
      {"FreeImage_GetFileType", SlotOf(Api.GetFileType)},
      {"FreeImage_GetFIFFromFilename", SlotOf(Api.GetFIFFromFilename)},
      {"FreeImage_Load", SlotOf(Api.Load)},
      {"FreeImage_Save", SlotOf(Api.Save)},
      {"FreeImage_GetVersion", SlotOf(Api.GetVersion)},
      {"FreeImage_GetFIFDescription", SlotOf(Api.GetFIFDescription)},
      {"FreeImage_GetFIFExtensionList", SlotOf(Api.GetFIFExtensionList)},
      {"FreeImage_FIFSupportsReading", SlotOf(Api.FIFSupportsReading)},
      {"FreeImage_FIFSupportsWriting", SlotOf(Api.FIFSupportsWriting)},
      {"FreeImage_FIFSupportsExportType", SlotOf(Api.FIFSupportsExportType)},
      {"FreeImage_Unload", SlotOf(Api.Unload)},
      {"FreeImage_AllocateT", SlotOf(Api.AllocateT)},
      {"FreeImage_IsTransparent", SlotOf(Api.IsTransparent)},
      {"FreeImage_GetImageType", SlotOf(Api.GetImageType)},
      {"FreeImage_GetBPP", SlotOf(Api.GetBPP)},
      {"FreeImage_GetWidth", SlotOf(Api.GetWidth)},
      {"FreeImage_GetHeight", SlotOf(Api.GetHeight)},
      {"FreeImage_GetScanLine", SlotOf(Api.GetScanLine)},
      {"FreeImage_ConvertTo24Bits", SlotOf(Api.ConvertTo24Bits)},
      {"FreeImage_ConvertTo32Bits", SlotOf(Api.ConvertTo32Bits)},
      {"FreeImage_ColorQuantize", SlotOf(Api.ColorQuantize)},
      {"FreeImage_Dither", SlotOf(Api.Dither)},
      {"FreeImage_Threshold", SlotOf(Api.Threshold)},
      {"FreeImage_ColorQuantizeEx", SlotOf(Api.ColorQuantizeEx)},
      {"FreeImage_GetDotsPerMeterX", SlotOf(Api.GetDotsPerMeterX)},
      {"FreeImage_GetDotsPerMeterY", SlotOf(Api.GetDotsPerMeterY)},
      {"FreeImage_SetDotsPerMeterX", SlotOf(Api.SetDotsPerMeterX)},
      {"FreeImage_SetDotsPerMeterY", SlotOf(Api.SetDotsPerMeterY)},
      {"FreeImage_GetMetadataCount", SlotOf(Api.GetMetadataCount)},
      {"FreeImage_FindFirstMetadata", SlotOf(Api.FindFirstMetadata)},
      {"FreeImage_FindNextMetadata", SlotOf(Api.FindNextMetadata)},
      {"FreeImage_FindCloseMetadata", SlotOf(Api.FindCloseMetadata)},
      {"FreeImage_GetTagID", SlotOf(Api.GetTagID)},
      {"FreeImage_GetTagKey", SlotOf(Api.GetTagKey)},
      {"FreeImage_GetTagDescription", SlotOf(Api.GetTagDescription)},
      {"FreeImage_GetTagType", SlotOf(Api.GetTagType)},
      {"FreeImage_GetTagCount", SlotOf(Api.GetTagCount)},
      {"FreeImage_GetTagLength", SlotOf(Api.GetTagLength)},
      {"FreeImage_GetTagValue", SlotOf(Api.GetTagValue)},
      {"FreeImage_TagToString", SlotOf(Api.TagToString)},
      {"FreeImage_CreateTag", SlotOf(Api.CreateTag)},
      {"FreeImage_DeleteTag", SlotOf(Api.DeleteTag)},
      {"FreeImage_SetTagID", SlotOf(Api.SetTagID)},
      {"FreeImage_SetTagKey", SlotOf(Api.SetTagKey)},
      {"FreeImage_SetTagDescription", SlotOf(Api.SetTagDescription)},
      {"FreeImage_SetTagType", SlotOf(Api.SetTagType)},
      {"FreeImage_SetTagCount", SlotOf(Api.SetTagCount)},
      {"FreeImage_SetTagLength", SlotOf(Api.SetTagLength)},
      {"FreeImage_SetTagValue", SlotOf(Api.SetTagValue)},
      {"FreeImage_GetMetadata", SlotOf(Api.GetMetadata)},
      {"FreeImage_SetMetadata", SlotOf(Api.SetMetadata)},
      {"FreeImage_OpenMemory", SlotOf(Api.OpenMemory)},
      {"FreeImage_CloseMemory", SlotOf(Api.CloseMemory)},
      {"FreeImage_SaveToMemory", SlotOf(Api.SaveToMemory)},
      {"FreeImage_AcquireMemory", SlotOf(Api.AcquireMemory)},
  };
  Count = static_cast<int>(std::size(Table));
  return Table;
}

QString Latin(const char* S) { return S ? QString::fromLatin1(S) : QString(); }

// The library is released when the program ends.
struct TUnloadAtExit {
  // UnloadAtExit is defined after BoundPath and FreeImagePath, so it is destroyed before them and
  // can still clear them here.
  ~TUnloadAtExit() {
    UnloadFreeImageLibrary();
    FreeImagePath.clear();
  }
} UnloadAtExit;

}  // namespace

// Returns the live table without running a pending bind, so callers ask FreeImageLoaded first;
// after an unload the same reference shows null pointers.
const TFreeImageApi& FI() { return Api; }

void SetFreeImagePath(const QString& Folder, const QString& FileName) {
  QString Dir = Folder.isEmpty() ? QCoreApplication::applicationDirPath() : Folder;
  const QString Name = FileName.isEmpty() ? QString::fromLatin1(FreeImageDefaultFileName) : FileName;
  // Folder "/opt/p" and "/opt/p/" both give "/opt/p/FreeImage_64.gwl" with the default name.
  if (!Dir.endsWith(QLatin1Char('/'))) Dir += QLatin1Char('/');
  FreeImagePath = Dir + Name;
  if (!QFileInfo(FreeImagePath).isFile()) FreeImagePath.clear();
}

bool LoadFreeImageLibrary(const QString& Path) {
  // The old library goes first, so a failed load leaves nothing bound and an empty Path amounts to
  // an unload.
  UnloadFreeImageLibrary();
  if (Path.isEmpty()) return false;
  // A library of the program's own folders is checked whole first; the system's (a bare
  // name) is found and loaded by the loader as usual.
  void* Handle = QFileInfo(Path).isAbsolute() ? OpenLibraryFile(Path)
                                              : dlopen(QFile::encodeName(Path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) return false;
  int Count = 0;
  const TBinding* Table = Bindings(Count);
  for (int i = 0; i < Count; ++i) {
    void* Address = dlsym(Handle, Table[i].Name);
    if (!Address) {
      dlclose(Handle);
      // The slots filled before the missing name point into the library just closed, so the whole
      // table is cleared; LibHandle has not been set yet.
      Api = TFreeImageApi{};
      return false;
    }
    *Table[i].Slot = Address;
  }
  LibHandle = Handle;
  BoundPath = Path;
  return true;
}

void DeferFreeImageBind(std::function<void()> Bind) {
  const std::lock_guard<std::recursive_mutex> Lock(PendingLock);
  PendingBind = std::move(Bind);
  BindPending.store(bool(PendingBind), std::memory_order_release);
}

void BindPendingFreeImage() {
  // The acquire pairs with the release stores: a thread that reads false after a bind also sees
  // the Api and LibHandle written by it.
  if (!BindPending.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::recursive_mutex> Lock(PendingLock);
  // Done meanwhile by another thread, or running on this one.
  if (!PendingBind) return;
  // Taken out before the call: when the bind itself asks FreeImageLoaded, the nested call finds
  // PendingBind empty and returns instead of starting the bind again.
  const std::function<void()> Bind = std::exchange(PendingBind, nullptr);
  Bind();
  // Computed anew rather than set to false, because Bind may have put off another bind while it
  // ran.
  BindPending.store(bool(PendingBind), std::memory_order_release);
}

bool FreeImageLoaded() {
  BindPendingFreeImage();
  return LibHandle != nullptr;
}

QString FreeImageBoundPath() { return FreeImageLoaded() ? BoundPath : QString(); }

// Harmless to repeat. Function pointers copied from FI() earlier are dead afterwards; a bind still
// pending is left in place.
void UnloadFreeImageLibrary() {
  if (LibHandle) dlclose(LibHandle);
  LibHandle = nullptr;
  BoundPath.clear();
  Api = TFreeImageApi{};
}

void LoadFreeImage(QMenu* AboutItem, const std::function<void(QAction*)>& OnAboutClick) {
  if (!FreeImagePath.isEmpty()) LoadFreeImageLibrary(FreeImagePath);
  if (!FreeImageLoaded() && !FreeImageSystemName.isEmpty()) LoadFreeImageLibrary(FreeImageSystemName);
  if (!FreeImageLoaded()) return;
  if (AboutItem) {
    QAction* Item = AboutItem->addAction(QStringLiteral("FreeImage"));
    Item->setData(1);
    // Item is also the connection's context, so the connection ends with it; OnAboutClick is
    // captured by copy and may go out of scope at the caller.
    if (OnAboutClick) QObject::connect(Item, &QAction::triggered, Item, [Item, OnAboutClick] { OnAboutClick(Item); });
    AboutItem->menuAction()->setVisible(true);
  }
}

// Callers pass constData() of this temporary straight into a library call; the pointer lasts only
// to the end of that full expression and must not be stored.
QByteArray FreeImageFileName(const QString& FileName) { return QFile::encodeName(FileName); }

std::function<int(const QString&)> FreeImageContentType;

int FreeImageContentTypeHere(const QString& FileName) {
  if (!FreeImageLoaded() || !QFileInfo(FileName).isFile()) return fifUnknown;
  return Api.GetFileType(FreeImageFileName(FileName).constData(), 0);
}

namespace {
// A missing file, a directory or an absent hook gives fifUnknown, on which the callers fall back
// on the name.
int ContentType(const QString& FileName) {
  if (!FreeImageLoaded() || !FreeImageContentType || !QFileInfo(FileName).isFile()) return fifUnknown;
  return FreeImageContentType(FileName);
}
}  // namespace

int FreeImageFileType(const QString& FileName) {
  if (!FreeImageLoaded() || FileName.isEmpty()) return fifUnknown;
  int Fif = ContentType(FileName);
  // The name counts only when the content is unknown: a file named x.jpg whose content test gives
  // 13 stays 13.
  if (Fif == fifUnknown) Fif = Api.GetFIFFromFilename(FreeImageFileName(FileName).constData());
  return Fif;
}

int FreeImageSaveFormat(const QString& FileName) {
  // Comes before the library check, so these files get fifBmp even with nothing bound.
  if (IsRleFile(FileName)) return fifBmp;
  if (!FreeImageLoaded() || FileName.isEmpty()) return fifUnknown;
  return Api.GetFIFFromFilename(FreeImageFileName(FileName).constData());
}

int FreeImageLoadFormat(const QString& FileName) {
  const int Fif = ContentType(FileName);
  const int ByName = FreeImageSaveFormat(FileName);
  // The name wins when the content is unknown or of the same family, otherwise the content does:
  // content 7 with name 11 gives 11, content 13 with name 2 gives 13, and content 13 with an
  // unknown name gives 13.
  return Fif == fifUnknown || (ByName != fifUnknown && SameFreeImageFamily(Fif, ByName)) ? ByName : Fif;
}

bool SameFreeImageFamily(int A, int B) {
  // So 7 and 15 match, while 7 and 13 do not.
  auto PortableMap = [](int F) { return (F >= 7 && F <= 8) || (F >= 11 && F <= 12) || (F >= 14 && F <= 15); };
  return A == B || (PortableMap(A) && PortableMap(B));
}

QString FreeImageDescription(int Format) {
  return FreeImageLoaded() ? Latin(Api.GetFIFDescription(Format)) : QString();
}

QString FreeImageMasks(int Format) {
  if (!FreeImageLoaded()) return QString();
  const QString List = Latin(Api.GetFIFExtensionList(Format));
  // A list "jpg,jpeg" becomes "*.jpg;*.jpeg".
  return QStringLiteral("*.") + QString(List).replace(QLatin1Char(','), QStringLiteral(";*."));
}

QString FreeImageFilterEntry(int Format) { return FreeImageDescription(Format) + QLatin1Char('|') + FreeImageMasks(Format); }

QString FreeImageAllMasks() {
  if (!FreeImageLoaded()) return QString();
  QStringList L;
  for (int F = 0; F <= FreeImageLastFormat; ++F) L << FreeImageMasks(F);
  return L.join(QLatin1Char(';'));
}

QString FreeImageAllEntries() {
  if (!FreeImageLoaded()) return QString();
  QStringList L;
  for (int F = 0; F <= FreeImageLastFormat; ++F) L << FreeImageFilterEntry(F);
  // Each entry already holds one bar between description and masks, so the joined text alternates
  // description and masks throughout.
  return L.join(QLatin1Char('|'));
}

QString FreeImageFormatName(const QString& FileName) {
  // This falls back on the name, so a file of unknown content can still get a description here.
  const int Fif = FreeImageFileType(FileName);
  if (Fif == fifUnknown) return QString();
  // Both arguments go in at once, so a percent sign in the description is not taken for a
  // placeholder.
  return QStringLiteral("%1 (%2)").arg(FreeImageDescription(Fif), FreeImageMasks(Fif));
}
