#include "document/LayerStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "document/MyGraphic.h"
#include "pixel/FilterEvent.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "platform/ZStream.h"

namespace LayerStreamState {
bool Compression = true;
void Reset() { Compression = true; }
}  // namespace LayerStreamState

void SetStreamCompression(bool Value) { LayerStreamState::Compression = Value; }
bool StreamCompression() { return LayerStreamState::Compression; }

QString InvalidDataText() { return LayeredFileErrorText; }
QString InvalidCompressionText() { return QStringLiteral("Invalid compression mode !"); }

namespace {

const char ThumbnailTag[9] = {'T', 'h', 'u', 'm', 'b', 'n', 'a', 'i', 'l'};

// Unicode of the bytes 0x80..0x9F of Windows-1252 (the five unassigned bytes map to the
// control characters of the same value, as the system does).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

[[noreturn]] void Invalid() { throw EReadError(InvalidDataText()); }

void CheckSize(int W, int H) {
  using namespace LayerStreamLimits;
  if (W < 0 || H < 0 || W > MaxSide || H > MaxSide || int64_t(W) * H > MaxPixels) Invalid();
  // An empty record is 0 x 0; one zero side with rows or columns on the other is damage.
  if ((W == 0) != (H == 0)) Invalid();
}

// The part of Bitmap a writer stores.
TRect WrittenRect(const TBitmap* Bitmap, const TRect* Rect) {
  TRect Full(0, 0, Bitmap ? Bitmap->Width() : 0, Bitmap ? Bitmap->Height() : 0);
  if (!Rect) return Full;
  TRect R;
  if (!IntersectRect(R, *Rect, Full)) return TRect(0, 0, 0, 0);
  return R;
}

// A 24-bit view of a bitmap: the bitmap itself, or a converted copy.
struct Source24 {
  std::unique_ptr<TBitmap> Copy;
  const TBitmap* Bmp = nullptr;
  explicit Source24(const TBitmap* Bitmap) : Bmp(Bitmap) {
    if (Bitmap && Bitmap->PixelFormat() != pf24bit) {
      Copy = std::make_unique<TBitmap>();
      Copy->Assign(Bitmap);
      Copy->SetPixelFormat(pf24bit);
      Bmp = Copy.get();
    }
  }
};

// Pixels of a bitmap without mode byte and transparency fields.
void WriteBitmapData(QIODevice& S, const TBitmap* Bitmap, const TRect& R, bool Compressed, bool Report) {
  const int W = R.Width(), H = R.Height();
  WriteInt32(S, W);
  WriteInt32(S, H);
  if (!Compressed) {
    if (Report) ProgressStep(0, H);
    // The thumbnail is no pass of its own: it neither begins nor ends one.
    std::optional<TProgressGuard> Guard;
    if (Report) Guard.emplace();
    for (int Y = 0; Y < H; ++Y) {
      WriteBytes(S, Bitmap->ScanLine(R.Top + Y) + int64_t(R.Left) * 3, int64_t(W) * 3);
      if (Report) ProgressStep(1, Y);
    }
    return;
  }
  const int64_t SizePos = S.pos();
  WriteInt32(S, 0);
  {
    if (Report) ProgressBegin();
    std::optional<TProgressGuard> Guard;
    if (Report) Guard.emplace();
    TZCompressionStream Z(S);
    if (Report) HookZStreamProgress(&Z);
    // Rows from the bottom up, each padded to a multiple of 4 bytes.
    const int64_t Padded = BytesPerScanLine(W, 24);
    const bool Whole = R.Left == 0 && W == Bitmap->Width() && Padded == Bitmap->RowStride();
    std::vector<uint8_t> Row(Whole ? 0 : static_cast<size_t>(Padded), 0);
    for (int Y = H - 1; Y >= 0; --Y) {
      const uint8_t* Line = Bitmap->ScanLine(R.Top + Y);
      if (Whole) {
        Z.Write(Line, Padded);
      } else {
        std::memcpy(Row.data(), Line + int64_t(R.Left) * 3, size_t(W) * 3);
        Z.Write(Row.data(), Padded);
      }
    }
    Z.Finish();
  }
  const int64_t End = S.pos();
  if (!S.seek(SizePos)) throw EWriteError(QStringLiteral("Stream write error"));
  WriteInt32(S, static_cast<int32_t>(End - SizePos));
  if (!S.seek(End)) throw EWriteError(QStringLiteral("Stream write error"));
}

// Reads the size field of a compressed record and checks it against the bytes left and
// the data it must hold. Returns the position after the compressed data.
int64_t ReadCompressedSize(QIODevice& S, int64_t Expected, int64_t& Input) {
  const int64_t SizePos = S.pos();
  const int32_t Size = ReadInt32(S);
  if (Size < 4 || int64_t(Size) - 4 > BytesLeft(S)) Invalid();
  Input = int64_t(Size) - 4;
  if (Expected > Input * LayerStreamLimits::MaxInflateRatio + 1024) Invalid();
  return SizePos + Size;
}

// Inflates exactly Count bytes; more or fewer is damage.
void InflateExactly(TZDecompressionStream& Z, uint8_t* Data, int64_t Count) {
  if (Z.Read(Data, Count) != Count) Invalid();
}

void FinishInflate(QIODevice& S, TZDecompressionStream& Z, int64_t After) {
  if (!Z.AtEnd()) Invalid();
  if (!S.seek(After)) Invalid();
}

// A bitmap sized for overwriting holds stray bytes until it is read whole: a reader that
// fails leaves it empty.
struct EmptyOnFailure {
  TBitmap* Bitmap;
  bool Done = false;
  ~EmptyOnFailure() {
    if (!Done) Bitmap->Clear();
  }
};

void ReadBitmapData(QIODevice& S, TBitmap* Bitmap, bool Compressed, bool Report) {
  const int W = ReadInt32(S);
  const int H = ReadInt32(S);
  CheckSize(W, H);
  const int64_t Padded = BytesPerScanLine(W, 24);
  if (!Compressed) {
    if (int64_t(W) * 3 * H > BytesLeft(S)) Invalid();
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSizeForOverwrite(W, H);
    EmptyOnFailure Fresh{Bitmap};
    if (Report) ProgressStep(0, H);
    std::optional<TProgressGuard> Guard;
    if (Report) Guard.emplace();
    for (int Y = 0; Y < H; ++Y) {
      uint8_t* Line = Bitmap->ScanLine(Y);
      ReadBytes(S, Line, int64_t(W) * 3);
      std::memset(Line + int64_t(W) * 3, 0, Padded - int64_t(W) * 3);
      if (Report) ProgressStep(1, Y);
    }
    Fresh.Done = true;
    Bitmap->Changed();
    return;
  }
  int64_t Input = 0;
  const int64_t After = ReadCompressedSize(S, Padded * H, Input);
  Bitmap->SetPixelFormat(pf24bit);
  // Every byte is inflated into place, row padding included.
  Bitmap->SetSizeForOverwrite(W, H);
  EmptyOnFailure Fresh{Bitmap};
  if (Report) ProgressBegin();
  std::optional<TProgressGuard> Guard;
  if (Report) Guard.emplace();
  TZDecompressionStream Z(S, Input);
  if (Report) HookZStreamProgress(&Z);
  // Stored rows run from the bottom up, each as long as a row of the bitmap.
  for (int Y = H - 1; Y >= 0; --Y) InflateExactly(Z, Bitmap->ScanLine(Y), Padded);
  FinishInflate(S, Z, After);
  Fresh.Done = true;
  Bitmap->Changed();
}

void WriteMaskData(QIODevice& S, const TBitmap* Mask, const TRect& R, bool Compressed) {
  const int W = R.Width(), H = R.Height();
  WriteInt32(S, W);
  WriteInt32(S, H);
  std::vector<uint8_t> Row(static_cast<size_t>(W));
  auto Fill = [&](int Y) {
    const uint8_t* Line = Mask->ScanLine(R.Top + Y) + int64_t(R.Left) * 3;
    for (int X = 0; X < W; ++X) Row[X] = Line[X * 3];
  };
  if (!Compressed) {
    ProgressStep(0, H);
    TProgressGuard Guard;
    for (int Y = 0; Y < H; ++Y) {
      Fill(Y);
      WriteBytes(S, Row.data(), W);
      ProgressStep(1, Y);
    }
    return;
  }
  const int64_t SizePos = S.pos();
  WriteInt32(S, 0);
  {
    ProgressBegin();
    TProgressGuard Guard;
    TZCompressionStream Z(S);
    HookZStreamProgress(&Z);
    for (int Y = 0; Y < H; ++Y) {
      Fill(Y);
      Z.Write(Row.data(), W);
    }
    Z.Finish();
  }
  const int64_t End = S.pos();
  if (!S.seek(SizePos)) throw EWriteError(QStringLiteral("Stream write error"));
  WriteInt32(S, static_cast<int32_t>(End - SizePos));
  if (!S.seek(End)) throw EWriteError(QStringLiteral("Stream write error"));
}

// One mask row as grey pixels, the row's padding cleared.
void ExpandMaskRow(const uint8_t* Row, uint8_t* Line, int W) {
  for (int X = 0; X < W; ++X) Line[X * 3] = Line[X * 3 + 1] = Line[X * 3 + 2] = Row[X];
  std::memset(Line + int64_t(W) * 3, 0, BytesPerScanLine(W, 24) - int64_t(W) * 3);
}

uint8_t ReadMode(QIODevice& S) {
  const uint8_t Mode = ReadUInt8(S);
  if (Mode > 1) throw EReadError(InvalidCompressionText());
  return Mode;
}

}  // namespace

int64_t BytesLeft(QIODevice& S) {
  if (S.isSequential()) return std::numeric_limits<int64_t>::max() / 4;
  return std::max<int64_t>(S.size() - S.pos(), 0);
}

void WriteBytes(QIODevice& S, const void* Data, int64_t Count) {
  if (Count <= 0) return;
  if (S.write(static_cast<const char*>(Data), Count) != Count) throw EWriteError(QStringLiteral("Stream write error"));
}

void ReadBytes(QIODevice& S, void* Data, int64_t Count) {
  if (Count <= 0) return;
  if (S.read(static_cast<char*>(Data), Count) != Count) throw EReadError(QStringLiteral("Stream read error"));
}

void WriteInt32(QIODevice& S, int32_t Value) {
  const uint32_t U = static_cast<uint32_t>(Value);
  const uint8_t B[4] = {uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)};
  WriteBytes(S, B, 4);
}

int32_t ReadInt32(QIODevice& S) {
  uint8_t B[4];
  ReadBytes(S, B, 4);
  return static_cast<int32_t>(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24);
}

void WriteUInt8(QIODevice& S, uint8_t Value) { WriteBytes(S, &Value, 1); }

uint8_t ReadUInt8(QIODevice& S) {
  uint8_t B;
  ReadBytes(S, &B, 1);
  return B;
}

void SkipBytes(QIODevice& S, int64_t Count) {
  if (Count < 0 || Count > BytesLeft(S)) throw EReadError(QStringLiteral("Stream read error"));
  if (S.isSequential()) {
    char Buf[4096];
    while (Count > 0) {
      const int64_t N = std::min<int64_t>(Count, sizeof(Buf));
      ReadBytes(S, Buf, N);
      Count -= N;
    }
  } else if (!S.seek(S.pos() + Count)) {
    throw EReadError(QStringLiteral("Stream read error"));
  }
}

QByteArray StringToAnsi(const QString& Text) {
  QByteArray Out;
  Out.reserve(Text.size());
  for (int I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      Out.append(static_cast<char>(C));
      continue;
    }
    if (QChar::isHighSurrogate(C) && I + 1 < Text.size() && Text[I + 1].isLowSurrogate()) ++I;
    const char16_t* Hit = std::find(std::begin(Cp1252High), std::end(Cp1252High), C);
    Out.append(Hit != std::end(Cp1252High) ? static_cast<char>(0x80 + (Hit - Cp1252High)) : '?');
  }
  return Out;
}

QString AnsiToString(const QByteArray& Bytes) {
  QString Out;
  Out.reserve(Bytes.size());
  for (char Ch : Bytes) {
    const uint8_t B = static_cast<uint8_t>(Ch);
    Out.append(QChar(B >= 0x80 && B < 0xA0 ? Cp1252High[B - 0x80] : char16_t(B)));
  }
  return Out;
}

void WriteStreamString(QIODevice& S, const QString& Value) {
  const QByteArray A = StringToAnsi(Value);
  WriteInt32(S, static_cast<int32_t>(A.size()));
  WriteBytes(S, A.constData(), A.size());
}

QString ReadStreamString(QIODevice& S) {
  const int32_t L = ReadInt32(S);
  if (L < 0 || L > LayerStreamLimits::MaxStringBytes || L > BytesLeft(S)) Invalid();
  QByteArray A(L, Qt::Uninitialized);
  ReadBytes(S, A.data(), L);
  const int Zero = A.indexOf('\0');
  if (Zero >= 0) A.truncate(Zero);
  return AnsiToString(A);
}

void WriteFixedString(QIODevice& S, const QString& Value) {
  QByteArray A = StringToAnsi(Value).left(FixedStringSize - 1);
  A.append(QByteArray(FixedStringSize - A.size(), '\0'));
  WriteBytes(S, A.constData(), FixedStringSize);
}

QString ReadFixedString(QIODevice& S) {
  QByteArray A(FixedStringSize, '\0');
  ReadBytes(S, A.data(), FixedStringSize);
  const int Zero = A.indexOf('\0');
  if (Zero >= 0) A.truncate(Zero);
  return AnsiToString(A);
}

void WriteBitmapRecord(QIODevice& S, const TBitmap* Bitmap, const TRect* Rect) {
  Source24 Src(Bitmap);
  const bool Compressed = StreamCompression();
  WriteUInt8(S, Compressed ? 1 : 0);
  const TRect R = WrittenRect(Src.Bmp, Rect);
  WriteBitmapData(S, Src.Bmp, R, Compressed, true);
  WriteUInt8(S, Bitmap && Bitmap->Transparent ? 1 : 0);
  TColor Transparent = clNone;
  if (Bitmap && !Bitmap->Empty()) {
    Transparent = Bitmap->TransparentColor();
    // The stored part is a bitmap of its own: in the automatic mode its transparent colour
    // is its own bottom-left pixel, not the whole bitmap's.
    const bool Part = R.Left != 0 || R.Top != 0 || R.Right != Bitmap->Width() || R.Bottom != Bitmap->Height();
    if (Part && Bitmap->TransparentMode == tmAuto && R.Right > R.Left && R.Bottom > R.Top)
      Transparent = GetBitmapPixel(*Bitmap, R.Left, R.Bottom - 1);
  }
  WriteInt32(S, static_cast<int32_t>(Transparent));
}

void ReadBitmapRecord(QIODevice& S, TBitmap* Bitmap) {
  const uint8_t Mode = ReadMode(S);
  ReadBitmapData(S, Bitmap, Mode == 1, true);
  const bool Transparent = ReadUInt8(S) != 0;
  const TColor Color = static_cast<TColor>(ReadInt32(S));
  Bitmap->SetTransparentColor(Color);
  Bitmap->Transparent = Transparent;
}

void WriteMaskRecord(QIODevice& S, const TBitmap* Mask, const TRect* Rect) {
  Source24 Src(Mask);
  const bool Compressed = StreamCompression();
  WriteUInt8(S, Compressed ? 1 : 0);
  WriteMaskData(S, Src.Bmp, WrittenRect(Src.Bmp, Rect), Compressed);
}

void ReadMaskRecord(QIODevice& S, TBitmap* Mask) {
  const bool Compressed = ReadMode(S) == 1;
  const int W = ReadInt32(S);
  const int H = ReadInt32(S);
  CheckSize(W, H);
  std::vector<uint8_t> Row;
  if (!Compressed) {
    if (int64_t(W) * H > BytesLeft(S)) Invalid();
    Mask->SetPixelFormat(pf24bit);
    Mask->SetSizeForOverwrite(W, H);
    EmptyOnFailure Fresh{Mask};
    Row.resize(static_cast<size_t>(W));
    ProgressStep(0, H);
    TProgressGuard Guard;
    for (int Y = 0; Y < H; ++Y) {
      ReadBytes(S, Row.data(), W);
      ExpandMaskRow(Row.data(), Mask->ScanLine(Y), W);
      ProgressStep(1, Y);
    }
    Fresh.Done = true;
    Mask->Changed();
    return;
  }
  int64_t Input = 0;
  const int64_t After = ReadCompressedSize(S, int64_t(W) * H, Input);
  Mask->SetPixelFormat(pf24bit);
  Mask->SetSizeForOverwrite(W, H);
  EmptyOnFailure Fresh{Mask};
  Row.resize(static_cast<size_t>(W));
  ProgressBegin();
  TProgressGuard Guard;
  TZDecompressionStream Z(S, Input);
  HookZStreamProgress(&Z);
  for (int Y = 0; Y < H; ++Y) {
    InflateExactly(Z, Row.data(), W);
    ExpandMaskRow(Row.data(), Mask->ScanLine(Y), W);
  }
  FinishInflate(S, Z, After);
  Fresh.Done = true;
  Mask->Changed();
}

void WriteThumbnailBlock(QIODevice& S, const TBitmap* Thumbnail) {
  Source24 Src(Thumbnail);
  const bool Compressed = StreamCompression();
  const int64_t Start = S.pos();
  WriteInt32(S, 0);
  WriteBytes(S, ThumbnailTag, sizeof(ThumbnailTag));
  WriteInt32(S, Compressed ? 1 : 0);
  WriteBitmapData(S, Src.Bmp, WrittenRect(Src.Bmp, nullptr), Compressed, false);
  const int64_t End = S.pos();
  if (!S.seek(Start)) throw EWriteError(QStringLiteral("Stream write error"));
  WriteInt32(S, static_cast<int32_t>(End - Start));
  if (!S.seek(End)) throw EWriteError(QStringLiteral("Stream write error"));
}

void ReadThumbnailBlock(QIODevice& S, TBitmap* Bitmap) {
  ReadInt32(S);
  char Tag[sizeof(ThumbnailTag)];
  ReadBytes(S, Tag, sizeof(Tag));
  if (std::memcmp(Tag, ThumbnailTag, sizeof(Tag)) != 0) throw EReadError(QString());
  const uint8_t Mode = static_cast<uint8_t>(ReadInt32(S) & 0xFF);
  if (Mode > 1) throw EReadError(InvalidCompressionText());
  ReadBitmapData(S, Bitmap, Mode == 1, false);
}

void SkipThumbnailBlock(QIODevice& S) {
  const int32_t Size = ReadInt32(S);
  if (Size < 4 || int64_t(Size) - 4 > BytesLeft(S)) Invalid();
  SkipBytes(S, int64_t(Size) - 4);
}

std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap* Bitmap, int Size) {
  auto Result = std::make_unique<TBitmap>();
  if (!Bitmap) return Result;
  int W = Bitmap->Width(), H = Bitmap->Height();
  if (W <= 0 || H <= 0) {
    Result->Assign(Bitmap);
    return Result;
  }
  FitSizeInto(W, H, Size, Size);
  Source24 Src(Bitmap);
  StretchBitmap24(W, H, smBicubic, const_cast<TBitmap*>(Src.Bmp), Result.get());
  return Result;
}
