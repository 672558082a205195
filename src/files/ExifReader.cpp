/*
 * Gathers the comment, Exif and IPTC tags of a JPEG into one list, and turns a bitmap the way its
 * orientation tag asks. ReadJpegMetadata walks the segments up to the picture data and passes each
 * payload to ParseExifBlock or ParseIptcResources; ReadDirectory does the work for one Exif
 * directory. Offsets and lengths from the file are checked against the block before use, and a
 * byte budget limits how much is copied. Exif values are stored low byte first whatever the file's
 * order, which the orientation functions rely on.
 */
#include "files/ExifReader.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/FreeMetadata.h"
#include "platform/BmpCodec.h"
#include "platform/Graphics.h"

namespace {

constexpr size_t TiffStart = 6;  // the TIFF header follows "Exif" and two zero bytes
// In the main directory this entry holds the offset of the GPS directory instead of a value to
// show.
constexpr uint16_t tagGpsPointer = 34853;
constexpr uint16_t tagInteropPointer = 40965;
// Directories one block may hold and entries one directory may hold.
constexpr int MaxEntries = 1024;

// The model is part of the key because ids repeat between directories: id 1 is GPSLatitudeRef in
// model 3 but InteroperabilityIndex in model 5.
struct TTagName {
  int Model;
  uint16_t Id;
  const char* Name;
};

// The names the properties box shows for the common tags; others are named by number.
constexpr TTagName TagNames[] = {
    {1, 270, "ImageDescription"}, {1, 271, "Make"}, {1, 272, "Model"}, {1, 274, "Orientation"},
    {1, 282, "XResolution"}, {1, 283, "YResolution"}, {1, 296, "ResolutionUnit"}, {1, 305, "Software"},
    {1, 306, "DateTime"}, {1, 315, "Artist"}, {1, 531, "YCbCrPositioning"}, {1, 33432, "Copyright"},
    {2, 33434, "ExposureTime"}, {2, 33437, "FNumber"}, {2, 34850, "ExposureProgram"},
    {2, 34855, "ISOSpeedRatings"}, {2, 36864, "ExifVersion"}, {2, 36867, "DateTimeOriginal"},
    {2, 36868, "DateTimeDigitized"}, {2, 37121, "ComponentsConfiguration"}, {2, 37377, "ShutterSpeedValue"},
    {2, 37378, "ApertureValue"}, {2, 37379, "BrightnessValue"}, {2, 37380, "ExposureBiasValue"},
    {2, 37381, "MaxApertureValue"}, {2, 37383, "MeteringMode"}, {2, 37384, "LightSource"}, {2, 37385, "Flash"},
    {2, 37386, "FocalLength"}, {2, 37510, "UserComment"}, {2, 40960, "FlashpixVersion"}, {2, 40961, "ColorSpace"},
    {2, 40962, "PixelXDimension"}, {2, 40963, "PixelYDimension"}, {2, 41495, "SensingMethod"},
    {2, 41729, "SceneType"}, {2, 41985, "CustomRendered"}, {2, 41986, "ExposureMode"}, {2, 41987, "WhiteBalance"},
    {2, 41988, "DigitalZoomRatio"}, {2, 41989, "FocalLengthIn35mmFilm"}, {2, 41990, "SceneCaptureType"},
    {2, 42036, "LensModel"}, {3, 0, "GPSVersionID"}, {3, 1, "GPSLatitudeRef"}, {3, 2, "GPSLatitude"},
    {3, 3, "GPSLongitudeRef"}, {3, 4, "GPSLongitude"}, {3, 5, "GPSAltitudeRef"}, {3, 6, "GPSAltitude"},
    {3, 7, "GPSTimeStamp"}, {3, 29, "GPSDateStamp"}, {5, 1, "InteroperabilityIndex"},
    {5, 2, "InteroperabilityVersion"},
};

QByteArray NameOf(int Model, uint16_t Id) {
  for (const TTagName& N : TagNames)
    if (N.Model == Model && N.Id == Id) return QByteArray(N.Name);
  // Four upper-case hex digits, padded with zeros: id 11 becomes Tag0x000B.
  return QByteArray("Tag0x") + QByteArray::number(Id, 16).toUpper().rightJustified(4, '0');
}

struct TBlock {
  const uint8_t* P;
  size_t Size;
  bool Big;
  // Written as a subtraction so that a huge N cannot wrap the sum round and seem to fit.
  bool Fits(size_t At, size_t N) const { return At <= Size && N <= Size - At; }
  uint32_t Get(size_t At, int N) const {  // callers check Fits first
    uint32_t V = 0;
    // The bytes 01 02 give 0x0102 in a big-endian block and 0x0201 in a little-endian one.
    for (int i = 0; i < N; ++i) V |= static_cast<uint32_t>(P[At + i]) << (8 * (Big ? N - 1 - i : i));
    return V;
  }
};

// The size of one element to swap in a value of a type (rationals swap each half).
int ElementSize(int Format) {
  // Types 5 and 10, the rationals, take 8 bytes but are two 4-byte numbers, so they answer 4.
  // Types not listed are treated as single bytes and never swapped.
  switch (Format) {
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: case 5: case 10: return 4;
    case 12: case 16: case 17: case 18: return 8;
    default: return 1;
  }
}

// Reads one directory at Offset (from the TIFF header) into model Model; Pointers get
// the offsets of the sub-directories it names.
void ReadDirectory(const TBlock& B, size_t Offset, int Model, TMetadata& M, int64_t& Budget, size_t* ExifAt,
                   size_t* GpsAt, size_t* InteropAt) {
  const size_t Dir = TiffStart + Offset;
  // Offset 0 means that no pointer to this directory was found, which lets ParseExifBlock call for
  // all four without testing.
  if (Offset == 0 || !B.Fits(Dir, 2)) return;
  const size_t Count = std::min<size_t>(B.Get(Dir, 2), MaxEntries);
  for (size_t k = 0; k < Count; ++k) {
    // Entries of 12 bytes follow the two-byte count: id, type, count, then value or offset. For a
    // directory at offset 8, Dir is 14 and the entries start at 16, 28 and so on.
    const size_t E = Dir + 2 + 12 * k;
    // A directory cut short keeps the entries already read.
    if (!B.Fits(E, 12)) return;
    const uint16_t Id = static_cast<uint16_t>(B.Get(E, 2));
    const int Format = static_cast<int>(B.Get(E + 2, 2));
    const uint32_t N = B.Get(E + 4, 4);
    const int Size = TagTypeSize(Format);
    // Pointers are handed back to the caller instead of being followed here. Without recursion,
    // directories that point at each other cannot make an endless loop.
    if (Model == mdExifMain && Id == tagExifPointer && ExifAt) {
      *ExifAt = B.Get(E + 8, 4);
      continue;
    }
    if (Model == mdExifMain && Id == tagGpsPointer && GpsAt) {
      *GpsAt = B.Get(E + 8, 4);
      continue;
    }
    if (Model == mdExifExif && Id == tagInteropPointer && InteropAt) {
      *InteropAt = B.Get(E + 8, 4);
      continue;
    }
    if (Id == 37500) continue;  // maker notes: a maker's own layout
    // The product is taken in 64 bits, as a large count times 8 would overflow 32. A value too big
    // for what is left of the budget is skipped, yet smaller ones after it may still be taken.
    if (Size == 0 || N == 0 || static_cast<uint64_t>(N) * Size > static_cast<uint64_t>(Budget)) continue;
    const size_t Bytes = static_cast<size_t>(N) * Size;
    // Up to 4 bytes sit in the entry itself, longer values at an offset from the TIFF header: two
    // shorts are inline, three (6 bytes) are elsewhere.
    const size_t At = Bytes <= 4 ? E + 8 : TiffStart + B.Get(E + 8, 4);
    if (!B.Fits(At, Bytes)) continue;
    TFreeTag T;
    T.Model = Model;
    T.Key = NameOf(Model, Id);
    T.Id = Id;
    T.Format = Format;
    T.Count = N;
    T.Data.assign(B.P + At, B.P + At + Bytes);
    const int Elem = ElementSize(Format);
    // Brings big-endian values to low byte first, element by element; a rational is reversed as
    // two halves so that numerator and denominator keep their places.
    if (B.Big && Elem > 1)
      for (size_t i = 0; i + Elem <= Bytes; i += Elem) std::reverse(T.Data.begin() + i, T.Data.begin() + i + Elem);
    // Charged before the check below, so values that are then dropped use up the budget too.
    Budget -= static_cast<int64_t>(Bytes);
    // A value the library could not format (a zero denominator, a half at the signed
    // limit) is left out here, so no later reader of the list meets it.
    if (!TagFitsData(T)) continue;
    M.push_back(std::move(T));
  }
}

// The IPTC datasets of record 2 the properties box names; others by number.
constexpr struct {
  uint8_t Dataset;
  const char* Name;
} IptcNames[] = {{5, "ObjectName"}, {25, "Keywords"}, {55, "DateCreated"}, {80, "By-line"}, {90, "City"},
                 {101, "Country-PrimaryLocationName"}, {105, "Headline"}, {110, "Credit"}, {115, "Source"},
                 {116, "CopyrightNotice"}, {120, "Caption-Abstract"}, {122, "Writer-Editor"}};

// The IPTC datasets (model 6, text values) of a Photoshop resource block (APP13).
void ParseIptcResources(const uint8_t* P, size_t Size, TMetadata& M, int64_t& Budget) {
  constexpr size_t Start = 14;  // "Photoshop 3.0" and its zero byte
  if (Size < Start || std::memcmp(P, "Photoshop 3.0\0", Start) != 0) return;
  size_t At = Start;
  // 12 bytes is the smallest resource: signature 4, id 2, empty name 2, length 4.
  while (At + 12 <= Size && std::memcmp(P + At, "8BIM", 4) == 0) {
    const uint16_t Id = static_cast<uint16_t>((P[At + 4] << 8) | P[At + 5]);
    const size_t NameLength = P[At + 6];
    // The name's length byte and text together are rounded up to even: an empty name takes 2
    // bytes, one of 3 letters 4, one of 4 letters 6.
    size_t Data = At + 6 + ((NameLength + 2) & ~size_t{1});  // the Pascal name, padded to even
    if (Data + 4 > Size) return;
    const size_t Length = (size_t{P[Data]} << 24) | (size_t{P[Data + 1]} << 16) | (size_t{P[Data + 2]} << 8) | P[Data + 3];
    Data += 4;
    if (Length > Size - Data) return;
    if (Id == 0x0404) {  // the IPTC-NAA record
      size_t D = Data;
      const size_t End = Data + Length;
      // Each dataset starts with 5 bytes: the 0x1C mark, record, dataset number and a two-byte
      // length. Anything else ends the record, and the walk goes on with the next resource.
      while (D + 5 <= End && P[D] == 0x1C) {
        const uint8_t Record = P[D + 1], Dataset = P[D + 2];
        const size_t N = (size_t{P[D + 3]} << 8) | P[D + 4];
        D += 5;
        if (N & 0x8000) return;  // extended lengths are not used by photos' texts
        if (N > End - D) return;
        if (Record == 2 && Dataset != 0 && static_cast<int64_t>(N) < Budget) {
          TFreeTag T;
          T.Model = mdIptc;
          // Record in the high byte, dataset in the low one: the caption, dataset 120 of record 2,
          // gets id 0x0278.
          T.Id = static_cast<uint16_t>((Record << 8) | Dataset);
          T.Key = "Tag0x" + QByteArray::number(T.Id, 16).toUpper().rightJustified(4, '0');
          for (const auto& Name : IptcNames)
            if (Name.Dataset == Dataset) T.Key = Name.Name;
          T.Format = mtAscii;
          T.Data.assign(P + D, P + D + N);
          // IPTC texts carry no terminator, so one is added here and included in Count.
          T.Data.push_back(0);
          T.Count = static_cast<uint32_t>(T.Data.size());
          Budget -= static_cast<int64_t>(N);
          M.push_back(std::move(T));
        }
        D += N;
      }
    }
    // Resource data is padded to an even length, so an odd Length moves one byte further.
    At = Data + Length + (Length & 1);
  }
}

}  // namespace

// The least size is 14: the 6-byte prefix and the 8-byte TIFF header. Any mismatch in prefix, byte
// order mark or the number 42 leaves M unchanged.
void ParseExifBlock(const uint8_t* Block, size_t Size, TMetadata& M) {
  if (!Block || Size < TiffStart + 8 || std::memcmp(Block, "Exif\0\0", 6) != 0) return;
  const bool Big = Block[6] == 'M' && Block[7] == 'M';
  if (!Big && !(Block[6] == 'I' && Block[7] == 'I')) return;
  const TBlock B{Block, Size, Big};
  if (B.Get(8, 2) != 42) return;
  int64_t Budget = MaxDecodedTextBytes;
  size_t ExifAt = 0, GpsAt = 0, InteropAt = 0;
  // The order is fixed by the pointers: the main directory yields ExifAt and GpsAt, and the Exif
  // directory yields InteropAt. All four draw on the same Budget.
  ReadDirectory(B, B.Get(10, 4), mdExifMain, M, Budget, &ExifAt, &GpsAt, nullptr);
  ReadDirectory(B, ExifAt, mdExifExif, M, Budget, nullptr, nullptr, &InteropAt);
  ReadDirectory(B, GpsAt, mdExifGps, M, Budget, nullptr, nullptr, nullptr);
  ReadDirectory(B, InteropAt, mdInterop, M, Budget, nullptr, nullptr, nullptr);
}

// Appends to M without clearing it. Each kind is collected in its own list first, because the
// segments may stand in any order in the file while the result has a fixed one.
void ReadJpegMetadata(const uint8_t* Data, size_t Size, TMetadata& M) {
  if (!Data || Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8) return;
  TMetadata Comments, Exif, Iptc, Raw;
  int64_t IptcBudget = MaxDecodedTextBytes;
  size_t Pos = 2;
  while (Pos + 4 <= Size) {
    if (Data[Pos] != 0xFF) break;
    const uint8_t Marker = Data[Pos + 1];
    // Extra 0xFF bytes may fill the space before a marker, so the walk moves on one byte and looks
    // again.
    if (Marker == 0xFF) {
      ++Pos;
      continue;
    }
    // These markers stand alone with no length field; reading one would take the next marker's
    // bytes for a size.
    if (Marker == 0xD8 || (Marker >= 0xD0 && Marker <= 0xD7) || Marker == 0x01) {
      Pos += 2;
      continue;
    }
    if (Marker == 0xDA || Marker == 0xD9) break;  // the picture data begins: no more tags
    const size_t Length = (static_cast<size_t>(Data[Pos + 2]) << 8) | Data[Pos + 3];
    // The length counts its own two bytes, so less than 2 is invalid. On a bad length the walk
    // stops, and what was found so far is still delivered.
    if (Length < 2 || Length > Size - Pos - 2) break;
    const uint8_t* Payload = Data + Pos + 4;
    const size_t PayloadSize = Length - 2;
    if (Marker == 0xFE && Comments.empty() && PayloadSize > 0) {
      TFreeTag T;
      T.Model = mdComments;
      T.Key = "Comment";
      T.Format = mtAscii;
      // The text is cut at its first zero byte and ended with exactly one. Later comment segments
      // are ignored once this one is stored.
      const size_t N = static_cast<size_t>(std::find(Payload, Payload + PayloadSize, 0) - Payload);
      T.Data.assign(Payload, Payload + N);
      T.Data.push_back(0);
      T.Count = static_cast<uint32_t>(T.Data.size());
      Comments.push_back(std::move(T));
    } else if (Marker == 0xED && Iptc.empty()) {
      // Later APP13 segments are tried as long as none has given a dataset; afterwards they are
      // skipped.
      ParseIptcResources(Payload, PayloadSize, Iptc, IptcBudget);
    } else if (Marker == 0xE1 && Raw.empty() && PayloadSize >= 14 && std::memcmp(Payload, "Exif\0\0", 6) == 0) {
      // Only the first Exif segment is used. Its bytes are also kept whole, prefix and original
      // byte order included, even if no tag could be read from them.
      ParseExifBlock(Payload, PayloadSize, Exif);
      TFreeTag T;
      T.Model = mdExifRaw;
      T.Key = "ExifRaw";
      T.Format = mtByte;
      T.Data.assign(Payload, Payload + PayloadSize);
      T.Count = static_cast<uint32_t>(PayloadSize);
      Raw.push_back(std::move(T));
    }
    // Length leaves out the two marker bytes: a segment at 2 with length 16 is followed by one at
    // 20.
    Pos += 2 + Length;
  }
  // Models in the library's order: comments, the Exif groups, the raw block.
  M.insert(M.end(), Comments.begin(), Comments.end());
  for (int Model : {mdExifMain, mdExifExif, mdExifGps, mdInterop})
    for (const TFreeTag& T : Exif)
      if (T.Model == Model) M.push_back(T);
  M.insert(M.end(), Iptc.begin(), Iptc.end());
  M.insert(M.end(), Raw.begin(), Raw.end());
}

void ReadJpegMetadata(const QString& FileName, TMetadata& M) {
  QFile F(FileName);
  // A file that cannot be opened leaves M as it was, with no message.
  if (!F.open(QIODevice::ReadOnly)) return;
  // The tags stand before the picture data; 64 segments of the largest size suffice.
  const QByteArray Head = F.read(int64_t{64} * 65538);
  ReadJpegMetadata(reinterpret_cast<const uint8_t*>(Head.constData()), static_cast<size_t>(Head.size()), M);
}

// Falls back to 1, the upright position, when the tag is missing, not a short, or outside 1 to 8,
// so callers can use the result unchecked.
int ExifOrientation(const TMetadata& M) {
  const int i = FindTag(M, mdExifMain, tagOrientation);
  if (i < 0 || M[i].Format != mtShort || M[i].Data.size() < 2) return 1;
  const int V = M[i].Data[0] | (M[i].Data[1] << 8);
  return V >= 1 && V <= 8 ? V : 1;
}

void ClearExifOrientation(TMetadata& M) {
  const int i = FindTag(M, mdExifMain, tagOrientation);
  if (i >= 0 && M[i].Format == mtShort && M[i].Data.size() >= 2) {
    // Writes the short value 1 in place, low byte first, so the entry stays in the list with its
    // type and count.
    M[i].Data[0] = 1;
    M[i].Data[1] = 0;
  }
}

// Works on 24 and 32-bit bitmaps only; others return unchanged, as do orientation 1 and values out
// of range. The pixels are built in a second bitmap, since turning in place would overwrite some
// that are still to be read.
void ApplyExifOrientation(TBitmap& Bitmap, int Orientation) {
  if (Orientation < 2 || Orientation > 8 || Bitmap.Empty()) return;
  const int Bpp = Bitmap.PixelFormat() == TPixelFormat::pf32bit ? 4 : Bitmap.PixelFormat() == TPixelFormat::pf24bit ? 3 : 0;
  if (Bpp == 0) return;
  const int W = Bitmap.Width(), H = Bitmap.Height();
  // Orientations 5 to 8 exchange rows and columns, so width and height change places.
  const bool Swap = Orientation >= 5;
  TBitmap Out;
  Out.SetPixelFormat(Bitmap.PixelFormat());
  Out.SetSizeForOverwrite(Swap ? H : W, Swap ? W : H);
  std::vector<const uint8_t*> Rows(static_cast<size_t>(H));
  for (int y = 0; y < H; ++y) Rows[y] = Bitmap.ScanLine(y);
  const int OW = Out.Width(), OH = Out.Height();
  for (int dy = 0; dy < OH; ++dy) {
    uint8_t* D = Out.ScanLine(dy);
    for (int dx = 0; dx < OW; ++dx, D += Bpp) {
      // Works back from each target pixel to its source. With W 4, H 3 and orientation 6 the
      // result is 3 x 4: target (0,0) takes source (0,2), the bottom left corner, and target (2,0)
      // takes (0,0), which is a quarter turn clockwise.
      int sx = dx, sy = dy;
      switch (Orientation) {
        case 2: sx = W - 1 - dx; break;
        case 3: sx = W - 1 - dx; sy = H - 1 - dy; break;
        case 4: sy = H - 1 - dy; break;
        case 5: sx = dy; sy = dx; break;
        case 6: sx = dy; sy = H - 1 - dx; break;
        case 7: sx = W - 1 - dy; sy = H - 1 - dx; break;
        default: sx = W - 1 - dy; sy = dx; break;  // 8
      }
      std::memcpy(D, Rows[sy] + static_cast<size_t>(sx) * Bpp, static_cast<size_t>(Bpp));
    }
  }
  Out.XPelsPerMeter = Bitmap.XPelsPerMeter;
  Out.YPelsPerMeter = Bitmap.YPelsPerMeter;
  Bitmap.Exchange(Out);
}
