/*
 * Builds, searches and edits image metadata kept as a flat list of tags, and turns the Exif part
 * into a raw byte block. Numbers in tags built here are stored as little-endian bytes; TBlockIO
 * converts them to the block's own byte order on writing. The adding functions all end in Append,
 * and lookups go through ModelRange, which needs the tags of one model to stand next to each
 * other. The list and the raw block take their time from ExifClock and their resolutions from
 * FloatToRational, so the two agree in form. Tags reach the FreeImage library through LibraryTag,
 * after TagFitsData has accepted them.
 */
#include "files/FreeMetadata.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/FreeImageLib.h"
#include "platform/Arith.h"

QString ExifSoftware = QStringLiteral("Glimmerwork 11");
// Can be replaced to control the time written into tags; ResetExifClock puts the system clock
// back.
std::function<QDateTime()> ExifClock;

void ResetExifClock() {
  ExifClock = [] { return QDateTime::currentDateTime(); };
}

namespace {

// Fills ExifClock during start-up, since calling an empty std::function throws. It has to stay
// below ExifClock, which must be constructed first.
struct TClockInit {
  TClockInit() { ResetExifClock(); }
} ClockInit;

// Value 300 in 2 bytes is stored as 2C 01. D must already have room for At + Bytes.
void PutLE(TFreeTagData& D, size_t At, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) D[At + i] = static_cast<uint8_t>(V >> (8 * i));
}

uint32_t GetLE(const TFreeTagData& D, size_t At, int Bytes) {
  uint32_t V = 0;
  // Bytes past the end of D count as zero, so a 2-byte value can be read with Bytes 4.
  for (int i = 0; i < Bytes && At + i < D.size(); ++i) V |= static_cast<uint32_t>(D[At + i]) << (8 * i);
  return V;
}

TFreeTagData AsciiData(const QByteArray& Text) {
  TFreeTagData D(Text.begin(), Text.end());
  // The closing zero belongs to the value and is counted: "Make" takes 5 bytes.
  D.push_back(0);
  return D;
}

// Adds at the end without looking for duplicates and returns the new index. A null Key is looked
// up by Id, while an empty one stays empty. Count is in values of the format, not in bytes.
int Append(TMetadata& M, int Model, const char* Key, uint16_t Id, int Format, uint32_t Count, TFreeTagData Data) {
  TFreeTag T;
  T.Model = Model;
  T.Key = Key ? QByteArray(Key) : ExifTagName(Model, Id);
  T.Id = Id;
  T.Format = Format;
  T.Count = Count;
  T.Data = std::move(Data);
  M.push_back(std::move(T));
  return static_cast<int>(M.size()) - 1;
}

double RationalAt(const TFreeTagData& D, size_t At) {
  const uint32_t N = GetLE(D, At, 4);
  const uint32_t Den = GetLE(D, At + 4, 4);
  // A zero denominator reads as 0 instead of dividing.
  return Den == 0 ? 0.0 : static_cast<double>(N) / Den;
}

// 72.5 gives 7250/100, stored as 52 1C 00 00 64 00 00 00.
TFreeTagData RationalData(double Value) {
  uint32_t N = 0, Den = 1;
  FloatToRational(Value, N, Den);
  TFreeTagData D(8);
  PutLE(D, 0, N, 4);
  PutLE(D, 4, Den, 4);
  return D;
}

// Writer of numbers in the block's byte order, bounded by the block.
struct TBlockIO {
  // Refers to the caller's buffer, which must outlive this object and be sized beforehand: nothing
  // here makes it grow.
  TFreeTagData& B;
  bool Big;
  // Compares with the space left instead of adding At and Bytes, so a huge offset cannot wrap
  // round and pass.
  bool Fits(size_t At, size_t Bytes) const { return At <= B.size() && Bytes <= B.size() - At; }
  // The bytes 00 2A read as 42 when Big and as 10752 otherwise. Neither Get nor Put checks bounds;
  // callers ask Fits or size the block first.
  uint32_t Get(size_t At, int Bytes) const {
    uint32_t V = 0;
    for (int i = 0; i < Bytes; ++i) {
      const uint32_t Byte = B[At + i];
      V |= Big ? Byte << (8 * (Bytes - 1 - i)) : Byte << (8 * i);
    }
    return V;
  }
  void Put(size_t At, uint32_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i)
      B[At + i] = static_cast<uint8_t>(Big ? V >> (8 * (Bytes - 1 - i)) : V >> (8 * i));
  }
};

// Length of the "Exif" prefix with its two zeros. Offsets stored in the block leave it out, so it
// is added on reading and subtracted on writing.
constexpr size_t TiffStart = 6;

// Size a tag's value takes in a directory entry or its data area.
size_t ValueSize(const TFreeTag& T) { return T.Data.size(); }

// Writes one directory (entries, next offset 0, data area) at block offset At; offsets
// count from the TIFF header.
size_t WriteDirectory(TBlockIO& IO, size_t At, const TMetadata& L) {
  IO.Put(At, static_cast<uint32_t>(L.size()), 2);
  size_t Entry = At + 2;
  // The data area follows the 2-byte count, 12 bytes for each entry and the 4-byte next offset:
  // with At 14 and 7 entries, Entry starts at 16 and Data at 104.
  size_t Data = Entry + 12 * L.size() + 4;
  for (const TFreeTag& T : L) {
    IO.Put(Entry, T.Id, 2);
    IO.Put(Entry + 2, static_cast<uint32_t>(T.Format), 2);
    IO.Put(Entry + 4, T.Count, 4);
    uint8_t* Value = &IO.B[Entry + 8];
    const size_t Size = ValueSize(T);
    // Shorts, longs and rationals are turned from the tag's little-endian form to the block's
    // order, one value per tag, which matches the Count of 1 given by the adding functions. Other
    // formats are copied byte for byte.
    auto PutValue = [&](size_t Dest) {
      switch (T.Format) {
        case mtShort: IO.Put(Dest, GetLE(T.Data, 0, 2), 2); break;
        case mtLong: IO.Put(Dest, GetLE(T.Data, 0, 4), 4); break;
        case mtRational:
          IO.Put(Dest, GetLE(T.Data, 0, 4), 4);
          IO.Put(Dest + 4, GetLE(T.Data, 4, 4), 4);
          break;
        default: std::memcpy(&IO.B[Dest], T.Data.data(), Size); break;
      }
    };
    // Up to 4 bytes sit in the entry itself, at its start, with the rest zero: a short 1 in
    // big-endian order is 00 01 00 00.
    if (Size <= 4) {
      std::memset(Value, 0, 4);
      PutValue(Entry + 8);
    } else {
      // With Data at 104, the offset stored is 98.
      IO.Put(Entry + 8, static_cast<uint32_t>(Data - TiffStart), 4);
      PutValue(Data);
      Data += Size;
    }
    Entry += 12;
  }
  // After the loop Entry stands just past the last entry, on the 4 bytes kept free for the next
  // offset.
  IO.Put(Entry, 0, 4);
  // The first position after the data area, where a following directory can start.
  return Data;
}

// Must use the same 4-byte limit as WriteDirectory, because MakeExifRawBlock sizes its buffer with
// this sum before anything is written.
size_t DataAreaSize(const TMetadata& L) {
  size_t D = 0;
  for (const TFreeTag& T : L)
    if (ValueSize(T) > 4) D += ValueSize(T);
  return D;
}

}  // namespace

QByteArray ExifTagName(int Model, uint16_t Id) {
  if (Model == mdExifMain) {
    switch (Id) {
      case tagMake: return "Make";
      case tagModel: return "Model";
      case tagOrientation: return "Orientation";
      case tagXResolution: return "XResolution";
      case tagYResolution: return "YResolution";
      case tagResolutionUnit: return "ResolutionUnit";
      case tagSoftware: return "Software";
      case tagDateTime: return "DateTime";
      default: return QByteArray();
    }
  }
  if (Model == mdExifExif) {
    switch (Id) {
      case tagExifVersion: return "ExifVersion";
      case tagPixelXDimension: return "PixelXDimension";
      case tagPixelYDimension: return "PixelYDimension";
      default: return QByteArray();
    }
  }
  return QByteArray();
}

// 19 characters and the closing zero make 20 bytes, the length PatchExifRaw expects for the date
// in a block.
TFreeTagData ExifDateTimeNow() {
  return AsciiData(ExifClock().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1());
}

bool HasExif(const TMetadata& M) {
  for (const TFreeTag& T : M)
    if (T.Model >= mdExifMain && T.Model <= mdInterop) return true;
  return false;
}

bool HasIptc(const TMetadata& M) { return HasModel(M, mdIptc); }

// First and Last are inclusive. On false First is negative and Last is -1, so callers must test
// the result before looping. The run ends at the first tag of another model; a later tag of the
// same model beyond it is not covered.
bool ModelRange(const TMetadata& M, int Model, int& First, int& Last) {
  First = IndexOfModel(M, Model);
  if (First < 0) {
    Last = -1;
    return false;
  }
  Last = First;
  while (Last + 1 < static_cast<int>(M.size()) && M[Last + 1].Model == Model) ++Last;
  return true;
}

// Of several tags with the same Id in the run, the first is returned.
int FindTag(const TMetadata& M, int Model, uint16_t Id) {
  int First, Last;
  if (!ModelRange(M, Model, First, Last)) return -1;
  for (int i = First; i <= Last; ++i)
    if (M[i].Id == Id) return i;
  return -1;
}

int AddAsciiTag(TMetadata& M, int Model, const char* Key, uint16_t Id, const QString& Text) {
  TFreeTagData D = AsciiData(Text.toLatin1());
  // Read before the move, which leaves D without its contents.
  const uint32_t Count = static_cast<uint32_t>(D.size());
  return Append(M, Model, Key, Id, mtAscii, Count, std::move(D));
}

int AddShortTag(TMetadata& M, int Model, const char* Key, uint16_t Id, uint16_t Value) {
  TFreeTagData D(2);
  PutLE(D, 0, Value, 2);
  return Append(M, Model, Key, Id, mtShort, 1, std::move(D));
}

int AddLongTag(TMetadata& M, int Model, const char* Key, uint16_t Id, uint32_t Value) {
  TFreeTagData D(4);
  PutLE(D, 0, Value, 4);
  return Append(M, Model, Key, Id, mtLong, 1, std::move(D));
}

int AddRationalTag(TMetadata& M, int Model, const char* Key, uint16_t Id, double Value) {
  return Append(M, Model, Key, Id, mtRational, 1, RationalData(Value));
}

int AddUndefinedTag(TMetadata& M, int Model, const char* Key, uint16_t Id, const TFreeTagData& Bytes) {
  return Append(M, Model, Key, Id, mtUndefined, static_cast<uint32_t>(Bytes.size()), Bytes);
}

void FloatToRational(double Value, uint32_t& Numerator, uint32_t& Denominator) {
  // Not-a-number, infinite and negative values all become 0/1.
  if (!std::isfinite(Value) || Value < 0) Value = 0;
  if (Value > 4.0e7) Value = 4.0e7;  // numerator x 100 stays within 32 bits
  const double R = std::nearbyint(Value);
  // Values within 0.01 of a whole number lose their fraction: 300.004 gives 300/1, while 28.346
  // gives 2835/100. The fraction is not reduced.
  if (std::fabs(Value - R) < 0.01) {
    Numerator = static_cast<uint32_t>(R);
    Denominator = 1;
  } else {
    Numerator = static_cast<uint32_t>(std::nearbyint(Value * 100));
    Denominator = 100;
  }
}

void AddExifMainTags(TMetadata& M, double XRes, double YRes) {
  const TFreeTagData Now = ExifDateTimeNow();
  Append(M, mdExifMain, nullptr, tagDateTime, mtAscii, static_cast<uint32_t>(Now.size()), Now);
  AddShortTag(M, mdExifMain, nullptr, tagOrientation, 1);
  // Unit 2 is the inch in TIFF, so XRes and YRes are taken per inch.
  AddShortTag(M, mdExifMain, nullptr, tagResolutionUnit, 2);
  AddRationalTag(M, mdExifMain, nullptr, tagXResolution, XRes);
  AddRationalTag(M, mdExifMain, nullptr, tagYResolution, YRes);
  if (!ExifSoftware.isEmpty()) AddAsciiTag(M, mdExifMain, nullptr, tagSoftware, ExifSoftware);
}

void AddExifSubTags(TMetadata& M, int Width, int Height) {
  AddLongTag(M, mdExifExif, nullptr, tagPixelXDimension, static_cast<uint32_t>(std::max(Width, 0)));
  AddLongTag(M, mdExifExif, nullptr, tagPixelYDimension, static_cast<uint32_t>(std::max(Height, 0)));
  // Four characters without a closing zero; they fit in the directory entry itself.
  AddUndefinedTag(M, mdExifExif, nullptr, tagExifVersion, TFreeTagData{'0', '2', '2', '0'});
}

// Fills whole models only: one that already has a single tag is left as it is. The new tags of
// each model go to the end in one run, as ModelRange needs.
void AddDefaultExif(TMetadata& M, int Width, int Height, double XRes, double YRes) {
  const bool HadMain = HasModel(M, mdExifMain);
  const bool HadSub = HasModel(M, mdExifExif);
  const bool HadRaw = HasModel(M, mdExifRaw);
  if (!HadMain) AddExifMainTags(M, XRes, YRes);
  if (!HadSub) AddExifSubTags(M, Width, Height);
  // The block is built from the arguments, not from tags already in M.
  if (!HadRaw) BuildExifRaw(M, true, Width, Height, XRes, YRes);
}

void GetExifResolution(const TMetadata& M, double& X, double& Y) {
  X = 0;
  Y = 0;
  const int IX = FindTag(M, mdExifMain, tagXResolution);
  const int IY = FindTag(M, mdExifMain, tagYResolution);
  // A rational needs 8 bytes; a missing or shorter value leaves the result at 0.
  if (IX >= 0 && M[IX].Data.size() >= 8) X = RationalAt(M[IX].Data, 0);
  if (IY >= 0 && M[IY].Data.size() >= 8) Y = RationalAt(M[IY].Data, 0);
  const int IU = FindTag(M, mdExifMain, tagResolutionUnit);
  // The first byte is the low byte of the little-endian short; without the tag, inches are
  // assumed.
  const int Unit = IU >= 0 && !M[IU].Data.empty() ? M[IU].Data[0] : 2;
  // Unit 3 is the centimetre, and the result is per inch: 118 becomes 299.72.
  if (Unit == 3) {
    X *= 2.54;
    Y *= 2.54;
  }
}

// Changes only tags that exist and adds none. Each call handles one model, so the list and the raw
// block need separate calls.
void UpdateExifMetadata(TMetadata& M, int Model, int Width, int Height, double XRes, double YRes) {
  if (Model == mdExifMain) {
    if (int i = FindTag(M, mdExifMain, tagDateTime); i >= 0) {
      M[i].Data = ExifDateTimeNow();
      // Text counts its bytes, so Count has to follow the new length.
      M[i].Count = static_cast<uint32_t>(M[i].Data.size());
    }
    if (int i = FindTag(M, mdExifMain, tagResolutionUnit); i >= 0) {
      M[i].Data.assign(2, 0);
      PutLE(M[i].Data, 0, 2, 2);
    }
    if (int i = FindTag(M, mdExifMain, tagXResolution); i >= 0) M[i].Data = RationalData(XRes);
    if (int i = FindTag(M, mdExifMain, tagYResolution); i >= 0) M[i].Data = RationalData(YRes);
  } else if (Model == mdExifExif) {
    for (auto [Id, V] : {std::pair{tagPixelXDimension, Width}, std::pair{tagPixelYDimension, Height}}) {
      const int i = FindTag(M, mdExifExif, Id);
      if (i < 0) continue;
      TFreeTagData& D = M[i].Data;
      // Keeps a 2-byte tag short, so that its data still matches the tag's format and count; other
      // sizes become 4 bytes.
      const int Bytes = D.size() == 2 ? 2 : 4;
      D.assign(Bytes, 0);
      PutLE(D, 0, static_cast<uint32_t>(std::max(V, 0)), Bytes);
    }
  } else if (Model == mdExifRaw) {
    const int i = IndexOfModel(M, mdExifRaw);
    if (i >= 0) PatchExifRaw(M[i].Data, Width, Height, XRes, YRes);
  }
}

int TagTypeSize(int Format) {
  switch (Format) {
    case 1: case 2: case 6: case 7: return 1;  // bytes, text, signed bytes, undefined
    case 3: case 8: return 2;                    // shorts
    case 4: case 9: case 11: case 13: return 4;  // longs, float, directory
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;  // rationals, double, 64-bit
    // Zero marks an unknown format, which TagFitsData rejects.
    default: return 0;
  }
}

bool TagFitsData(const TFreeTag& Tag) {
  // Three shorts need exactly 6 bytes. The product is taken in 64 bits because a count of
  // 0x20000001 with size 8 would wrap to 8 in 32 bits and match a short value.
  const int Size = TagTypeSize(Tag.Format);
  // The library refuses a value whose length is not exactly Count values (and a tag
  // without value is read as nil by its formatter), so only exact fits go on.
  if (Size == 0 || Tag.Count == 0 || static_cast<uint64_t>(Tag.Count) * Size != Tag.Data.size()) return false;
  if (Tag.Format == 5 || Tag.Format == 10) {
    // Rationals: the library's text form divides by the denominator and takes both
    // halves as signed 32-bit values; a zero denominator or a half at the signed
    // limit stops the program.
    for (size_t At = 0; At + 8 <= Tag.Data.size(); At += 8) {
      // Copied out with memcpy because the bytes need not be aligned; the halves are read in the
      // machine's own byte order.
      uint32_t Num, Den;
      std::memcpy(&Num, &Tag.Data[At], 4);
      std::memcpy(&Den, &Tag.Data[At + 4], 4);
      if (Den == 0) return false;
      if (Tag.Format == 5 && (Num >= 0x80000000u || Den >= 0x80000000u)) return false;
      // For signed rationals only this one pattern is refused, the lowest 32-bit value, which has
      // no positive counterpart; other negative halves pass.
      if (Tag.Format == 10 && (Num == 0x80000000u || Den == 0x80000000u)) return false;
    }
  }
  return true;
}

bool CanReadMetadata(int Format, int Model) {
  switch (Format) {
    case fifJpeg: return (Model >= mdComments && Model <= mdIptc) || Model == mdExifRaw;
    case fifPng: return Model == mdComments;
    case fifTiff: return Model == mdExifMain || Model == mdExifExif || Model == mdIptc;
    case fifGif: return Model == mdComments;
    case fifRaw:
    case fifWebp: return (Model >= mdExifMain && Model <= mdInterop) || Model == mdExifRaw;
    case fifJxr: return (Model >= mdExifMain && Model <= mdInterop) || Model == mdIptc;
    default: return false;
  }
}

// Narrower than reading: for JPEG and WebP the Exif data can be written only as the raw block, not
// as single tags.
bool CanWriteMetadata(int Format, int Model) {
  switch (Format) {
    case fifJpeg: return Model == mdComments || Model == mdIptc || Model == mdExifRaw;
    case fifPng:
    case fifGif: return Model == mdComments;
    case fifTiff: return Model == mdExifMain || Model == mdIptc;
    case fifWebp: return Model == mdExifRaw;
    case fifJxr: return (Model >= mdExifMain && Model <= mdExifGps) || Model == mdIptc;
    default: return false;
  }
}

TFreeTagData MakeExifRawBlock(bool BigEndian, int Width, int Height, double XRes, double YRes) {
  TMetadata Main, Sub;
  AddExifMainTags(Main, XRes, YRes);
  AddExifSubTags(Sub, Width, Height);
  const size_t N = Main.size() + 1;  // with the sub-directory pointer
  const size_t D = DataAreaSize(Main);
  // The sub-directory's offset from the TIFF header: 8 for the header, 2 for the count, 12 * N for
  // the entries, 4 for the next offset, then D. With six main tags and D 51, this is 72 + 51 + 26
  // = 149.
  AddLongTag(Main, mdExifMain, "", tagExifPointer, static_cast<uint32_t>(12 * (N - 1) + D + 26));
  const size_t MainSize = 12 * N + D + 2;
  const size_t SubSize = 12 * Sub.size() + DataAreaSize(Sub) + 2;
  // The 22 bytes are the 6-byte prefix, the 8-byte TIFF header and the two 4-byte next offsets.
  // With D 51 and three sub tags held in their entries, the block has 137 + 38 + 22 = 197 bytes.
  TFreeTagData Block(MainSize + SubSize + 22, 0);
  TBlockIO IO{Block, BigEndian};
  std::memcpy(Block.data(), "Exif\0\0", 6);
  Block[6] = Block[7] = BigEndian ? 'M' : 'I';
  IO.Put(8, 42, 2);
  // Offset 8 from the TIFF header is block position 14, where the main directory is written next.
  IO.Put(10, 8, 4);
  // The position returned is the pointer value stored above plus TiffStart, 155 for 149; a change
  // to the layout must keep the two in step.
  const size_t SubAt = WriteDirectory(IO, 14, Main);
  WriteDirectory(IO, SubAt, Sub);
  return Block;
}

// Appends a further block even if M already has one; AddDefaultExif checks for that first.
int BuildExifRaw(TMetadata& M, bool BigEndian, int Width, int Height, double XRes, double YRes) {
  TFreeTagData Block = MakeExifRawBlock(BigEndian, Width, Height, XRes, YRes);
  const uint32_t Count = static_cast<uint32_t>(Block.size());
  return Append(M, mdExifRaw, "ExifRaw", 0, mtByte, Count, std::move(Block));
}

bool PatchExifRaw(TFreeTagData& Block, int Width, int Height, double XRes, double YRes) {
  // The prefix and the TIFF header take 14 bytes; this makes the reads at 6 and 10 valid.
  if (Block.size() < 14) return false;
  TBlockIO IO{Block, Block[6] == 'M'};
  // Walks one directory and stops at the first entry that does not fit, so a false count cannot
  // lead outside the block. The next offset is not followed.
  auto PatchDir = [&](size_t At, const std::function<void(uint16_t Id, uint16_t Type, size_t Entry)>& Each) {
    if (!IO.Fits(At, 2)) return;
    const size_t Count = IO.Get(At, 2);
    for (size_t k = 0; k < Count; ++k) {
      const size_t Entry = At + 2 + 12 * k;
      if (!IO.Fits(Entry, 12)) return;
      Each(static_cast<uint16_t>(IO.Get(Entry, 2)), static_cast<uint16_t>(IO.Get(Entry + 2, 2)), Entry);
    }
  };
  // For values kept outside the entry: turns the stored offset into a block position and reports
  // whether Bytes fit there.
  auto ValueAt = [&](size_t Entry, size_t Bytes, size_t& At) {
    At = TiffStart + IO.Get(Entry + 8, 4);
    return IO.Fits(At, Bytes);
  };
  uint32_t Rn = 0, Rd = 1;
  size_t SubAt = 0;
  bool HasSub = false;
  PatchDir(TiffStart + IO.Get(10, 4), [&](uint16_t Id, uint16_t, size_t Entry) {
    size_t At = 0;
    switch (Id) {
      case tagOrientation: IO.Put(Entry + 8, 1, 2); break;
      case tagResolutionUnit: IO.Put(Entry + 8, 2, 2); break;
      case tagXResolution:
      case tagYResolution:
        if (ValueAt(Entry, 8, At)) {
          FloatToRational(Id == tagXResolution ? XRes : YRes, Rn, Rd);
          IO.Put(At, Rn, 4);
          IO.Put(At + 4, Rd, 4);
        }
        break;
      case tagDateTime:
        // The date is overwritten in place with 20 bytes, so the block keeps its size and its
        // other offsets stay valid.
        if (ValueAt(Entry, 20, At)) {
          const TFreeTagData Now = ExifDateTimeNow();
          std::memcpy(&Block[At], Now.data(), std::min<size_t>(Now.size(), 20));
        }
        break;
      case tagExifPointer:
        // Only noted here; the sub-directory is walked after this one is finished.
        SubAt = TiffStart + IO.Get(Entry + 8, 4);
        HasSub = true;
        break;
      default: break;
    }
  });
  if (HasSub)
    PatchDir(SubAt, [&](uint16_t Id, uint16_t Type, size_t Entry) {
      if (Id != tagPixelXDimension && Id != tagPixelYDimension) return;
      const uint32_t V = static_cast<uint32_t>(std::max(Id == tagPixelXDimension ? Width : Height, 0));
      // The entry's type is kept, so a short takes only the low 16 bits: 70000 is stored as 4464.
      // Entries of other types stay unchanged.
      if (Type == mtShort)
        IO.Put(Entry + 8, V & 0xFFFF, 2);
      else if (Type == mtLong)
        IO.Put(Entry + 8, V, 4);
    });
  // True means the block was long enough to examine, not that a tag was found.
  return true;
}

namespace {
// One tag of the library filled from T; nil when the library refuses its value.
FITAG* LibraryTag(const TFreeTag& T) {
  if (!TagFitsData(T)) return nullptr;
  // Uses the table directly, so callers must have had true from FreeImageLoaded.
  const TFreeImageApi& F = FI();
  FITAG* Tag = F.CreateTag();
  if (!Tag) return nullptr;
  // The value goes last because the library checks it against the type, count and length set
  // before; the chain stops at the first refusal.
  const bool Ok = F.SetTagKey(Tag, T.Key.constData()) && F.SetTagID(Tag, T.Id) && F.SetTagType(Tag, T.Format) &&
                  F.SetTagCount(Tag, T.Count) && F.SetTagLength(Tag, static_cast<uint32_t>(T.Data.size())) &&
                  F.SetTagValue(Tag, T.Data.data());
  if (!Ok) {
    F.DeleteTag(Tag);
    return nullptr;
  }
  return Tag;
}
}  // namespace

// The caller owns the returned tag and releases it with DeleteTag.
FITAG* MakeLibraryTag(const TFreeTag& T) { return FreeImageLoaded() ? LibraryTag(T) : nullptr; }

// Appends to Lines without clearing it, and returns true even when every tag was skipped.
bool FormatTagLines(const TMetadata& M, int Model, QStringList* Lines, bool IncludeEmpty) {
  int First, Last;
  if (!Lines || !ModelRange(M, Model, First, Last) || !FreeImageLoaded()) return false;
  const TFreeImageApi& F = FI();
  for (int i = First; i <= Last; ++i) {
    const TFreeTag& T = M[i];
    FITAG* Tag = LibraryTag(T);
    if (!Tag) continue;  // a tag the library would misread is left out
    const char* Text = F.TagToString(Model, Tag, nullptr);
    // The text is copied into S before the tag is deleted.
    const QString S = Text ? QString::fromLocal8Bit(Text).trimmed() : QString();
    if (IncludeEmpty || !S.isEmpty()) Lines->append(QString::fromLatin1(T.Key) + QLatin1Char('=') + S);
    F.DeleteTag(Tag);
  }
  return true;
}

std::function<bool(const TMetadata&, int, QStringList&, bool)> TagLinesFormatter;

// Makes the same checks as FormatTagLines but leaves the formatting to the installed hook; without
// one it returns false.
bool MetadataToStrings(const TMetadata& M, int Model, QStringList* Lines, bool IncludeEmpty) {
  int First, Last;
  if (!Lines || !ModelRange(M, Model, First, Last) || !FreeImageLoaded() || !TagLinesFormatter) return false;
  return TagLinesFormatter(M, Model, *Lines, IncludeEmpty);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The constant exists for its initializer, which registers the reset during start-up.
const bool StateResetRegistered = RegisterStateReset(ResetExifClock);
}  // namespace
