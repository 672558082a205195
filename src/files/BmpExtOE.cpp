#include "files/BmpExtOE.h"
#include "platform/ProgramState.h"

#include <QFileInfo>

#include "controls/LibLang.h"
#include "files/FreeImageLib.h"
#include "files/MyStringUtils.h"

QString OeAll = QString::fromUtf8("Toutes les images");

namespace {
const char* const DefaultBmp = "Bitmap|*.bmp";
const char* const DefaultJpeg = "JPEG|*.jpg;*.jpeg;*.jpe";
const char* const DefaultPng = "PNG|*.png";
const char* const DefaultGif = "GIF|*.gif";

QString KeptOpenFilter;
QString KeptSaveFilter;
QString KeptImageMasks;

QString MasksOf(const QString& Entry) { return GetField(1, Entry, QLatin1Char('|')); }
}  // namespace

QString FilterBmp = QString::fromLatin1(DefaultBmp);
QString FilterJpeg = QString::fromLatin1(DefaultJpeg);
QString FilterPng = QString::fromLatin1(DefaultPng);
QString FilterGif = QString::fromLatin1(DefaultGif);

QString FilterLayered() { return LibImageFileDesc + QStringLiteral("|*.gwi"); }
QString FilterIcon() { return LibFltIconFile + QStringLiteral("|*.ico"); }

QString TypeFilterEntry(const QString& Description, const QString& Ext) {
  return (Description.isEmpty() ? Ext.toUpper() : Description) + QStringLiteral("|*.") + Ext.toLower();
}

// Metafiles are not offered: the program has no metafile reader on this system.
QString GetImageMasks() {
  if (KeptImageMasks.isEmpty()) {
    if (FreeImageLoaded())
      KeptImageMasks = QStringLiteral("*.gwi;") + FreeImageAllMasks();
    else
      KeptImageMasks = QStringLiteral("*.gwi;") + MasksOf(FilterBmp) + QLatin1Char(';') + MasksOf(FilterJpeg) +
                       QLatin1Char(';') + MasksOf(FilterPng) + QLatin1Char(';') + MasksOf(FilterGif);
  }
  return KeptImageMasks;
}

QString GetOpenFilter() {
  if (KeptOpenFilter.isEmpty()) {
    if (FreeImageLoaded())
      KeptOpenFilter = OeAll + QStringLiteral("|*.*|") + FilterLayered() + QLatin1Char('|') + FreeImageAllEntries();
    else
      KeptOpenFilter = QStringList{OeAll,     GetImageMasks(), FilterLayered(), FilterBmp,
                                   FilterJpeg, FilterPng,      FilterGif,       FilterIcon()}
                           .join(QLatin1Char('|'));
  }
  return KeptOpenFilter;
}

QString GetSaveFilter() {
  if (KeptSaveFilter.isEmpty()) {
    QStringList L{FilterLayered(), FilterBmp, FilterJpeg, FilterPng, FilterGif};
    if (FreeImageLoaded()) {
      L << TypeFilterEntry(QString(), QStringLiteral("rle"));
      for (int F : {fifTarga, fifTiff, fifJxr, fifJp2, fifWebp, fifXpm}) L << FreeImageFilterEntry(F);
    }
    KeptSaveFilter = L.join(QLatin1Char('|'));
  }
  return KeptSaveFilter;
}

void SetFilterEntry(int Index, const QString& Text) {
  switch (Index) {
    case 0: FilterBmp = Text; break;
    case 1: FilterJpeg = Text; break;
    case 2: FilterPng = Text; break;
    case 3: FilterGif = Text; break;
    default: break;
  }
}

void ResetFileTypes() {
  FilterBmp = QString::fromLatin1(DefaultBmp);
  FilterJpeg = QString::fromLatin1(DefaultJpeg);
  FilterPng = QString::fromLatin1(DefaultPng);
  FilterGif = QString::fromLatin1(DefaultGif);
  KeptOpenFilter.clear();
  KeptSaveFilter.clear();
  KeptImageMasks.clear();
}

QString LowerExt(const QString& FileName) {
  const QString Name = QFileInfo(FileName).fileName();
  const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
  return Dot < 0 ? QString() : Name.mid(Dot).toLower();
}

namespace {
bool ExtIn(const QString& FileName, std::initializer_list<const char*> Exts) {
  const QString E = LowerExt(FileName);
  for (const char* X : Exts)
    if (E == QLatin1String(X)) return true;
  return false;
}
}  // namespace

bool IsBmpFile(const QString& F) { return ExtIn(F, {".bmp"}); }
bool IsPngFile(const QString& F) { return ExtIn(F, {".png"}); }
bool IsGifFile(const QString& F) { return ExtIn(F, {".gif"}); }
bool IsJpegFile(const QString& F) { return FileMatchesFilterEntry(F, FilterJpeg); }
bool IsGwiFile(const QString& F) { return ExtIn(F, {".gwi"}); }
bool IsGwsFile(const QString& F) { return ExtIn(F, {".gws"}); }
bool IsGwvFile(const QString& F) { return ExtIn(F, {".gwv"}); }
bool IsIcoFile(const QString& F) { return ExtIn(F, {".ico"}); }
bool IsMetafile(const QString& F) { return ExtIn(F, {".wmf", ".emf"}); }
bool IsTiffFile(const QString& F) { return ExtIn(F, {".tif", ".tiff"}); }
bool IsTgaFile(const QString& F) { return ExtIn(F, {".tga", ".targa"}); }
bool IsWebpFile(const QString& F) { return ExtIn(F, {".webp"}); }

bool SupportsLayers(const QString& F) { return IsGwiFile(F); }
bool KeepsTransparentColor(const QString& F) { return IsPngFile(F) || IsGifFile(F) || IsGwiFile(F); }
bool IsFreeImageAlphaFile(const QString& F) {
  return FreeImageLoaded() && (IsTiffFile(F) || IsTgaFile(F) || IsWebpFile(F));
}
bool SupportsAlpha(const QString& F, bool WithGif) {
  if (IsBmpFile(F) || IsGwiFile(F) || IsPngFile(F) || IsFreeImageAlphaFile(F)) return true;
  return WithGif && IsGifFile(F);
}

bool IsSavableFile(const QString& F) { return FilterIndexOfFile(F, GetSaveFilter()) > 0; }

bool MatchesMaskList(const QString& Ext, const QString& Masks) {
  if (Ext.isEmpty() || Masks.isEmpty()) return false;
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
  for (bool Ok = FirstField(Filter, QLatin1Char('|'), C); Ok; Ok = NextField(Filter, C))
    if (C.Index % 2 == 1 && MatchesMaskList(Ext, CursorField(Filter, C))) return (C.Index + 1) / 2;
  return 0;
}

void AddFileTypes(TFileTypeItems& FileTypes, const QString& Filter) {
  QString Pending;
  TFieldCursor C;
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
  for (size_t i = 0; i < FileTypes.size(); ++i)
    if (MatchesMaskList(Ext, FileTypes[i].FileMask)) return static_cast<int>(i) + 1;
  return 0;
}

QString DefaultExtOfType(const TFileTypeItems& FileTypes, int Index) {
  if (Index < 1 || Index > static_cast<int>(FileTypes.size())) return QString();
  QString M = GetField(0, FileTypes[Index - 1].FileMask, QLatin1Char(';'));
  if (M.startsWith(QLatin1Char('*'))) M.remove(0, 1);
  return M;
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetFileTypes);
}  // namespace
