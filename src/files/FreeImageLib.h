// The FreeImage library, found at run time and bound by name: the program works without
// it, with its built-in formats only. The library's own header is not used; the few
// types and functions below are declared from its documented C interface.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;

// Opaque handles of the library.
struct FIBITMAP;
struct FITAG;
struct FIMETADATA;
struct FIMEMORY;

using FIBOOL = int32_t;

// Format numbers (the library's format enumeration).
enum : int {
  fifUnknown = -1,
  fifBmp = 0,
  fifIco = 1,
  fifJpeg = 2,
  fifPng = 13,
  fifTarga = 17,
  fifTiff = 18,
  fifXpm = 23,
  fifGif = 25,
  fifJp2 = 31,
  fifRaw = 34,
  fifWebp = 35,
  fifJxr = 36
};
constexpr int FreeImageLastFormat = 36;

// Image types.
enum : int {
  fitUnknown = 0,
  fitBitmap = 1,
  fitUInt16 = 2,
  fitInt16 = 3,
  fitUInt32 = 4,
  fitInt32 = 5,
  fitFloat = 6,
  fitDouble = 7,
  fitComplex = 8,
  fitRgb16 = 9,
  fitRgba16 = 10,
  fitRgbF = 11,
  fitRgbaF = 12
};

// The bound functions. On this system the 8-bit forms of the four file-name functions
// are bound (they take UTF-8 names): the wide-character forms open no file here.
struct TFreeImageApi {
  int (*GetFileType)(const char* FileName, int Size);
  int (*GetFIFFromFilename)(const char* FileName);
  FIBITMAP* (*Load)(int Fif, const char* FileName, int Flags);
  FIBOOL (*Save)(int Fif, FIBITMAP* Dib, const char* FileName, int Flags);
  const char* (*GetVersion)();
  const char* (*GetFIFDescription)(int Fif);
  const char* (*GetFIFExtensionList)(int Fif);
  FIBOOL (*FIFSupportsReading)(int Fif);
  FIBOOL (*FIFSupportsWriting)(int Fif);
  FIBOOL (*FIFSupportsExportType)(int Fif, int Type);
  void (*Unload)(FIBITMAP* Dib);
  FIBITMAP* (*AllocateT)(int Type, int Width, int Height, int Bpp, unsigned RedMask, unsigned GreenMask,
                         unsigned BlueMask);
  FIBOOL (*IsTransparent)(FIBITMAP* Dib);
  int (*GetImageType)(FIBITMAP* Dib);
  unsigned (*GetBPP)(FIBITMAP* Dib);
  unsigned (*GetWidth)(FIBITMAP* Dib);
  unsigned (*GetHeight)(FIBITMAP* Dib);
  uint8_t* (*GetScanLine)(FIBITMAP* Dib, int ScanLine);
  FIBITMAP* (*ConvertTo24Bits)(FIBITMAP* Dib);
  FIBITMAP* (*ConvertTo32Bits)(FIBITMAP* Dib);
  FIBITMAP* (*ColorQuantize)(FIBITMAP* Dib, int Quantize);
  FIBITMAP* (*Dither)(FIBITMAP* Dib, int Algorithm);
  FIBITMAP* (*Threshold)(FIBITMAP* Dib, uint8_t T);
  FIBITMAP* (*ColorQuantizeEx)(FIBITMAP* Dib, int Quantize, int PaletteSize, int ReserveSize, void* ReservePalette);
  unsigned (*GetDotsPerMeterX)(FIBITMAP* Dib);
  unsigned (*GetDotsPerMeterY)(FIBITMAP* Dib);
  void (*SetDotsPerMeterX)(FIBITMAP* Dib, unsigned Res);
  void (*SetDotsPerMeterY)(FIBITMAP* Dib, unsigned Res);
  unsigned (*GetMetadataCount)(int Model, FIBITMAP* Dib);
  FIMETADATA* (*FindFirstMetadata)(int Model, FIBITMAP* Dib, FITAG** Tag);
  FIBOOL (*FindNextMetadata)(FIMETADATA* Md, FITAG** Tag);
  void (*FindCloseMetadata)(FIMETADATA* Md);
  uint16_t (*GetTagID)(FITAG* Tag);
  const char* (*GetTagKey)(FITAG* Tag);
  const char* (*GetTagDescription)(FITAG* Tag);
  int (*GetTagType)(FITAG* Tag);
  uint32_t (*GetTagCount)(FITAG* Tag);
  uint32_t (*GetTagLength)(FITAG* Tag);
  const void* (*GetTagValue)(FITAG* Tag);
  const char* (*TagToString)(int Model, FITAG* Tag, char* Make);
  FITAG* (*CreateTag)();
  void (*DeleteTag)(FITAG* Tag);
  FIBOOL (*SetTagID)(FITAG* Tag, uint16_t Id);
  FIBOOL (*SetTagKey)(FITAG* Tag, const char* Key);
  FIBOOL (*SetTagDescription)(FITAG* Tag, const char* Description);
  FIBOOL (*SetTagType)(FITAG* Tag, int Type);
  FIBOOL (*SetTagCount)(FITAG* Tag, uint32_t Count);
  FIBOOL (*SetTagLength)(FITAG* Tag, uint32_t Length);
  FIBOOL (*SetTagValue)(FITAG* Tag, const void* Value);
  FIBOOL (*GetMetadata)(int Model, FIBITMAP* Dib, const char* Key, FITAG** Tag);
  FIBOOL (*SetMetadata)(int Model, FIBITMAP* Dib, const char* Key, FITAG* Tag);
  // Saves go to memory first and then to the disk through the program's safe writer.
  FIMEMORY* (*OpenMemory)(uint8_t* Data, uint32_t Size);
  void (*CloseMemory)(FIMEMORY* Stream);
  FIBOOL (*SaveToMemory)(int Fif, FIBITMAP* Dib, FIMEMORY* Stream, int Flags);
  FIBOOL (*AcquireMemory)(FIMEMORY* Stream, uint8_t** Data, uint32_t* Size);
};

// The functions, valid only while FreeImageLoaded().
const TFreeImageApi& FI();

// The default file name in the plug-ins folder, and the system library tried after it.
extern const char* const FreeImageDefaultFileName;  // "FreeImage_64.gwl"
extern QString FreeImageSystemName;                 // "libfreeimage.so.3"

// The full path of the library file found in the plug-ins folder, or empty.
extern QString FreeImagePath;
// Folder defaults to the program's folder, FileName to FreeImageDefaultFileName; the path
// is emptied when no such file exists.
void SetFreeImagePath(const QString& Folder = QString(), const QString& FileName = QString());
// Binds the library file at FreeImagePath, else the system library FreeImageSystemName
// (when not empty). When bound, appends an item "FreeImage" (data 1) to AboutItem that
// calls OnAboutClick and shows the menu; from then on the dialogs' entries of the formats
// FreeImage knows are the library's (files/FileFormats.h). Silent when nothing binds.
void LoadFreeImage(QMenu* AboutItem = nullptr, const std::function<void(QAction*)>& OnAboutClick = {});
// Loads the library and binds every name; true when all were found. A missing name
// releases the library again.
bool LoadFreeImageLibrary(const QString& Path);
// True while a library is bound. A bind put off by DeferFreeImageBind runs first, on
// whichever thread asks first (the others wait for it).
bool FreeImageLoaded();
// Puts a bind (typically LoadFreeImage) off until the library is first asked for or
// BindPendingFreeImage runs, so the program's window paints before the library loads.
// An empty Bind cancels the one pending.
void DeferFreeImageBind(std::function<void()> Bind);
// Runs the bind put off, if any, once.
void BindPendingFreeImage();
// The path the bound library was loaded from (the decoding helper binds the same file);
// empty while none is bound.
QString FreeImageBoundPath();
void UnloadFreeImageLibrary();

// Formats by content or name; -1 when unknown or FreeImage is not bound. The content
// is examined by FreeImageContentType: the decoding helper in the program (installed
// with it), the library itself only inside the helper (FreeImageContentTypeHere). While
// none is installed the format comes from the name alone.
int FreeImageFileType(const QString& FileName);
extern std::function<int(const QString& FileName)> FreeImageContentType;
int FreeImageContentTypeHere(const QString& FileName);
int FreeImageSaveFormat(const QString& FileName);
int FreeImageLoadFormat(const QString& FileName);
// The same format, or two of the portable bitmap, grey map and pixel map formats (one
// reader serves them all and the content test cannot tell them apart).
bool SameFreeImageFamily(int A, int B);
QString FreeImageDescription(int Format);
QString FreeImageMasks(int Format);
QString FreeImageFilterEntry(int Format);
QString FreeImageAllMasks();
QString FreeImageAllEntries();
// "Description (extensions)" of the format the library finds in the file's content;
// empty without the library or for an unknown content.
QString FreeImageFormatName(const QString& FileName);
// A file name in the 8-bit form the library takes.
QByteArray FreeImageFileName(const QString& FileName);
