/*
 * Owns one FreeImage bitmap handle, and saves the program's own bitmaps through it. Conversions
 * make a new handle that takes the old one's place, and a null handle reads as zero size or a
 * false result. SaveViaFreeImage runs the whole path: it copies the pixels, reduces the colours,
 * sets resolution and tags, then encodes into memory and writes the file. The library is reached
 * through the FI() table, which the loading and saving code uses only after FreeImageLoaded says
 * it is there.
 */
#include "files/FreeBitmap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "files/FreeMetadata.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Graphics.h"

TBmpFree::TBmpFree(int ImageType, int Width, int Height, int Bpp) {
  // A size or depth of zero or less leaves the object empty, as a failed allocation does, so
  // IsValid must be asked before use.
  if (Width > 0 && Height > 0 && Bpp > 0) SetSize(ImageType, Width, Height, Bpp);
}

TBmpFree::~TBmpFree() { Clear(); }

void TBmpFree::Clear() {
  if (FDib && FreeImageLoaded()) FI().Unload(FDib);
  FDib = nullptr;
}

bool TBmpFree::SetSize(int ImageType, int Width, int Height, int Bpp) {
  Clear();
  if (!FreeImageLoaded()) return false;
  FDib = FI().AllocateT(ImageType, Width, Height, Bpp, 0, 0, 0);
  return IsValid();
}

// Takes ownership of NewDib. A null one, a failed conversion, keeps the bitmap held so far. NewDib
// must not be the handle already held, because Clear would unload it first.
bool TBmpFree::Replace(FIBITMAP* NewDib) {
  if (!NewDib) return false;
  Clear();
  FDib = NewDib;
  return true;
}

bool TBmpFree::Empty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
bool TBmpFree::IsTransparent() const { return FDib && FI().IsTransparent(FDib); }
int TBmpFree::GetImageType() const { return FDib ? FI().GetImageType(FDib) : fitUnknown; }
int TBmpFree::GetWidth() const { return FDib ? static_cast<int>(FI().GetWidth(FDib)) : 0; }
int TBmpFree::GetHeight() const { return FDib ? static_cast<int>(FI().GetHeight(FDib)) : 0; }
int TBmpFree::GetBitsPerPixel() const { return FDib ? static_cast<int>(FI().GetBPP(FDib)) : 0; }

uint8_t* TBmpFree::GetScanLine(int ScanLine) const {
  if (!FDib || ScanLine < 0 || ScanLine >= GetHeight()) return nullptr;
  return FI().GetScanLine(FDib, ScanLine);
}

double TBmpFree::GetHorizontalResolution() const { return FDib ? FI().GetDotsPerMeterX(FDib) / 100.0 : 0; }
double TBmpFree::GetVerticalResolution() const { return FDib ? FI().GetDotsPerMeterY(FDib) / 100.0 : 0; }

namespace {
// Rounds to whole dots per metre: 300 dots per inch arrive as 118.11 per centimetre and give
// 11811. Zero, negative, not-a-number and huge values give 0, which also keeps the cast within the
// range of unsigned.
unsigned DotsPerMetre(double PerCentimetre) {
  const double V = std::nearbyint(PerCentimetre * 100);
  return V > 0 && V < 4.0e9 ? static_cast<unsigned>(V) : 0;
}
}  // namespace

void TBmpFree::SetHorizontalResolution(double Value) {
  if (FDib) FI().SetDotsPerMeterX(FDib, DotsPerMetre(Value));
}
void TBmpFree::SetVerticalResolution(double Value) {
  if (FDib) FI().SetDotsPerMeterY(FDib, DotsPerMetre(Value));
}

bool TBmpFree::ConvertTo24Bits() { return FDib && Replace(FI().ConvertTo24Bits(FDib)); }
bool TBmpFree::ConvertTo32Bits() { return FDib && Replace(FI().ConvertTo32Bits(FDib)); }
bool TBmpFree::Threshold(uint8_t T) { return FDib && Replace(FI().Threshold(FDib, T)); }
bool TBmpFree::Dither(int Algorithm) { return FDib && Replace(FI().Dither(FDib, Algorithm)); }
bool TBmpFree::ColorQuantize(int Quantize) { return FDib && Replace(FI().ColorQuantize(FDib, Quantize)); }
bool TBmpFree::ColorQuantizeEx(int Quantize, int PaletteSize, int ReserveSize, void* ReservePalette) {
  return FDib && Replace(FI().ColorQuantizeEx(FDib, Quantize, PaletteSize, ReserveSize, ReservePalette));
}

// BPP tells the depth of the result and means something only when true is returned. A depth of 24
// or more is left as it is, so BPP can also come out as 48 or 64.
bool TBmpFree::ConvertToRGB_A(int& BPP) {
  if (!FDib) return false;
  const int Depth = GetBitsPerPixel();
  if (Depth >= 24) {
    BPP = Depth;
    return true;
  }
  if (IsTransparent()) {
    BPP = 32;
    return ConvertTo32Bits();
  }
  BPP = 24;
  return ConvertTo24Bits();
}

// Reducing to 0 bits, or to no fewer than the bitmap has, succeeds without a change. Otherwise 1
// bit gives black and white, up to 4 bits 16 colours and more bits 256, less one when a place is
// kept for transparency: 8 bits then give 255.
bool TBmpFree::ReduceColors(int BPP, bool Dithering, bool ReserveTransparency) {
  if (BPP == 0 || BPP >= GetBitsPerPixel()) return true;
  if (BPP == 1) return Dithering ? Dither(fiDitherFS) : Threshold(128);
  const int Palette = (BPP > 4 ? 256 : 16) - (ReserveTransparency ? 1 : 0);
  return ColorQuantizeEx(Dithering ? fiQuantizeWu : fiQuantizeLfp, Palette, 0, nullptr);
}

bool TBmpFree::Load(const QString& FileName, int Flag) { return Load(FreeImageFileType(FileName), FileName, Flag); }

bool TBmpFree::Load(int Fif, const QString& FileName, int Flag) {
  // The old bitmap goes first, so a failed load leaves the object empty.
  Clear();
  if (!FreeImageLoaded() || Fif < 0) return false;
  FDib = FI().Load(Fif, FreeImageFileName(FileName).constData(), Flag);
  return IsValid();
}

bool TBmpFree::Save(const QString& FileName, int Flag) { return Save(FreeImageSaveFormat(FileName), FileName, Flag); }

bool TBmpFree::Save(int Fif, const QString& FileName, int Flag) {
  if (!FDib || !FreeImageLoaded() || Fif < 0) return false;
  // The library writes into memory; the file is then written by the program's safe
  // writer, so that a full disk or a size limit is a failed save and the old file stays.
  const TFreeImageApi& F = FI();
  FIMEMORY* Stream = F.OpenMemory(nullptr, 0);
  if (!Stream) return false;
  QByteArray Bytes;
  uint8_t* Data = nullptr;
  uint32_t Size = 0;
  // AcquireMemory hands out the stream's own buffer, so the bytes are copied before CloseMemory
  // frees it.
  if (F.SaveToMemory(Fif, FDib, Stream, Flag) && F.AcquireMemory(Stream, &Data, &Size) && Data && Size > 0)
    Bytes = QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  F.CloseMemory(Stream);
  if (Bytes.isEmpty()) return false;
  // A failed write raises with the system's reason (a full disk, a folder the user may
  // not write in); the temporary file is gone and the old file as it was.
  WriteBytesSafely(FileName, Bytes);
  return true;
}

int TBmpFree::MetadataCount(int AModel) const {
  return FDib ? static_cast<int>(FI().GetMetadataCount(AModel, FDib)) : 0;
}

void TBmpFree::ReadMetadata(int AModel, TMetadata& Metadata) const {
  if (!FDib) return;
  const TFreeImageApi& F = FI();
  FITAG* Tag = nullptr;
  FIMETADATA* Search = F.FindFirstMetadata(AModel, FDib, &Tag);
  if (!Search) return;
  do {
    // In a do loop, continue goes to the condition, so the search still moves on to the next tag.
    if (!Tag) continue;
    TFreeTag T;
    T.Model = AModel;
    if (const char* Key = F.GetTagKey(Tag)) T.Key = QByteArray(Key);
    T.Id = F.GetTagID(Tag);
    T.Format = F.GetTagType(Tag);
    T.Count = F.GetTagCount(Tag);
    const uint32_t Length = F.GetTagLength(Tag);
    const auto* Value = static_cast<const uint8_t*>(F.GetTagValue(Tag));
    if (Value && Length > 0) T.Data.assign(Value, Value + Length);
    Metadata.push_back(std::move(T));
  } while (F.FindNextMetadata(Search, &Tag));
  F.FindCloseMetadata(Search);
}

void TBmpFree::WriteMetadata(int AModel, const TMetadata& Metadata) {
  int First, Last;
  if (!FDib || !ModelRange(Metadata, AModel, First, Last)) return;
  const TFreeImageApi& F = FI();
  // First and Last are both included, and each entry between them is written under AModel without
  // another look at its own model, so the entries of one model must stand together.
  for (int i = First; i <= Last; ++i) {
    // A fresh tag each time: a value the library refuses is skipped, never written with
    // the previous tag's value.
    FITAG* Tag = MakeLibraryTag(Metadata[i]);
    if (!Tag) continue;
    F.SetMetadata(AModel, FDib, Metadata[i].Key.constData(), Tag);
    // The library keeps its own copy of the tag, so this one is freed each time.
    F.DeleteTag(Tag);
  }
}

bool SaveViaFreeImage(const QString& FileName, const TBitmap* Source, TFreeExtraData& Extra) {
  if (!Source || Source->Empty() || !FreeImageLoaded()) return false;
  // The format found is stored back in Extra, so a caller that uses Extra again for another file
  // keeps this format.
  if (Extra.ImageFormat == -1) Extra.ImageFormat = FreeImageSaveFormat(FileName);
  if (Extra.ImageFormat == -1) return false;
  const bool Alpha = Source->PixelFormat() == TPixelFormat::pf32bit;
  const int SourceBits = Source->BitsPerPixel();
  TBmpFree Dib(fitBitmap, Source->Width(), Source->Height(), Alpha ? 32 : 24);
  if (!Dib.IsValid()) return false;
  TBitmap Copy24;
  const TBitmap* Src = Source;
  if (!Alpha && Source->PixelFormat() != TPixelFormat::pf24bit) {
    Copy24.Assign(Source);
    Copy24.SetPixelFormat(TPixelFormat::pf24bit);
    Src = &Copy24;
  }
  const int H = Src->Height();
  const size_t RowBytes = static_cast<size_t>(Src->Width()) * (Alpha ? 4 : 3);
  for (int r = 0; r < H; ++r) std::memcpy(Dib.GetScanLine(H - 1 - r), Src->ScanLine(r), RowBytes);
  const int BPP = Extra.BitsPerPixel ? Extra.BitsPerPixel : SourceBits;
  // An 8-bit source saved at its own depth was widened to 24 bits above and returns to a palette
  // here without dithering; a 24-bit source saved at 8 bits is dithered. If the reduction fails,
  // the picture is saved at full depth.
  if (BPP < 9) Dib.ReduceColors(BPP, BPP < SourceBits, false);
  Dib.SetHorizontalResolution(Extra.ResolutionX / 2.54);
  Dib.SetVerticalResolution(Extra.ResolutionY / 2.54);
  // A copy, so that the changes UpdateExifMetadata makes for this file stay out of Extra.
  TMetadata Tags = Extra.Metadata;
  for (int Model : FreeMetadataModels) {
    if (!CanWriteMetadata(Extra.ImageFormat, Model)) continue;
    UpdateExifMetadata(Tags, Model, Dib.GetWidth(), Dib.GetHeight(), Extra.ResolutionX, Extra.ResolutionY);
    Dib.WriteMetadata(Model, Tags);
  }
  // False means the encoding gave no bytes, and only then is the save without alpha tried. A
  // failed write raises an exception and passes straight to the caller.
  if (Dib.Save(Extra.ImageFormat, FileName, Extra.IOFlag)) return true;
  // Some formats (JPEG among them) take no alpha channel: such a file gets the colours.
  return Dib.GetBitsPerPixel() == 32 && Dib.ConvertTo24Bits() && Dib.Save(Extra.ImageFormat, FileName, Extra.IOFlag);
}
