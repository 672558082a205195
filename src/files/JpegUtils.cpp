/*
 * Reads a JPEG's size and resolution from its header bytes, and loads and saves the program's JPEG
 * graphic on top of the platform's decoder. Loading reads the file into memory, picks a decoding
 * scale, decodes, then records the full size and the dots per inch. The scale has to be set before
 * the decoding, so a plain thumbnail load first walks the segments for the frame size. Saving
 * turns Dpi into the JFIF density fields before encoding, while WriteJpegDpi patches the same
 * fields in a finished file.
 */
#include "files/JpegUtils.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "platform/Arith.h"
#include "platform/FileIO.h"

namespace {

// The first 18 bytes of a file whose JFIF segment follows the start marker, or empty.
QByteArray JfifHeader(QFile& F) {
  const QByteArray H = F.read(18);
  if (H.size() < 18) return {};
  const auto* P = reinterpret_cast<const uint8_t*>(H.constData());
  // Start marker (2 bytes), segment marker (2), length (2), identifier (5), version (2), unit (1)
  // and two densities (2 each) make the 18 bytes. The unit is therefore at offset 13 and the
  // densities at 14 and 16, high byte first.
  if (P[0] != 0xFF || P[1] != 0xD8 || P[2] != 0xFF || P[3] != 0xE0) return {};
  // The segment must hold the identifier and the density fields.
  if (((P[4] << 8) | P[5]) < 16 || std::memcmp(P + 6, "JFIF\0", 5) != 0) return {};
  return H;
}

// The JFIF density field for a resolution in dots per inch (1 .. 65535).
int JfifDensity(double Dpi) { return static_cast<int>(std::clamp<int64_t>(Round64(std::min(Dpi, 1e6)), 1, 65535)); }

}  // namespace

void JpegSofSize(const uint8_t* Data, size_t Size, int& Width, int& Height) {
  Width = Height = 0;
  if (Size < 2 || Data[0] != 0xFF || Data[1] != 0xD8) return;
  size_t Pos = 2;
  while (Pos + 2 <= Size) {
    if (Data[Pos] != 0xFF) return;  // not a marker: damaged
    const uint8_t Marker = Data[Pos + 1];
    Pos += 2;
    if (Marker == 0xFF) {  // fill byte
      // Steps back so that this second FF is read again as the possible prefix of a marker: FF FF
      // C0 is taken as FF, then FF C0.
      --Pos;
      continue;
    }
    if (Marker == 0xC0) {
      if (Pos + 7 > Size) return;
      Height = (Data[Pos + 3] << 8) | Data[Pos + 4];
      Width = (Data[Pos + 5] << 8) | Data[Pos + 6];
      return;
    }
    if (Marker == 0xDA || Marker == 0xD9) return;  // the scan or the end: no baseline frame
    if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) continue;  // markers without length
    if (Pos + 2 > Size) return;
    const size_t Length = (Data[Pos] << 8) | Data[Pos + 1];
    // The length counts its own two bytes, so adding it to Pos lands on the next marker; a value
    // below 2 would leave the walk inside the length field.
    if (Length < 2) return;
    Pos += Length;
  }
}

void JpegSofSize(const QString& FileName, int& Width, int& Height) {
  Width = Height = 0;
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return;
  // The headers come first; the scan for the frame stops at the first scan.
  const QByteArray Head = F.read(1 << 20);
  // A frame header beyond the first 1048576 bytes is not found, and the size stays 0 x 0.
  JpegSofSize(reinterpret_cast<const uint8_t*>(Head.constData()), static_cast<size_t>(Head.size()), Width, Height);
}

TJPEGScale JpegThumbScale(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return TJPEGScale::jsFullSize;
  // The longer side never falls below JpegThumbSize through the reduction: 1200 gives 8 and an
  // eighth (150), 1199 gives 7 and a quarter (about 300), 449 gives 2 and a half (about 225).
  const int M = std::max(Width, Height) / JpegThumbSize;
  if (M <= 1) return TJPEGScale::jsFullSize;
  if (M <= 3) return TJPEGScale::jsHalf;
  if (M <= 7) return TJPEGScale::jsQuarter;
  return TJPEGScale::jsEighth;
}

void TMyJpegImage::LoadFromFile(const QString& FileName) {
  const QByteArray Data = ReadPictureFile(FileName, JpegFileSizeLimit);
  const auto* P = reinterpret_cast<const uint8_t*>(Data.constData());
  int W = 0, H = 0;
  FitSide = 0;
  if (ThumbMode && ThumbSize > 0) {
    Scale = TJPEGScale::jsFullSize;
    FitSide = ThumbSize;
    Performance = TJPEGPerformance::jpBestSpeed;
  } else if (ThumbMode) {
    JpegSofSize(P, static_cast<size_t>(Data.size()), W, H);
    Scale = JpegThumbScale(W, H);
  } else {
    Scale = TJPEGScale::jsFullSize;
  }
  LoadFromMemory(P, static_cast<size_t>(Data.size()));
  // With FitSide the full size is asked of the decoder after loading. Otherwise W and H hold the
  // header's size, or 0 when there was none; JpegThumbScale then chose full size, so the decoded
  // size below is the full one.
  if (FitSide > 0) {
    W = ImageWidth();
    H = ImageHeight();
  }
  if (W > 0 && H > 0) {
    FFullWidth = W;
    FFullHeight = H;
  } else {
    FFullWidth = TJPEGImage::Width();
    FFullHeight = TJPEGImage::Height();
  }
  Dpi = ReadJpegDpi(FileName);
}

void TMyJpegImage::SaveToFileEx(const QString& FileName) {
  if (Dpi > 0) {
    DensityUnit = 1;
    XDensity = YDensity = JfifDensity(Dpi);
  } else {
    // Unit 0 means no absolute resolution: the 1 : 1 densities state only square pixels.
    DensityUnit = 0;
    XDensity = YDensity = 1;
  }
  SaveToFile(FileName);
}

double ReadJpegDpi(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return 0;
  const QByteArray H = JfifHeader(F);
  if (H.isEmpty()) return 0;
  const auto* P = reinterpret_cast<const uint8_t*>(H.constData());
  const int Units = P[13];
  const int Density = (P[14] << 8) | P[15];
  if (Units == 1) return Density;
  // Unit 2 is dots per centimetre: 118 gives 299.72 dots per inch.
  if (Units == 2) return Density * 2.54;
  return 0;
}

bool WriteJpegDpi(const QString& FileName, double Dpi) {
  // Written as a negation so that NaN is refused too.
  if (!(Dpi > 0)) return false;
  QFile F(FileName);
  if (!F.exists() || !F.open(QIODevice::ReadWrite)) return false;
  if (JfifHeader(F).isEmpty()) return false;
  const int V = JfifDensity(Dpi);
  const char Bytes[5] = {1, static_cast<char>(V >> 8), static_cast<char>(V & 255), static_cast<char>(V >> 8),
                         static_cast<char>(V & 255)};
  // Overwrites the unit and both densities in place, so the file keeps its length and picture
  // data. For 300 the bytes are 1, 1, 44, 1, 44, as 300 = 1 * 256 + 44.
  return F.seek(13) && F.write(Bytes, 5) == 5 && F.flush();
}
