/*
 * Builds the dialogs' filter texts from the table of formats and answers questions about a file
 * name by its extension. Each text is made on first request and kept, so it reflects the formats,
 * the FreeImage state and the all-images text of that moment until ResetFileTypes clears it. The
 * type questions ask the table directly, while the lookups in filters and type lists go through
 * LowerExt and then MatchesMaskList.
 */
#include "files/BmpExtOE.h"
#include "platform/ProgramState.h"

#include <QFileInfo>

#include "controls/LibLang.h"
#include "files/FileFormats.h"
#include "files/FreeImageLib.h"
#include "files/MyStringUtils.h"

// GetOpenFilter copies this text into the list it keeps, so a change shows only after
// ResetFileTypes.
QString OeAll = QString::fromUtf8("Toutes les images");

// With an empty description, the extension "Png" gives "PNG|*.png".
QString TypeFilterEntry(const QString& Description, const QString& Ext) {
  return (Description.isEmpty() ? Ext.toUpper() : Description) + QStringLiteral("|*.") + Ext.toLower();
}

namespace {
// In these three an empty string means not built yet, so a list that comes out empty is built
// again at the next call.
QString KeptOpenFilter;
QString KeptSaveFilter;
QString KeptImageMasks;

// Fields count from 0, so field 1 of "Bitmap|*.bmp" is "*.bmp".
QString MasksOf(const QString& Entry) { return GetField(1, Entry, QLatin1Char('|')); }

// While FreeImage is bound, its own list stands for the formats it knows.
bool ListedByFreeImage(const TFileFormat& F) { return F.FreeImageType >= 0 && FreeImageLoaded(); }
}  // namespace

QString FormatFilterEntry(const QString& Name) {
  const TFileFormat* F = FindFileFormat(Name);
  // An unknown name gives an empty string.
  return F ? F->FilterEntry() : QString();
}

// Metafiles are not offered: the program has no metafile reader on this system.
QString GetImageMasks() {
  if (KeptImageMasks.isEmpty()) {
    QStringList L;
    for (const TFileFormat& F : FileFormats())
      if (F.InAllImages && F.Available() && !ListedByFreeImage(F)) L << MasksOf(F.FilterEntry());
    // FreeImage's masks make up for the formats that the loop left out.
    if (FreeImageLoaded()) L << FreeImageAllMasks();
    KeptImageMasks = L.join(QLatin1Char(';'));
  }
  return KeptImageMasks;
}

QString GetOpenFilter() {
  if (KeptOpenFilter.isEmpty()) {
    // With FreeImage bound, the all-images entry shows every file; without it, the entry carries
    // the joined masks of the table.
    QStringList L{OeAll, FreeImageLoaded() ? QStringLiteral("*.*") : GetImageMasks()};
    for (const TFileFormat& F : FileFormats())
      if (F.InOpenFilter && F.Available() && !ListedByFreeImage(F)) L << F.FilterEntry();
    if (FreeImageLoaded()) L << FreeImageAllEntries();
    KeptOpenFilter = L.join(QLatin1Char('|'));
  }
  return KeptOpenFilter;
}

QString GetSaveFilter() {
  if (KeptSaveFilter.isEmpty()) {
    QStringList L;
    // Unlike the open filter, this list does not leave out formats that FreeImage knows, as no
    // FreeImage entries are added to it.
    for (const TFileFormat& F : FileFormats())
      if (F.InSaveFilter && F.Available()) L << F.FilterEntry();
    KeptSaveFilter = L.join(QLatin1Char('|'));
  }
  return KeptSaveFilter;
}

void ResetFileTypes() {
  KeptOpenFilter.clear();
  KeptSaveFilter.clear();
  KeptImageMasks.clear();
}

QString LowerExt(const QString& FileName) {
  // Cutting off the folders first keeps a dot in a folder name from counting: "a.b/pic" has no
  // extension, and "pic.tar.GZ" gives ".gz".
  const QString Name = QFileInfo(FileName).fileName();
  const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
  return Dot < 0 ? QString() : Name.mid(Dot).toLower();
}

namespace {
// Name must be spelled exactly as in the table of formats; a file of no known format gives false.
bool IsFormat(const QString& FileName, const char* Name) {
  const TFileFormat* F = FormatOfFile(FileName);
  return F && F->Name == QLatin1String(Name);
}
bool FormatHas(const QString& FileName, unsigned Capability) {
  const TFileFormat* F = FormatOfFile(FileName);
  return F && F->Has(Capability);
}
}  // namespace

bool IsBmpFile(const QString& F) { return IsFormat(F, "BMP"); }
bool IsRleFile(const QString& F) { return IsFormat(F, "RLE"); }
bool IsPngFile(const QString& F) { return IsFormat(F, "PNG"); }
bool IsGifFile(const QString& F) { return IsFormat(F, "GIF"); }
bool IsJpegFile(const QString& F) { return IsFormat(F, "JPEG"); }
bool IsGwiFile(const QString& F) { return IsFormat(F, "GWI"); }
bool IsGwsFile(const QString& F) { return IsFormat(F, "GWS"); }
bool IsGwvFile(const QString& F) { return IsFormat(F, "GWV"); }
bool IsIcoFile(const QString& F) { return IsFormat(F, "ICO"); }
bool IsMetafile(const QString& F) { return IsFormat(F, "WMF"); }
bool IsTiffFile(const QString& F) { return IsFormat(F, "TIFF"); }
bool IsTgaFile(const QString& F) { return IsFormat(F, "TGA"); }
bool IsWebpFile(const QString& F) { return IsFormat(F, "WEBP"); }
bool IsPictureFile(const QString& F) { return IsBmpFile(F) || IsMetafile(F) || IsIcoFile(F); }
bool IsRleOrTgaFile(const QString& F) { return IsRleFile(F) || IsTgaFile(F); }
bool HasNoExtension(const QString& F) { return LowerExt(F).isEmpty(); }

bool IsImageFile(const QString& F, bool CheckMasks) {
  // The name is tested before the disk is asked; a folder called "x.png" fails because it is not a
  // file.
  if (HasNoExtension(F) || !QFileInfo(F).isFile()) return false;
  return !CheckMasks || MatchesMaskList(LowerExt(F), GetImageMasks());
}

bool SupportsLayers(const QString& F) { return FormatHas(F, fcLayers); }
bool KeepsTransparentColor(const QString& F) { return FormatHas(F, fcTransparentColor); }
// The capability counts only while FreeImage is bound, so the answer for the same name can change
// during a run.
bool IsFreeImageAlphaFile(const QString& F) { return FreeImageLoaded() && FormatHas(F, fcAlphaViaFreeImage); }
bool SupportsAlpha(const QString& F, bool WithKey) {
  if (FormatHas(F, fcAlpha) || IsFreeImageAlphaFile(F)) return true;
  return WithKey && FormatHas(F, fcAlphaAsKey);
}

bool SupportsIndexedColors(const QString& F) { return FormatHas(F, fcKeepsColorCount); }

// A file is savable when its extension appears in some entry of the save filter.
bool IsSavableFile(const QString& F) { return FilterIndexOfFile(F, GetSaveFilter()) > 0; }

bool MatchesMaskList(const QString& Ext, const QString& Masks) {
  if (Ext.isEmpty() || Masks.isEmpty()) return false;
  // Both ".png" and "*.png" are accepted as Ext. Whole fields are compared as text, so ".jp" does
  // not match "*.jpg", and "*.*" does not act as a wildcard for ".png".
  const QString Mask = Ext.startsWith(QLatin1Char('*')) ? Ext : QLatin1Char('*') + Ext;
  return FieldIndex(Mask, Masks, QLatin1Char(';')) >= 0;
}

bool FileMatchesFilterEntry(const QString& F, const QString& Entry) {
  return MatchesMaskList(LowerExt(F), MasksOf(Entry));
}

int FilterIndexOfFile(const QString& F, const QString& Filter) {
  const QString Ext = LowerExt(F);
  if (Ext.isEmpty()) return 0;
  TFieldCursor C;
  // Descriptions stand at even fields and masks at odd ones. A match in field 3 gives (3 + 1) / 2
  // = 2, the second entry. The all-images entry can match too when it lists its masks, but not
  // when it holds "*.*".
  for (bool Ok = FirstField(Filter, QLatin1Char('|'), C); Ok; Ok = NextField(Filter, C))
    if (C.Index % 2 == 1 && MatchesMaskList(Ext, CursorField(Filter, C))) return (C.Index + 1) / 2;
  return 0;
}

void AddFileTypes(TFileTypeItems& FileTypes, const QString& Filter) {
  QString Pending;
  TFieldCursor C;
  // A description waits in Pending until its masks arrive. New types are added behind those
  // already in FileTypes, which is not cleared here.
  for (bool Ok = FirstField(Filter, QLatin1Char('|'), C); Ok; Ok = NextField(Filter, C)) {
    if (C.Index % 2 == 0)
      Pending = CursorField(Filter, C);
    else
      FileTypes.push_back({Pending, CursorField(Filter, C)});
  }
}

int TypeIndexOfFile(const QString& F, const TFileTypeItems& FileTypes) {
  const QString Ext = LowerExt(F);
  if (Ext.isEmpty()) return 0;
  // The numbers agree with FilterIndexOfFile when the list was filled from that same filter,
  // starting empty.
  for (size_t i = 0; i < FileTypes.size(); ++i)
    if (MatchesMaskList(Ext, FileTypes[i].FileMask)) return static_cast<int>(i) + 1;
  return 0;
}

QString DefaultExtOfType(const TFileTypeItems& FileTypes, int Index) {
  if (Index < 1 || Index > static_cast<int>(FileTypes.size())) return QString();
  // Index counts from 1 and the vector from 0. For the masks "*.jpg;*.jpeg" the first field is
  // taken and its star removed, which gives ".jpg".
  QString M = GetField(0, FileTypes[Index - 1].FileMask, QLatin1Char(';'));
  if (M.startsWith(QLatin1Char('*'))) M.remove(0, 1);
  return M;
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initialiser, which registers ResetFileTypes during static
// initialisation.
const bool StateResetRegistered = RegisterStateReset(ResetFileTypes);
}  // namespace
