/*
 * Moves pictures between files and TFreeBitmap through FreeImage. LoadFromFileEx passes the path
 * and flags to the installed helper and takes over what it reports; LoadViaFreeImage does the
 * library's part of a load. There, standard pictures are copied row by row, while 16-bit and float
 * ones are turned into a THdrImage, tone mapped and cut to bytes. Extra carries the format and
 * flags in, and the depth, resolution, alpha and metadata out. Before a save, InitSaveFormat must
 * run ahead of the setters, because it resets the flags they fill.
 */
#include "files/FreeUtils.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

#include "controls/Preferences.h"
#include "files/BmpExtOE.h"
#include "files/FreeImageHelper.h"
#include "files/FreeMetadata.h"
#include "files/HdrImg.h"
#include "files/HdrTonMap.h"
#include "platform/Arith.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"

namespace {

const QString ReadFailure = QStringLiteral("FreeImage could not read the file");
const QString WriteFailure = QStringLiteral("FreeImage could not write the file");

// In dots per inch. An Exif resolution must lie below it to be taken.
constexpr double MaxResolution = 1e6;

// The width is widened to 64 bits before the product: 50000 x 50000 is 2,500,000,000, more than an
// int holds.
bool SizeAcceptable(int W, int H) {
  return W > 0 && H > 0 && static_cast<int64_t>(W) * H <= MaxDecodedPixels;
}

// Whether FileName is a TIFF whose first picture is 16-bit grey with an extra sample
// (alpha), read from its first directory: the library gives such a picture as 32 bits with
// the alpha in the blue byte too.
bool IsTiffGreyAlpha16(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return false;
  const QByteArray Head = F.read(8);
  if (Head.size() < 8 || (!Head.startsWith("II*\0") && !Head.startsWith("MM\0*"))) return false;
  const bool Little = Head[0] == 'I';
  // The bytes 01 02 give 513 with the low byte first and 258 with the high byte first.
  const auto U16 = [Little](const char* P) {
    const auto* B = reinterpret_cast<const uint8_t*>(P);
    return Little ? uint32_t(B[0] | B[1] << 8) : uint32_t(B[0] << 8 | B[1]);
  };
  const auto U32 = [&U16, Little](const char* P) {
    return Little ? U16(P) | U16(P + 2) << 16 : U16(P) << 16 | U16(P + 2);
  };
  if (!F.seek(U32(Head.constData() + 4))) return false;
  const QByteArray CountBytes = F.read(2);
  if (CountBytes.size() < 2) return false;
  // An entry is 12 bytes: tag, type, count, then a four-byte value or offset. A file that ends
  // early yields fewer bytes here, and the loop below takes whole entries only.
  const QByteArray Entries = F.read(qint64{12} * U16(CountBytes.constData()));
  // The starting values fail the final test, so a directory that lacks one of the three tags is
  // not taken for grey with alpha.
  uint32_t Photometric = 99, Samples = 1, Bits = 1;
  for (qsizetype At = 0; At + 12 <= Entries.size(); At += 12) {
    const char* E = Entries.constData() + At;
    const uint32_t Tag = U16(E), Type = U16(E + 2), Count = U32(E + 4);
    // A short value lies in the entry; several bits-per-sample values lie elsewhere (and
    // are all the same in such a file): the first is enough only when it is inline.
    if (Type != 3 || (Count != 1 && !(Tag == 258 && Count <= 2))) continue;
    if (Tag == 262) Photometric = U16(E + 8);
    if (Tag == 277) Samples = U16(E + 8);
    if (Tag == 258) Bits = U16(E + 8);
  }
  // Photometric 0 and 1 are the two grey scales of TIFF, with white or black as zero. Two samples
  // then mean the grey and one extra.
  return Photometric <= 1 && Samples == 2 && Bits == 16;
}

bool LoadDirect(TBmpFree& Dib, TBitmap* Target, TFreeExtraData& Extra) {
  // Taken before the conversion, so that an opaque 8-bit palette picture is reported as 8 although
  // Target gets 24 bits. Transparency counts as 32.
  Extra.BitsPerPixel = static_cast<uint8_t>(Dib.IsTransparent() ? 32 : Dib.GetBitsPerPixel());
  int BPP = 0;
  if (!Dib.ConvertToRGB_A(BPP)) return false;
  const int W = Dib.GetWidth(), H = Dib.GetHeight();
  if (!SizeAcceptable(W, H) || (BPP != 24 && BPP != 32)) return false;
  Target->SetPixelFormat(BPP == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  Target->SetSizeForOverwrite(W, H);
  const size_t RowBytes = static_cast<size_t>(W) * (BPP / 8);
  for (int r = 0; r < H; ++r) std::memcpy(Target->ScanLine(r), Dib.GetScanLine(H - 1 - r), RowBytes);
  return true;
}

// Fills Image from the library's 16-bit or float rows (grey, RGB, RGBA); false for other
// types. A 16-bit grey file (a scanner's, or a photo's grey conversion, whose alpha the
// library drops in some formats) takes the 16-bit colour road, each value / 65535.
bool FillHdr(TBmpFree& Dib, THdrImage& Image) {
  const int Type = Dib.GetImageType();
  if (Type != fitUInt16 && Type != fitFloat && Type != fitRgb16 && Type != fitRgba16 && Type != fitRgbF &&
      Type != fitRgbaF)
    return false;
  const int W = Dib.GetWidth(), H = Dib.GetHeight();
  // Both limits apply: the pixel count and the length of each side. The check comes before SetSize
  // so that a huge picture allocates nothing here.
  if (!SizeAcceptable(W, H) || W > MaxHdrSide || H > MaxHdrSide) return false;
  Image.SetSize(W, H);
  for (int r = 0; r < H; ++r) {
    const uint8_t* Src = Dib.GetScanLine(H - 1 - r);
    TPixelHdr* P = Image.Pixels()[r].data();
    switch (Type) {
      case fitUInt16: {
        const auto* V = reinterpret_cast<const uint16_t*>(Src);
        for (int x = 0; x < W; ++x) {
          const float G = V[x] / 65535.0f;
          P[x] = {G, G, G, 1.0f};
        }
        break;
      }
      case fitFloat: {
        const auto* V = reinterpret_cast<const float*>(Src);
        for (int x = 0; x < W; ++x) P[x] = {V[x], V[x], V[x], 1.0f};
        break;
      }
      case fitRgb16:
      case fitRgba16: {
        // The library's wide pixels run red, green, blue, so the indexes 2, 1, 0 put blue first. N
        // also steps V over the fourth sample when there is one.
        const int N = Type == fitRgb16 ? 3 : 4;
        const auto* V = reinterpret_cast<const uint16_t*>(Src);
        for (int x = 0; x < W; ++x, V += N)
          P[x] = {V[2] / 65535.0f, V[1] / 65535.0f, V[0] / 65535.0f, N == 4 ? V[3] / 65535.0f : 1.0f};
        break;
      }
      default: {
        const int N = Type == fitRgbF ? 3 : 4;
        const auto* V = reinterpret_cast<const float*>(Src);
        // Float samples are passed on unscaled and may exceed 1; the tone mapping that follows has
        // to bring them into range.
        for (int x = 0; x < W; ++x, V += N) P[x] = {V[2], V[1], V[0], N == 4 ? V[3] : 1.0f};
        break;
      }
    }
  }
  return true;
}

void HdrToBitmap(const THdrImage& Image, bool Alpha, TBitmap* Target) {
  const int W = Image.Width(), H = Image.Height();
  Target->SetPixelFormat(Alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  Target->SetSizeForOverwrite(W, H);
  for (int r = 0; r < H; ++r) {
    const TPixelHdr* P = Image.Pixels()[r].data();
    uint8_t* D = Target->ScanLine(r);
    if (Alpha) {
      for (int x = 0; x < W; ++x, D += 4) {
        D[0] = FloatToByte(P[x].Blue);
        D[1] = FloatToByte(P[x].Green);
        D[2] = FloatToByte(P[x].Red);
        D[3] = FloatToByte(P[x].Alpha);
      }
    } else {
      for (int x = 0; x < W; ++x, D += 3) {
        D[0] = FloatToByte(P[x].Blue);
        D[1] = FloatToByte(P[x].Green);
        D[2] = FloatToByte(P[x].Red);
      }
    }
  }
}

float ToInch(unsigned DotsPerMetre) {
  // Converts to dots per inch rounded to 1/20: 50.8 is 20 x 2.54. For 2835 dots per metre, 28.35 x
  // 50.8 = 1440.18, rounded to 1440, gives 72.0.
  return static_cast<float>(std::nearbyint(DotsPerMetre / 100.0 * 50.8) / 20.0);
}

void FillExtraInfo(TBmpFree& Dib, TFreeExtraData& Extra) {
  const TFreeImageApi& F = FI();
  Extra.ResolutionX = ToInch(F.GetDotsPerMeterX(Dib.Dib()));
  Extra.ResolutionY = ToInch(F.GetDotsPerMeterY(Dib.Dib()));
  Extra.HasAlpha = Dib.IsTransparent();
  const int Type = Dib.GetImageType();
  // 2 marks 16-bit samples, 1 float samples and 0 a standard picture. The nonzero cases are the
  // same types that FillHdr accepts.
  Extra.ToneMapFlag = (Type == fitUInt16 || Type == fitRgb16 || Type == fitRgba16) ? 2
                      : (Type == fitFloat || Type == fitRgbF || Type == fitRgbaF) ? 1
                                                                                 : 0;
  for (int Model : FreeMetadataModels) {
    if (!CanReadMetadata(Extra.ImageFormat, Model)) continue;
    Dib.ReadMetadata(Model, Extra.Metadata);
    if (Model == 1) {
      // The Exif tags were read just above, so they can be searched now. They replace the
      // library's figure only when larger, and an absent tag, which gives 0, changes nothing.
      double X = 0, Y = 0;
      GetExifResolution(Extra.Metadata, X, Y);
      // A resolution beyond any device's is a damaged tag.
      if (X > Extra.ResolutionX && X < MaxResolution) Extra.ResolutionX = static_cast<float>(X);
      if (Y > Extra.ResolutionY && Y < MaxResolution) Extra.ResolutionY = static_cast<float>(Y);
    }
  }
}

}  // namespace

void ToneMapLoadedImage(THdrImage& Image) {
  const TRect All = Image.Bounds();
  // With the preference on, the filmic curve is followed by a stretch of the range over the whole
  // picture. Otherwise only the clipping operator runs.
  if (MainSettings.AutoToneMap) {
    ToneMapHdr(&Image, tmoFilmic, false, 0, All);
    Image.AutoRange(All);
  } else {
    ToneMapHdr(&Image, tmoClip, false, 0, All);
  }
}

bool LoadViaFreeImage(const QString& FileName, TBitmap* Target, TFreeExtraData& Extra) {
  if (!Target || !FreeImageLoaded()) return false;
  // Target is emptied first, so a failed load leaves no earlier picture behind.
  Target->Clear();
  Extra.ToneMapFlag = 0;
  Extra.Metadata.clear();
  TBmpFree Dib;
  if (!Dib.Load(Extra.ImageFormat, FileName, Extra.IOFlag)) return false;
  if (Dib.GetImageType() == fitBitmap) {
    if (!LoadDirect(Dib, Target, Extra)) {
      Target->Clear();
      return false;
    }
    // Grey and alpha: blue is the grey that green and red hold.
    if (Target->PixelFormat() == TPixelFormat::pf32bit && Extra.ImageFormat == fifTiff && IsTiffGreyAlpha16(FileName))
      for (int r = 0; r < Target->Height(); ++r) {
        uint8_t* P = Target->ScanLine(r);
        for (int x = 0; x < Target->Width(); ++x, P += 4) P[0] = P[1];
      }
    FillExtraInfo(Dib, Extra);
    return true;
  }
  THdrImage Image;
  // The field is one byte, but a float RGBA pixel has 128 bits and other types could have more,
  // hence the cap at 255.
  Extra.BitsPerPixel = static_cast<uint8_t>(std::min(Dib.GetBitsPerPixel(), 255));
  if (!FillHdr(Dib, Image) || Image.Empty()) return false;
  FillExtraInfo(Dib, Extra);
  if (Extra.ToneMapFlag != 0) {
    ToneMapLoadedImage(Image);
    // The mapping is done, so the caller gets 0, as for a standard picture.
    Extra.ToneMapFlag = 0;
  }
  // An alpha channel that the picture does not use is dropped, and Target becomes 24 bits instead
  // of 32.
  if (Extra.HasAlpha && !Image.AlphaUsed()) Extra.HasAlpha = false;
  HdrToBitmap(Image, Extra.HasAlpha, Target);
  return true;
}

void TFreeBitmap::InitLoadFormat(const QString& FileName) {
  // Zero stands for no flags chosen, which lets LoadFromFileEx fill in the defaults of the format
  // found.
  FIOFlag = 0;
  // The format by name; the helper that reads the file finds it by content.
  FFormat = FreeImageSaveFormat(FileName);
}

int DefaultFreeImageLoadFlags(int Format, bool ThumbMode) {
  if (Format == fifJpeg) return ThumbMode ? fiJpegFast | fiJpegExifRotate : fiJpegAccurate | fiJpegExifRotate;
  if (Format == fifRaw) return ThumbMode ? fiRawPreview : 0;
  return 0;
}

void TFreeBitmap::InitSaveFormat(const QString& FileName) {
  FIOFlag = 0;
  FFormat = FreeImageSaveFormat(FileName);
  // BMP with this flag is what IsRleFormat recognises, and SaveToFileEx then sets the depth to 8.
  if (IsRleFile(FileName)) FIOFlag = fiBmpSaveRle;
}

// The quality and the option bits share one number. This assignment discards options set earlier.
void TFreeBitmap::SetJpegQuality(int Quality) { FIOFlag = EnsureRange(Quality, 10, 100) + fiJpegOptimize; }
// An addition, not an OR: call it once after each SetJpegQuality, as a second call would change
// the sum to another value.
void TFreeBitmap::SetJpegProgressive() { FIOFlag += fiJpegProgressive; }
void TFreeBitmap::SetTargaRle(bool Rle) { FIOFlag = Rle ? fiTargaSaveRle : 0; }
void TFreeBitmap::SetTiffCompression(int Flag) { FIOFlag = Flag; }

void TFreeBitmap::SetWebpQuality(int Quality) {
  if (Quality < 0)
    FIOFlag = fiWebpLossless;
  else
    FIOFlag = EnsureRange(Quality, 10, 100);
}

void TFreeBitmap::LoadFromFileEx(const QString& FileName, TFreeExtraData& Extra) {
  FBadFif = false;
  TImageHelper* Helper = InstalledImageHelper();
  if (!QFileInfo(FileName).isFile() || !FreeImageLoaded() || !Helper) throw EReadError(ReadFailure);
  // The file is read in the helper process, which finds the format by content.
  if (!Helper->Decode(FileName, -1, FIOFlag, ThumbMode, this, Extra)) throw EReadError(ReadFailure);
  FFormat = Extra.ImageFormat;
  // The format is known only after decoding, so the defaults are recorded here for IOFlag() and
  // Extra. InitLoadFormat clears them again before another file.
  if (FIOFlag == 0) FIOFlag = DefaultFreeImageLoadFlags(FFormat, ThumbMode);
  Extra.IOFlag = FIOFlag;
  FBitsPerPixel = Extra.BitsPerPixel;
  // Set when the format suggested by the name and the one found in the content belong to different
  // families.
  FBadFif = !SameFreeImageFamily(FreeImageSaveFormat(FileName), FFormat);
}

void TFreeBitmap::SaveToFileEx(const QString& FileName, TFreeExtraData& Extra) {
  // FFormat is -1 until an Init call finds a format for the name; nothing is written without one.
  if (FFormat == -1) throw EWriteError(WriteFailure);
  Extra.ImageFormat = FFormat;
  Extra.IOFlag = FIOFlag;
  if (IsRleFormat()) Extra.BitsPerPixel = 8;
  if (!SaveViaFreeImage(FileName, this, Extra)) throw EWriteError(WriteFailure);
}
