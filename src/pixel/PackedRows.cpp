#include "pixel/PackedRows.h"

#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "pixel/Parallel.h"

namespace {

// About half a megabyte of rows a band: enough for zstd to find its matches, small enough
// that a band and its residuals stay in a core's own cache while it is unpacked, and that
// a 24-megapixel picture makes some 140 bands, which eight cores share evenly.
constexpr int64_t BandBytes = int64_t{1} << 19;
// Packing must save at least this share of the bytes to be kept.
constexpr int64_t KeptIfUnder = 9;  // tenths of the raw size
// A thread keeps its scratch blocks up to this size for its next band.
constexpr size_t KeptScratch = size_t{4} << 20;

// The median of A, B and C when C is the third neighbour: A + B - C held between the
// smaller and the larger of A and B (the same value as the three-way comparison, with no
// branch, so that the loops below vectorise or run without mispredictions).
inline int Median(int A, int B, int C) {
  const int Min = std::min(A, B), Max = std::max(A, B);
  return std::clamp(A + B - C, Min, Max);
}

// The residuals of one row: Row less its prediction from the row above (Up, nullptr on a
// band's first row) and the pixel to the left.
void Residuals(const uint8_t* __restrict Row, const uint8_t* __restrict Up, int64_t N, int Step,
               uint8_t* __restrict Out) {
  const int64_t Head = std::min<int64_t>(Step, N);
  if (!Up) {
    for (int64_t i = 0; i < Head; ++i) Out[i] = Row[i];
    for (int64_t i = Head; i < N; ++i) Out[i] = static_cast<uint8_t>(Row[i] - Row[i - Step]);
    return;
  }
  for (int64_t i = 0; i < Head; ++i) Out[i] = static_cast<uint8_t>(Row[i] - Up[i]);
  for (int64_t i = Head; i < N; ++i) Out[i] = static_cast<uint8_t>(Row[i] - Median(Row[i - Step], Up[i], Up[i - Step]));
}

// The inverse: Row becomes the pixels whose residuals are Res, the row above (Up) being
// back already. Each pixel needs the one to its left, so the bytes of a 3-byte pixel run
// as three chains held in registers.
void Reconstruct(const uint8_t* __restrict Res, const uint8_t* __restrict Up, int64_t N, int Step,
                 uint8_t* __restrict Row) {
  const int64_t Head = std::min<int64_t>(Step, N);
  int64_t i = Head;
  if (!Up) {
    for (int64_t k = 0; k < Head; ++k) Row[k] = Res[k];
    if (Step == 3 && N >= 3) {
      uint8_t A0 = Row[0], A1 = Row[1], A2 = Row[2];
      for (; i + 3 <= N; i += 3) {
        Row[i] = A0 = static_cast<uint8_t>(Res[i] + A0);
        Row[i + 1] = A1 = static_cast<uint8_t>(Res[i + 1] + A1);
        Row[i + 2] = A2 = static_cast<uint8_t>(Res[i + 2] + A2);
      }
    } else if (Step == 1 && N >= 1) {
      uint8_t A = Row[0];
      for (; i < N; ++i) Row[i] = A = static_cast<uint8_t>(Res[i] + A);
    }
    for (; i < N; ++i) Row[i] = static_cast<uint8_t>(Res[i] + Row[i - Step]);
    return;
  }
  for (int64_t k = 0; k < Head; ++k) Row[k] = static_cast<uint8_t>(Res[k] + Up[k]);
  if (Step == 3 && N >= 3) {
    int A0 = Row[0], A1 = Row[1], A2 = Row[2];
    for (; i + 3 <= N; i += 3) {
      A0 = static_cast<uint8_t>(Res[i] + Median(A0, Up[i], Up[i - 3]));
      A1 = static_cast<uint8_t>(Res[i + 1] + Median(A1, Up[i + 1], Up[i - 2]));
      A2 = static_cast<uint8_t>(Res[i + 2] + Median(A2, Up[i + 2], Up[i - 1]));
      Row[i] = static_cast<uint8_t>(A0);
      Row[i + 1] = static_cast<uint8_t>(A1);
      Row[i + 2] = static_cast<uint8_t>(A2);
    }
  } else if (Step == 1 && N >= 1) {
    int A = Row[0];
    for (; i < N; ++i) Row[i] = static_cast<uint8_t>(A = static_cast<uint8_t>(Res[i] + Median(A, Up[i], Up[i - 1])));
  }
  for (; i < N; ++i) Row[i] = static_cast<uint8_t>(Res[i] + Median(Row[i - Step], Up[i], Up[i - Step]));
}

struct TCCtxFree {
  void operator()(ZSTD_CCtx* C) const { ZSTD_freeCCtx(C); }
};
struct TDCtxFree {
  void operator()(ZSTD_DCtx* D) const { ZSTD_freeDCtx(D); }
};

// A block of uninitialised bytes a thread keeps from one band to the next (nothing is
// zeroed that is overwritten whole, and no fresh pages are faulted in per band).
class TThreadBlock {
 public:
  uint8_t* Get(size_t Bytes) {
    if (Bytes <= FSize) return FKept.get();
    if (Bytes <= KeptScratch) {
      FKept.reset();
      FSize = 0;
      FKept = std::make_unique_for_overwrite<uint8_t[]>(Bytes);
      FSize = Bytes;
      return FKept.get();
    }
    FOnce = std::make_unique_for_overwrite<uint8_t[]>(Bytes);
    return FOnce.get();
  }
  // Frees a block too large to keep.
  void Done() { FOnce.reset(); }

 private:
  std::unique_ptr<uint8_t[]> FKept, FOnce;
  size_t FSize = 0;
};

// What each thread keeps for its bands: the zstd contexts (whose tables are set up once,
// not per band) and two blocks, for the residuals and for the compressed bytes.
struct TThreadTools {
  std::unique_ptr<ZSTD_CCtx, TCCtxFree> Compress;
  std::unique_ptr<ZSTD_DCtx, TDCtxFree> Decompress;
  TThreadBlock Left, Packed;

  ZSTD_CCtx* CCtx() {
    if (!Compress) Compress.reset(ZSTD_createCCtx());
    if (!Compress) throw std::bad_alloc();
    return Compress.get();
  }
  ZSTD_DCtx* DCtx() {
    if (!Decompress) Decompress.reset(ZSTD_createDCtx());
    if (!Decompress) throw std::bad_alloc();
    return Decompress.get();
  }
};

TThreadTools& Tools() {
  thread_local TThreadTools T;
  return T;
}

}  // namespace

std::unique_ptr<TPackedRows> TPackedRows::Pack(const uint8_t* Rows, int64_t RowBytes, int RowCount, int Step) {
  if (!Rows || RowBytes <= 0 || RowCount <= 0 || Step <= 0) return nullptr;
  try {
    auto P = std::make_unique<TPackedRows>();
    P->FRowBytes = RowBytes;
    P->FRowCount = RowCount;
    P->FStep = Step;
    P->FBandRows = static_cast<int>(std::clamp<int64_t>(BandBytes / RowBytes, 1, RowCount));
    const int Bands = (RowCount + P->FBandRows - 1) / P->FBandRows;
    P->FBands.resize(static_cast<size_t>(Bands));
    std::atomic<bool> Failed{false};
    Parallel::ForEachBand(Bands, [&](int B) {
      const int First = B * P->FBandRows, Last = std::min(RowCount, First + P->FBandRows);
      const size_t Size = static_cast<size_t>(RowBytes) * static_cast<size_t>(Last - First);
      TThreadTools& T = Tools();
      uint8_t* Left = T.Left.Get(Size);
      for (int y = First; y < Last; ++y) {
        const uint8_t* Row = Rows + static_cast<size_t>(y) * static_cast<size_t>(RowBytes);
        Residuals(Row, y > First ? Row - RowBytes : nullptr, RowBytes, Step,
                  Left + static_cast<size_t>(y - First) * static_cast<size_t>(RowBytes));
      }
      const size_t Bound = ZSTD_compressBound(Size);
      uint8_t* Out = T.Packed.Get(Bound);
      const size_t Got = ZSTD_compressCCtx(T.CCtx(), Out, Bound, Left, Size, 1);
      if (ZSTD_isError(Got))
        Failed = true;
      else
        P->FBands[static_cast<size_t>(B)].assign(Out, Out + Got);
      T.Left.Done();
      T.Packed.Done();
    });
    if (Failed) return nullptr;
    for (const auto& Band : P->FBands) P->FBytes += static_cast<int64_t>(Band.size());
    if (P->FBytes * 10 > RowBytes * RowCount * KeptIfUnder) return nullptr;
    return P;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool TPackedRows::Unpack(uint8_t* Out, int64_t OutStride, uint8_t* Saved) const {
  if (!Out || OutStride < FRowBytes) return false;
  const int Bands = static_cast<int>(FBands.size());
  const size_t RowBytes = static_cast<size_t>(FRowBytes), Stride = static_cast<size_t>(OutStride);
  // Which bands wrote their rows, to put them back if another band fails.
  std::vector<uint8_t> Done;
  try {
    Done.assign(static_cast<size_t>(Bands), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::atomic<bool> Ok{true};
  Parallel::ForEachBand(Bands, [&](int B) {
    const int First = B * FBandRows, Last = std::min(FRowCount, First + FBandRows);
    const size_t Size = RowBytes * static_cast<size_t>(Last - First);
    const std::vector<uint8_t>& Packed = FBands[static_cast<size_t>(B)];
    TThreadTools& T = Tools();
    try {
      uint8_t* Res = T.Left.Get(Size);
      const size_t Got = ZSTD_decompressDCtx(T.DCtx(), Res, Size, Packed.data(), Packed.size());
      if (ZSTD_isError(Got) || Got != Size) {
        Ok = false;
      } else {
        for (int y = First; y < Last; ++y) {
          uint8_t* Row = Out + static_cast<size_t>(y) * Stride;
          if (Saved) std::memcpy(Saved + static_cast<size_t>(y) * RowBytes, Row, RowBytes);
          Reconstruct(Res + static_cast<size_t>(y - First) * RowBytes, y > First ? Row - Stride : nullptr, FRowBytes,
                      FStep, Row);
        }
        Done[static_cast<size_t>(B)] = 1;
      }
    } catch (const std::bad_alloc&) {
      Ok = false;
    }
    T.Left.Done();
  });
  if (Ok) return true;
  // Without Saved, Out is a fresh block the caller drops; with it, the rows of the bands
  // that were written go back.
  if (Saved)
    for (int B = 0; B < Bands; ++B) {
      if (!Done[static_cast<size_t>(B)]) continue;
      const int First = B * FBandRows, Last = std::min(FRowCount, First + FBandRows);
      for (int y = First; y < Last; ++y)
        std::memcpy(Out + static_cast<size_t>(y) * Stride, Saved + static_cast<size_t>(y) * RowBytes, RowBytes);
    }
  return false;
}
