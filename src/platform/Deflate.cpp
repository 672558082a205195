/*
 * Compresses or inflates whole buffers with libdeflate, and inflates a stream piecewise with zlib.
 * The whole-buffer functions make a codec object per call and share no state between calls. The
 * piecewise reader keeps a zlib state and one input block: Read and AtEnd inflate from the block
 * and call Refill when it is used up. Mark copies the zlib state with the matching device
 * position, and Return puts both back.
 */
#include "platform/Deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QIODevice>
#include <algorithm>

#include "platform/Graphics.h"
#include "platform/LargePages.h"

namespace {

struct TCompressorDeleter {
  void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
};
struct TDecompressorDeleter {
  void operator()(libdeflate_decompressor* D) const { libdeflate_free_decompressor(D); }
};

[[noreturn]] void OutOfMemory() {
  throw EOutOfResources("Not enough storage is available to process this command.");
}

}  // namespace

TDeflatedBuffer DeflateZlib(const uint8_t* Data, size_t Size, int Level) {
  std::unique_ptr<libdeflate_compressor, TCompressorDeleter> C(libdeflate_alloc_compressor(std::clamp(Level, 0, 12)));
  if (!C) OutOfMemory();
  const size_t Bound = libdeflate_zlib_compress_bound(C.get(), Size);
  TDeflatedBuffer Out;
  Out.Data.reset(static_cast<uint8_t*>(std::malloc(Bound)));
  if (!Out.Data) OutOfMemory();
  AdviseLargePages(Out.Data.get(), Bound);
  Out.Size = libdeflate_zlib_compress(C.get(), Data, Size, Out.Data.get(), Bound);
  // Within the bound the compressor always succeeds.
  if (Out.Size == 0) OutOfMemory();
  // Large blocks are mappings of their own: shrinking gives the rest back without a copy.
  if (auto* Smaller = static_cast<uint8_t*>(std::realloc(Out.Data.get(), Out.Size))) {
    (void)Out.Data.release();
    // realloc has already disposed of the old block, hence the release before this reset, which
    // would otherwise free it twice. If realloc fails, the old block stays owned and is returned
    // unshrunk.
    Out.Data.reset(Smaller);
  }
  return Out;
}

bool InflateZlibExactly(const uint8_t* In, size_t InSize, uint8_t* Out, size_t OutSize) {
  std::unique_ptr<libdeflate_decompressor, TDecompressorDeleter> D(libdeflate_alloc_decompressor());
  if (!D) OutOfMemory();
  size_t Used = 0, Written = 0;
  const libdeflate_result R = libdeflate_zlib_decompress_ex(D.get(), In, InSize, Out, OutSize, &Used, &Written);
  // Given a place for the written count, libdeflate reports success for a short output too, so the
  // count must be compared.
  return R == LIBDEFLATE_SUCCESS && Written == OutSize;
}

// --- A stream inflated a piece at a time

struct TZlibPieceReader::TState {
  z_stream Z{};
  bool Live = false;
  ~TState() {
    if (Live) inflateEnd(&Z);
  }
};

struct TZlibPieceReader::TMark {
  TState State;
  int64_t Next = 0;
  int64_t Position = 0;
  bool Ended = false;
};

namespace {
constexpr size_t PieceBytes = size_t(1) << 16;
}  // namespace

TZlibPieceReader::TZlibPieceReader(QIODevice& Device, int64_t Offset, int64_t Size)
    : FDevice(Device), FEnd(Offset + std::max<int64_t>(Size, 0)), FNext(Offset), F(std::make_unique<TState>()) {
  if (inflateInit(&F->Z) != Z_OK) {
    FFailed = true;
    return;
  }
  F->Live = true;
}

TZlibPieceReader::~TZlibPieceReader() = default;

bool TZlibPieceReader::Fail() {
  FFailed = true;
  return false;
}

// Call only when avail_in is 0, since the block is overwritten. A range of 150000 bytes comes in
// as 65536, 65536 and 18928; after that it returns false.
bool TZlibPieceReader::Refill() {
  const int64_t N = std::min<int64_t>(PieceBytes, FEnd - FNext);
  if (N <= 0) return false;
  FInput.resize(PieceBytes);
  if (!FDevice.seek(FNext) || FDevice.read(reinterpret_cast<char*>(FInput.data()), N) != N) return false;
  FNext += N;
  F->Z.next_in = FInput.data();
  F->Z.avail_in = static_cast<uInt>(N);
  return true;
}

bool TZlibPieceReader::Read(uint8_t* Out, size_t Count) {
  if (FFailed) return false;
  if (Count == 0) return true;
  if (FEnded) return Fail();
  z_stream& Z = F->Z;
  while (Count > 0) {
    if (Z.avail_in == 0 && !Refill()) return Fail();
    // avail_out is a 32-bit field, so a larger Count is inflated in turns of at most 1 GiB.
    const uInt Take = static_cast<uInt>(std::min<size_t>(Count, 1u << 30));
    Z.next_out = Out;
    Z.avail_out = Take;
    const int R = inflate(&Z, Z_NO_FLUSH);
    const size_t Made = Take - Z.avail_out;
    Out += Made;
    Count -= Made;
    FPosition += static_cast<int64_t>(Made);
    if (R == Z_STREAM_END) {
      FEnded = true;
      if (Count > 0) return Fail();
      break;
    }
    if (R != Z_OK && R != Z_BUF_ERROR) return Fail();
  }
  return true;
}

// After the last data byte, the end code and checksum may still be unread; inflating towards one
// spare byte makes zlib go through them.
bool TZlibPieceReader::AtEnd() {
  if (FFailed) return false;
  z_stream& Z = F->Z;
  uint8_t Spare;
  while (!FEnded) {
    if (Z.avail_in == 0 && !Refill()) return Fail();
    Z.next_out = &Spare;
    Z.avail_out = 1;
    const int R = inflate(&Z, Z_NO_FLUSH);
    // A byte more than was asked for: the stream holds more than its record.
    if (Z.avail_out == 0) return Fail();
    if (R == Z_STREAM_END) FEnded = true;
    else if (R != Z_OK && R != Z_BUF_ERROR) return Fail();
  }
  return true;
}

void TZlibPieceReader::TMarkDeleter::operator()(TMark* Mark) const { delete Mark; }

TZlibPieceReader::TMarkPtr TZlibPieceReader::Mark() const {
  if (FFailed) return nullptr;
  TMarkPtr M(new TMark);
  if (inflateCopy(&M->State.Z, &F->Z) != Z_OK) return nullptr;
  M->State.Live = true;
  // The compressed bytes not yet taken are read again from the device on return.
  M->Next = FNext - F->Z.avail_in;
  M->Position = FPosition;
  M->Ended = FEnded;
  return M;
}

bool TZlibPieceReader::Return(const TMark& Mark) {
  auto S = std::make_unique<TState>();
  if (inflateCopy(&S->Z, const_cast<z_stream*>(&Mark.State.Z)) != Z_OK) return Fail();
  S->Live = true;
  // The copied next_in points into FInput, which may have been refilled since the mark; with no
  // input left, the next inflation refills from Mark.Next.
  S->Z.next_in = nullptr;
  S->Z.avail_in = 0;
  // The state changes hands by pointer because zlib's internal state refers back to the address of
  // its z_stream.
  F = std::move(S);
  FNext = Mark.Next;
  FPosition = Mark.Position;
  FEnded = Mark.Ended;
  // A successful return also revives a reader that failed after the mark.
  FFailed = false;
  return true;
}
