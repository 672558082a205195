#include "document/LayerStream.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "document/MyGraphic.h"
#include "pixel/FilterEvent.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Parallel.h"
#include "platform/Deflate.h"
#include "platform/LargePages.h"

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

void CheckSize(int W, int H, int LargestSide = LayerStreamLimits::MaxSide) {
  using namespace LayerStreamLimits;
  if (W < 0 || H < 0 || W > LargestSide || H > LargestSide || int64_t(W) * H > MaxPixels) Invalid();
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
    if (Bitmap && Bitmap->PixelFormat() != TPixelFormat::pf24bit) {
      Copy = std::make_unique<TBitmap>();
      Copy->Assign(Bitmap);
      Copy->SetPixelFormat(TPixelFormat::pf24bit);
      Bmp = Copy.get();
    }
  }
};


[[noreturn]] void OutOfMemory() { throw EOutOfResources("Not enough storage is available to process this command."); }

using TRawBytes = std::unique_ptr<uint8_t, TFreeDeleter>;

TRawBytes AllocateRaw(size_t Size) {
  TRawBytes Raw(static_cast<uint8_t*>(std::malloc(std::max<size_t>(Size, 1))));
  if (!Raw) OutOfMemory();
  AdviseLargePages(Raw.get(), Size);
  return Raw;
}

// The stored stream of a bitmap's part, deflated: rows from the bottom up, each padded to a
// multiple of 4 bytes (the bitmap's own padding when the whole width is stored, else
// zeros).
TDeflatedBuffer DeflateBitmapPixels(const TBitmap* Bitmap, const TRect& R) {
  const int W = R.Width(), H = R.Height();
  const int64_t Padded = BytesPerScanLine(W, 24);
  const size_t Total = static_cast<size_t>(Padded) * static_cast<size_t>(std::max(H, 0));
  TRawBytes Raw = AllocateRaw(Total);
  const bool Whole = R.Left == 0 && W == Bitmap->Width() && Padded == Bitmap->RowStride();
  if (W > 0)
    for (int Y = H - 1, I = 0; Y >= 0; --Y, ++I) {
      uint8_t* Out = Raw.get() + Padded * I;
      const uint8_t* Line = Bitmap->ScanLine(R.Top + Y);
      if (Whole) {
        std::memcpy(Out, Line, static_cast<size_t>(Padded));
      } else {
        std::memcpy(Out, Line + int64_t(R.Left) * 3, size_t(W) * 3);
        std::memset(Out + int64_t(W) * 3, 0, static_cast<size_t>(Padded - int64_t(W) * 3));
      }
    }
  return DeflateZlib(Raw.get(), Total);
}

// The stored stream of a mask's part, deflated: the first byte of each pixel, rows from the
// top down, unpadded.
TDeflatedBuffer DeflateMaskPixels(const TBitmap* Mask, const TRect& R) {
  const int W = R.Width(), H = R.Height();
  const size_t Total = size_t(std::max(W, 0)) * size_t(std::max(H, 0));
  TRawBytes Raw = AllocateRaw(Total);
  if (W > 0)
    for (int Y = 0; Y < H; ++Y) {
      const uint8_t* Line = Mask->ScanLine(R.Top + Y) + int64_t(R.Left) * 3;
      uint8_t* Out = Raw.get() + size_t(W) * Y;
      for (int X = 0; X < W; ++X) Out[X] = Line[X * 3];
    }
  return DeflateZlib(Raw.get(), Total);
}

// The compressed bytes of a record go to the device in pieces of this size, the stream's
// progress told after each.
constexpr int64_t WrittenPiece = int64_t(1) << 20;

// Size field (4 + the compressed length) and compressed bytes, taken from the batch when
// the record was queued there, else made now. Stream, when given, learns the record's
// RawSize bytes and the compressed length, and tells its progress as the bytes are written.
template <class FMake>
void WriteDeflated(QIODevice& S, TRecordDeflater* Ahead, const TBitmap* Key, bool Mask, const TRect& R,
                   TZlibStream* Stream, int64_t RawSize, FMake&& Make) {
  auto Put = [&S, Stream, RawSize](const uint8_t* Data, size_t Size) {
    if (Size > size_t(INT32_MAX) - 4) throw EWriteError(QStringLiteral("Stream write error"));
    WriteInt32(S, static_cast<int32_t>(Size + 4));
    if (Stream) Stream->Advance(RawSize, static_cast<int64_t>(Size));
    for (int64_t Done = 0, Total = static_cast<int64_t>(Size); Done < Total;) {
      const int64_t N = std::min(WrittenPiece, Total - Done);
      WriteBytes(S, Data + Done, N);
      Done += N;
      if (Stream) Stream->Progress();
    }
  };
  if (TRecordDeflater::TJob* Job = Ahead && Key ? Ahead->Take(Key, Mask, R) : nullptr) {
    Put(TRecordDeflater::Bytes(Job), TRecordDeflater::Size(Job));
    TRecordDeflater::Release(Job);
    return;
  }
  const TDeflatedBuffer Out = Make();
  Put(Out.Data.get(), Out.Size);
}

// Pixels of a bitmap without mode byte and transparency fields.
void WriteBitmapData(QIODevice& S, const TBitmap* Bitmap, const TRect& R, bool Compressed, bool Report,
                     TRecordDeflater* Ahead = nullptr, const TBitmap* Key = nullptr) {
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
  if (Report) ProgressBegin();
  std::optional<TProgressGuard> Guard;
  if (Report) Guard.emplace();
  TZlibStream Stream(true);
  if (Report) HookZStreamProgress(&Stream);
  WriteDeflated(S, Ahead, Key, false, R, Report ? &Stream : nullptr, BytesPerScanLine(W, 24) * H,
                [&] { return DeflateBitmapPixels(Bitmap, R); });
  if (Report) ProgressStep(1, 100);
}

// Reads the size field of a compressed record and checks it against the bytes left and
// the data it must hold; Input receives the length of the compressed data that follows.
void ReadCompressedSize(QIODevice& S, int64_t Expected, int64_t& Input) {
  const int32_t Size = ReadInt32(S);
  if (Size < 4 || int64_t(Size) - 4 > BytesLeft(S)) Invalid();
  Input = int64_t(Size) - 4;
  if (Expected > Input * LayerStreamLimits::MaxInflateRatio + 1024) Invalid();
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

}  // namespace

// A compressed record read from the file, waiting to be inflated into its bitmap.
struct TRecordInflater::TJob {
  TBitmap* Target = nullptr;
  bool Mask = false;
  int W = 0, H = 0;
  TRawBytes Input;
  size_t InputSize = 0;
  int Group = 0;
  bool Ok = false;
  bool Done = false;
  bool Dropped = false;
};

namespace {

// One mask row as grey pixels, the row's padding cleared.
void ExpandMaskRow(const uint8_t* Row, uint8_t* Line, int W) {
  for (int X = 0; X < W; ++X) Line[X * 3] = Line[X * 3 + 1] = Line[X * 3 + 2] = Row[X];
  std::memset(Line + int64_t(W) * 3, 0, BytesPerScanLine(W, 24) - int64_t(W) * 3);
}

// The compressed bytes of a record. A sequential device may claim more than it holds: its
// data is read in pieces, so that memory grows only with what really comes.
void ReadCompressedBytes(QIODevice& S, int64_t Input, TRecordInflater::TJob& Job) {
  Job.InputSize = static_cast<size_t>(Input);
  if (!S.isSequential()) {
    Job.Input = AllocateRaw(Job.InputSize);
    ReadBytes(S, Job.Input.get(), Input);
    return;
  }
  QByteArray Data;
  constexpr int64_t Piece = int64_t(1) << 24;
  for (int64_t Done = 0; Done < Input;) {
    const int64_t N = std::min(Piece, Input - Done);
    const qsizetype At = Data.size();
    Data.resize(At + N);
    ReadBytes(S, Data.data() + At, N);
    Done += N;
  }
  Job.Input = AllocateRaw(Job.InputSize);
  if (Input > 0) std::memcpy(Job.Input.get(), Data.constData(), Job.InputSize);
}

// Inflates a record into its bitmap, sized already. A bitmap's stored rows run from the
// bottom up, each as long as a row of the bitmap (padding included): they are inflated in
// place and turned over. A mask's rows of one byte per pixel become grey pixels.
bool InflateRecord(TRecordInflater::TJob& Job) {
  const uint8_t* In = Job.Input.get();
  if (Job.W == 0 || Job.H == 0) {
    uint8_t None = 0;
    return InflateZlibExactly(In, Job.InputSize, &None, 0);
  }
  TBitmap* B = Job.Target;
  if (!Job.Mask) {
    const size_t Padded = static_cast<size_t>(BytesPerScanLine(Job.W, 24));
    if (!InflateZlibExactly(In, Job.InputSize, B->ScanLine(0), Padded * size_t(Job.H))) return false;
    std::vector<uint8_t> Row(Padded);
    for (int Top = 0, Bottom = Job.H - 1; Top < Bottom; ++Top, --Bottom) {
      uint8_t* T = B->ScanLine(Top);
      uint8_t* U = B->ScanLine(Bottom);
      std::memcpy(Row.data(), T, Padded);
      std::memcpy(T, U, Padded);
      std::memcpy(U, Row.data(), Padded);
    }
    return true;
  }
  const size_t W = static_cast<size_t>(Job.W);
  TRawBytes Bytes = AllocateRaw(W * size_t(Job.H));
  if (!InflateZlibExactly(In, Job.InputSize, Bytes.get(), W * size_t(Job.H))) return false;
  for (int Y = 0; Y < Job.H; ++Y) ExpandMaskRow(Bytes.get() + W * Y, B->ScanLine(Y), Job.W);
  return true;
}

// The compressed part of a bitmap or mask record: the batch inflates it later, or it is
// inflated now.
void ReadDeflated(QIODevice& S, TBitmap* Target, bool Mask, int W, int H, int64_t Expected, bool Report,
                  TRecordInflater* Batch) {
  int64_t Input = 0;
  ReadCompressedSize(S, Expected, Input);
  Target->SetPixelFormat(TPixelFormat::pf24bit);
  // Every byte is inflated into place, row padding included.
  Target->SetSizeForOverwrite(W, H);
  EmptyOnFailure Fresh{Target};
  auto Job = std::make_unique<TRecordInflater::TJob>();
  Job->Target = Target;
  Job->Mask = Mask;
  Job->W = W;
  Job->H = H;
  ReadCompressedBytes(S, Input, *Job);
  if (Batch && Report) {
    Batch->Add(std::move(Job));
    Fresh.Done = true;
    return;
  }
  if (Report) ProgressBegin();
  std::optional<TProgressGuard> Guard;
  if (Report) Guard.emplace();
  // The stream has its input: it tells so before it inflates.
  TZlibStream Stream(false);
  if (Report) HookZStreamProgress(&Stream);
  Stream.Progress();
  if (!InflateRecord(*Job)) Invalid();
  if (Report) ProgressStep(1, 100);
  Fresh.Done = true;
  Target->Changed();
}

void ReadBitmapData(QIODevice& S, TBitmap* Bitmap, bool Compressed, bool Report, TRecordInflater* Batch = nullptr,
                    int LargestSide = LayerStreamLimits::MaxSide) {
  const int W = ReadInt32(S);
  const int H = ReadInt32(S);
  CheckSize(W, H, LargestSide);
  const int64_t Padded = BytesPerScanLine(W, 24);
  if (!Compressed) {
    if (int64_t(W) * 3 * H > BytesLeft(S)) Invalid();
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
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
  ReadDeflated(S, Bitmap, false, W, H, Padded * H, Report, Batch);
}

void WriteMaskData(QIODevice& S, const TBitmap* Mask, const TRect& R, bool Compressed, TRecordDeflater* Ahead,
                   const TBitmap* Key) {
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
  ProgressBegin();
  TProgressGuard Guard;
  TZlibStream Stream(true);
  HookZStreamProgress(&Stream);
  WriteDeflated(S, Ahead, Key, true, R, &Stream, int64_t(W) * H, [&] { return DeflateMaskPixels(Mask, R); });
  ProgressStep(1, 100);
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

void WriteBitmapRecord(QIODevice& S, const TBitmap* Bitmap, const TRect* Rect, TRecordDeflater* Ahead) {
  Source24 Src(Bitmap);
  const bool Compressed = StreamCompression();
  WriteUInt8(S, Compressed ? 1 : 0);
  const TRect R = WrittenRect(Src.Bmp, Rect);
  WriteBitmapData(S, Src.Bmp, R, Compressed, true, Ahead, Bitmap);
  WriteUInt8(S, Bitmap && Bitmap->Transparent ? 1 : 0);
  TColor Transparent = clNone;
  if (Bitmap && !Bitmap->Empty()) {
    Transparent = Bitmap->TransparentColor();
    // The stored part is a bitmap of its own: in the automatic mode its transparent colour
    // is its own bottom-left pixel, not the whole bitmap's.
    const bool Part = R.Left != 0 || R.Top != 0 || R.Right != Bitmap->Width() || R.Bottom != Bitmap->Height();
    if (Part && Bitmap->TransparentMode == TTransparentMode::tmAuto && R.Right > R.Left && R.Bottom > R.Top)
      Transparent = GetBitmapPixel(*Bitmap, R.Left, R.Bottom - 1);
  }
  WriteInt32(S, static_cast<int32_t>(Transparent));
}

void ReadBitmapRecord(QIODevice& S, TBitmap* Bitmap, TRecordInflater* Batch) {
  const uint8_t Mode = ReadMode(S);
  ReadBitmapData(S, Bitmap, Mode == 1, true, Batch);
  const bool Transparent = ReadUInt8(S) != 0;
  const TColor Color = static_cast<TColor>(ReadInt32(S));
  Bitmap->SetTransparentColor(Color);
  Bitmap->Transparent = Transparent;
}

void WriteMaskRecord(QIODevice& S, const TBitmap* Mask, const TRect* Rect, TRecordDeflater* Ahead) {
  Source24 Src(Mask);
  const bool Compressed = StreamCompression();
  WriteUInt8(S, Compressed ? 1 : 0);
  WriteMaskData(S, Src.Bmp, WrittenRect(Src.Bmp, Rect), Compressed, Ahead, Mask);
}

void ReadMaskRecord(QIODevice& S, TBitmap* Mask, TRecordInflater* Batch) {
  const bool Compressed = ReadMode(S) == 1;
  const int W = ReadInt32(S);
  const int H = ReadInt32(S);
  CheckSize(W, H);
  std::vector<uint8_t> Row;
  if (!Compressed) {
    if (int64_t(W) * H > BytesLeft(S)) Invalid();
    Mask->SetPixelFormat(TPixelFormat::pf24bit);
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
  ReadDeflated(S, Mask, true, W, H, int64_t(W) * H, true, Batch);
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
  ReadBitmapData(S, Bitmap, Mode == 1, false, nullptr, LayerStreamLimits::ThumbnailMaxSide);
}

void SkipThumbnailBlock(QIODevice& S) {
  const int32_t Size = ReadInt32(S);
  if (Size < 4 || int64_t(Size) - 4 > BytesLeft(S)) Invalid();
  SkipBytes(S, int64_t(Size) - 4);
}

namespace {

// The size, place and length of a record's pixels, checked as the readers check them.
void PlacePixels(QIODevice& S, TPixelRecordPlace& P) {
  if (S.isSequential()) throw EReadError(QStringLiteral("Stream read error"));
  P.Width = ReadInt32(S);
  P.Height = ReadInt32(S);
  CheckSize(P.Width, P.Height);
  const int64_t W = P.Width, H = P.Height;
  if (P.Compressed) {
    ReadCompressedSize(S, P.Mask ? W * H : BytesPerScanLine(P.Width, 24) * H, P.Size);
  } else {
    P.Size = (P.Mask ? W : W * 3) * H;
    if (P.Size > BytesLeft(S)) Invalid();
  }
  P.Offset = S.pos();
  SkipBytes(S, P.Size);
}

}  // namespace

TPixelRecordPlace PlaceBitmapRecord(QIODevice& S) {
  TPixelRecordPlace P;
  P.Compressed = ReadMode(S) == 1;
  PlacePixels(S, P);
  P.Transparent = ReadUInt8(S) != 0;
  P.TransparentColor = static_cast<TColor>(ReadInt32(S));
  return P;
}

TPixelRecordPlace PlaceMaskRecord(QIODevice& S) {
  TPixelRecordPlace P;
  P.Mask = true;
  P.Compressed = ReadMode(S) == 1;
  PlacePixels(S, P);
  return P;
}

TPixelRecordRows::TPixelRecordRows(QIODevice& S, const TPixelRecordPlace& Place, int MarkRows)
    : FDevice(S), FPlace(Place), FMarkRows(std::max(MarkRows, 0)) {
  const int64_t W = Place.Width;
  // A compressed bitmap stores its rows padded to four bytes, a raw one does not.
  FStoredBytes = Place.Mask ? W : Place.Compressed ? BytesPerScanLine(Place.Width, 24) : W * 3;
  FStored.resize(static_cast<size_t>(std::max<int64_t>(FStoredBytes, 1)));
  if (Place.Compressed) FInflater = std::make_unique<TZlibPieceReader>(S, Place.Offset, Place.Size);
}

TPixelRecordRows::~TPixelRecordRows() = default;

void TPixelRecordRows::ReadStored(int Index) {
  if (Index < FNextStored) {
    // Back to the last mark at or before the row, else to the start.
    const size_t M = FMarkRows > 0 ? static_cast<size_t>(Index / FMarkRows) : 0;
    if (FMarkRows > 0 && M < FMarks.size()) {
      if (!FInflater->Return(*FMarks[M])) Invalid();
      FNextStored = static_cast<int>(M) * FMarkRows;
    } else {
      FInflater = std::make_unique<TZlibPieceReader>(FDevice, FPlace.Offset, FPlace.Size);
      FNextStored = 0;
    }
  }
  while (FNextStored <= Index) {
    if (FMarkRows > 0 && FNextStored % FMarkRows == 0 && FMarks.size() == static_cast<size_t>(FNextStored / FMarkRows)) {
      auto Mark = FInflater->Mark();
      if (!Mark) Invalid();
      FMarks.push_back(std::move(Mark));
    }
    if (!FInflater->Read(FStored.data(), static_cast<size_t>(FStoredBytes))) Invalid();
    ++FNextStored;
    // The first time at the last row: the stream must end there.
    if (FNextStored == FPlace.Height && !FEndChecked) {
      if (!FInflater->AtEnd()) Invalid();
      FEndChecked = true;
    }
  }
}

const uint8_t* TPixelRecordRows::Row(int Y) {
  if (Y < 0 || Y >= FPlace.Height || FPlace.Width <= 0) Invalid();
  if (FInflater) {
    ReadStored(FPlace.Mask ? Y : FPlace.Height - 1 - Y);
    return FStored.data();
  }
  if (!FDevice.seek(FPlace.Offset + FStoredBytes * Y)) throw EReadError(QStringLiteral("Stream read error"));
  ReadBytes(FDevice, FStored.data(), FStoredBytes);
  return FStored.data();
}

void TPixelRecordRows::CheckEnd() {
  if (!FInflater || FEndChecked) return;
  // Rows never asked for are inflated too: a damaged one refuses the record.
  if (FPlace.Width > 0 && FPlace.Height > 0) {
    ReadStored(FPlace.Height - 1);
    return;
  }
  if (!FInflater->AtEnd()) Invalid();
  FEndChecked = true;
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
  StretchBitmap24(W, H, static_cast<uint8_t>(TStretchMode::smBicubic), const_cast<TBitmap*>(Src.Bmp), Result.get());
  return Result;
}

// ---------------------------------------------------------------------------
// Records compressed and inflated on worker threads

namespace {

// How long the waiting thread sleeps between two calls of the idle hook.
constexpr std::chrono::milliseconds IdleInterval{30};

// Waits under Lock until Done holds, running the idle hook between two looks; Stream,
// when given, tells its progress at each of those turns.
template <class FDone>
void WaitRunningIdle(std::mutex& Lock, std::condition_variable& Ready, FDone&& Done, TZlibStream* Stream = nullptr) {
  std::unique_lock<std::mutex> L(Lock);
  while (!Done()) {
    if (Ready.wait_for(L, IdleInterval, Done)) break;
    L.unlock();
    if (Stream) Stream->Progress();
    ProgressIdle();
    L.lock();
  }
}

}  // namespace

struct TRecordDeflater::TJob {
  const TBitmap* Key = nullptr;
  bool Mask = false;
  TRect R;
  std::unique_ptr<TBitmap> Copy;  // a 24-bit copy of a bitmap of another format
  const TBitmap* Source = nullptr;
  TDeflatedBuffer Out;
  std::exception_ptr Error;
  bool Done = false;
  bool Taken = false;
};

struct TRecordDeflater::TShared {
  std::vector<std::unique_ptr<TJob>> Jobs;
  std::mutex Lock;
  std::condition_variable Ready;
  std::atomic<bool> Cancel{false};
  std::thread Runner;
  bool Started = false;

  void RunJob(TJob& J) {
    if (!Cancel.load(std::memory_order_relaxed)) {
      try {
        J.Out = J.Mask ? DeflateMaskPixels(J.Source, J.R) : DeflateBitmapPixels(J.Source, J.R);
      } catch (...) {
        J.Error = std::current_exception();
      }
    }
    std::lock_guard<std::mutex> G(Lock);
    J.Done = true;
    Ready.notify_all();
  }
};

TRecordDeflater::TRecordDeflater() : F(std::make_shared<TShared>()) {}

TRecordDeflater::~TRecordDeflater() {
  F->Cancel = true;
  if (F->Runner.joinable()) F->Runner.join();
}

void TRecordDeflater::AddBitmap(const TBitmap* Bitmap, const TRect* Rect) {
  if (!Bitmap || F->Started) return;
  auto J = std::make_unique<TJob>();
  J->Key = Bitmap;
  J->Source = Bitmap;
  if (Bitmap->PixelFormat() != TPixelFormat::pf24bit) {
    J->Copy = std::make_unique<TBitmap>();
    J->Copy->Assign(Bitmap);
    J->Copy->SetPixelFormat(TPixelFormat::pf24bit);
    J->Source = J->Copy.get();
  }
  J->R = WrittenRect(J->Source, Rect);
  F->Jobs.push_back(std::move(J));
}

void TRecordDeflater::AddMask(const TBitmap* Mask, const TRect* Rect) {
  const size_t Before = F->Jobs.size();
  AddBitmap(Mask, Rect);
  if (F->Jobs.size() > Before) F->Jobs.back()->Mask = true;
}

void TRecordDeflater::Start() {
  if (F->Started) return;
  F->Started = true;
  if (F->Jobs.empty()) return;
  // The calling thread stays free to write and to keep the window painted; the records
  // go to the workers, in the order of the file as far as the workers allow.
  TShared* Shared = F.get();
  F->Runner = std::thread([Shared] {
    const int N = static_cast<int>(Shared->Jobs.size());
    Parallel::ForBands(N, 1, [Shared](int Begin, int End) {
      for (int I = Begin; I < End; ++I) Shared->RunJob(*Shared->Jobs[size_t(I)]);
    });
  });
}

TRecordDeflater::TJob* TRecordDeflater::Take(const TBitmap* Source, bool Mask, const TRect& R) {
  TJob* J = nullptr;
  for (auto& Job : F->Jobs)
    if (Job->Key == Source && Job->Mask == Mask && !Job->Taken && Job->R == R) {
      J = Job.get();
      break;
    }
  if (!J) return nullptr;
  if (!F->Started) Start();
  WaitRunningIdle(F->Lock, F->Ready, [J] { return J->Done; });
  J->Taken = true;
  if (J->Error) std::rethrow_exception(J->Error);
  return J;
}

const uint8_t* TRecordDeflater::Bytes(const TJob* Job) { return Job->Out.Data.get(); }
size_t TRecordDeflater::Size(const TJob* Job) { return Job->Out.Size; }
void TRecordDeflater::Release(TJob* Job) { Job->Out = TDeflatedBuffer{}; }

TRecordInflater::TRecordInflater() = default;
TRecordInflater::~TRecordInflater() = default;

void TRecordInflater::Add(std::unique_ptr<TJob> Job) {
  Job->Group = FGroup;
  FActions.push_back({static_cast<int>(FJobs.size()), FGroup});
  FJobs.push_back(std::move(Job));
}

void TRecordInflater::SkipPass() {
  // Nothing waits yet: the pass is skipped in its place.
  if (FJobs.empty()) {
    ProgressSkipPass();
    return;
  }
  FActions.push_back({-1, FGroup});
}

void TRecordInflater::DropFrom(int Group) {
  for (auto& J : FJobs)
    if (J->Group >= Group) J->Dropped = true;
  FActions.erase(std::remove_if(FActions.begin(), FActions.end(),
                                [Group](const TAction& A) { return A.Job >= 0 && A.Group >= Group; }),
                 FActions.end());
}

int TRecordInflater::Run() {
  std::mutex Lock;
  std::condition_variable Ready;
  std::vector<TJob*> Live;
  for (auto& J : FJobs)
    if (!J->Dropped) Live.push_back(J.get());
  std::thread Runner;
  if (!Live.empty())
    Runner = std::thread([&] {
      Parallel::ForBands(static_cast<int>(Live.size()), 1, [&](int Begin, int End) {
        for (int I = Begin; I < End; ++I) {
          TJob& J = *Live[size_t(I)];
          bool Ok = false;
          try {
            Ok = InflateRecord(J);
          } catch (...) {
            Ok = false;
          }
          J.Input.reset();
          std::lock_guard<std::mutex> G(Lock);
          J.Ok = Ok;
          J.Done = true;
          Ready.notify_all();
        }
      });
    });
  // The workers must be done with the bitmaps before anything leaves this routine.
  struct TJoin {
    std::thread& T;
    ~TJoin() {
      if (T.joinable()) T.join();
    }
  } Join{Runner};
  for (const TAction& A : FActions) {
    if (A.Job < 0) {
      ProgressSkipPass();
      continue;
    }
    TJob* J = FJobs[size_t(A.Job)].get();
    ProgressBegin();
    TProgressGuard Guard;
    // The record's stream has its input; it tells so while it inflates on the workers.
    TZlibStream Stream(false);
    HookZStreamProgress(&Stream);
    Stream.Progress();
    WaitRunningIdle(Lock, Ready, [J] { return J->Done; }, &Stream);
    ProgressStep(1, 100);
  }
  if (Runner.joinable()) Runner.join();
  int Failed = NoFailure;
  for (TJob* J : Live) {
    if (J->Ok) {
      J->Target->Changed();
    } else {
      J->Target->Clear();
      Failed = std::min(Failed, J->Group);
    }
  }
  FJobs.clear();
  FActions.clear();
  return Failed;
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(LayerStreamState::Reset);
}  // namespace
