/*
 * Keeps the image format rows in one vector and finds them by name, extension, capability or place
 * in a list. The lookups return pointers into that vector, so adding a row or letting a scope go
 * can leave earlier pointers dangling, and callers must not hold them across either. PlainReader
 * and PlainWriter turn plain codecs into the functions a row holds, with the listener calls around
 * the load or save.
 */
#include "files/FileFormats.h"

#include <algorithm>

#include "files/BmpExtOE.h"
#include "files/FreeImageLib.h"
#include "platform/Graphics.h"

namespace {

std::vector<TFileFormat>& Formats() {
  static std::vector<TFileFormat> Rows = BuiltInFileFormats();
  return Rows;
}

QString MasksOf(const TFileFormat& F) {
  QStringList L;
  for (const QString& E : F.Extensions) L << QStringLiteral("*.") + E;
  return L.join(QLatin1Char(';'));
}

}  // namespace

bool TFormatRead::Hook(const TFileGraphic& Graphic, const QString& FileName, uint8_t Code) const {
  return !Tell || TellFileListeners(Graphic, FileName, Code);
}

bool TFileFormat::Available() const { return !NeedsFreeImage || FreeImageLoaded(); }

QString TFileFormat::FilterEntry() const {
  if (FreeImageType >= 0 && FreeImageLoaded()) return FreeImageFilterEntry(FreeImageType);
  return DescriptionText() + QLatin1Char('|') + MasksOf(*this);
}

const std::vector<TFileFormat>& FileFormats() { return Formats(); }

// An option that was not set reads as 0, and the lookup adds no entry for it.
int TSaveOptionValues::operator[](const QString& Name) const {
  const auto It = Values.find(Name);
  return It == Values.end() ? 0 : It->second;
}

TSaveOptionValues TFormatSaveOptions::Defaults(int SavedPixelFormat) const {
  TSaveOptionValues V;
  V.SavedPixelFormat = SavedPixelFormat;
  for (const TSaveOption& O : Options) V.Values[O.Name] = O.Default;
  return V;
}

const TSaveOption* TFormatSaveOptions::Option(const QString& Name) const {
  for (const TSaveOption& O : Options)
    if (O.Name == Name) return &O;
  return nullptr;
}

const TFileFormat* LayeredFileFormat() {
  for (const TFileFormat& F : Formats())
    if (F.Has(fcLayers)) return &F;
  return nullptr;
}

void ApplyDefaultSaveOptions(const TFileGraphic& Graphic, const QString& FileName, int SavedPixelFormat, int Quality) {
  const TFileFormat* F = FormatOfFile(FileName);
  if (!F || !F->SaveOptions.Apply) return;
  TSaveOptionValues V = F->SaveOptions.Defaults(SavedPixelFormat);
  // A negative Quality keeps the format's default. Without the HasQuality test a value would be
  // stored under an empty name.
  if (Quality >= 0 && F->HasQuality()) V.Values[F->SaveOptions.Quality] = Quality;
  F->SaveOptions.Apply(Graphic, V);
}

bool HasFormatExtension(const TFileFormat& Format, const QString& FileName) {
  const QString Ext = LowerExt(FileName);
  return !Ext.isEmpty() && Format.Extensions.contains(Ext.mid(1));
}

// The rows' own extensions are tried across the whole table before FreeImage's masks, so a mask
// cannot take an extension that a later row names itself. Within a pass the earlier row wins.
const TFileFormat* FormatOfFile(const QString& FileName) {
  const QString Ext = LowerExt(FileName);
  if (Ext.isEmpty()) return nullptr;
  for (const TFileFormat& F : Formats())
    if (F.Extensions.contains(Ext.mid(1))) return &F;
  // FreeImage's masks may hold more extensions than the format's own (JPEG's ".jif").
  if (FreeImageLoaded())
    for (const TFileFormat& F : Formats())
      if (F.FreeImageType >= 0 && MatchesMaskList(Ext, FreeImageMasks(F.FreeImageType))) return &F;
  return nullptr;
}

const TFileFormat* FindFileFormat(const QString& Name) {
  for (const TFileFormat& F : Formats())
    if (F.Name == Name) return &F;
  return nullptr;
}

TFileFormatScope RegisterFileFormat(TFileFormat Format) {
  // Taken before the move below, which may empty Format.Name.
  const QString Name = Format.Name;
  Formats().push_back(std::move(Format));
  ResetFileTypes();
  return TFileFormatScope(Name);
}

TFileFormatScope::~TFileFormatScope() {
  if (FName.isEmpty()) return;
  std::vector<TFileFormat>& Rows = Formats();
  // Searching from the back removes the newest row of that name, so an older one with the same
  // name stays.
  const auto Last = std::find_if(Rows.rbegin(), Rows.rend(), [this](const TFileFormat& F) { return F.Name == FName; });
  // A reverse iterator's base is one past its row: with Last on the final row, Last.base() is the
  // end and std::next(Last).base() is that row.
  if (Last != Rows.rend()) Rows.erase(std::next(Last).base());
  ResetFileTypes();
}

namespace {
std::vector<const TFileFormat*> ByPlace(int TFileFormat::*Place) {
  std::vector<const TFileFormat*> L;
  for (const TFileFormat& F : Formats())
    if (F.*Place >= 0) L.push_back(&F);
  // Rows with equal places keep the table's order. Places 0, 2 and 5 come out at indexes 0, 1 and
  // 2, so an index equals its place only when the places run from 0 without gaps or repeats.
  std::stable_sort(L.begin(), L.end(), [Place](const TFileFormat* A, const TFileFormat* B) { return A->*Place < B->*Place; });
  return L;
}
}  // namespace

std::vector<const TFileFormat*> BatchOutputFormats() { return ByPlace(&TFileFormat::BatchPlace); }
std::vector<const TFileFormat*> DefaultSaveFormats() { return ByPlace(&TFileFormat::DefaultSavePlace); }
std::vector<const TFileFormat*> LayerExportFormats() {
  std::vector<const TFileFormat*> L = ByPlace(&TFileFormat::LayerExportPlace);
  std::erase_if(L, [](const TFileFormat* F) { return !F->WriteLayer; });
  return L;
}

TFormatReader PlainReader(std::function<void(const QString& FileName, TBitmap& Bitmap)> Load) {
  return [Load = std::move(Load)](const QString& FileName, TBitmap* Bitmap, TFormatRead& Read) {
    TFileGraphic G;
    G.Bitmap = Bitmap;
    if (!Read.Hook(G, FileName, feBeforeLoad)) return int(oeRefused);
    Load(FileName, *Bitmap);
    // A refusal here comes after the decoding, so Bitmap already holds the picture although
    // oeRefused is returned.
    return Read.Hook(G, FileName, feAfterLoad) ? int(oeDone) : int(oeRefused);
  };
}

TFormatWriter PlainWriter(std::function<void(const QString& FileName, const TBitmap& Bitmap)> Save) {
  return [Save = std::move(Save)](const QString& FileName, TBitmap* Bitmap) {
    TFileGraphic G;
    G.Bitmap = Bitmap;
    if (!TellFileListeners(G, FileName, feBeforeSave, Bitmap)) return int(oeRefused);
    Save(FileName, *Bitmap);
    // The file is already written, so the listeners' answer is ignored. When Save throws, this
    // call is skipped.
    TellFileListeners(G, FileName, feAfterSave);
    return int(oeDone);
  };
}
