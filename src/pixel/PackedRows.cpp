#include "pixel/PackedRows.h"

#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
  if (Step == 3 && N >= 3) {
    // A pixel at a time, its three bytes in three lanes of 16 bits: the median as a clamp
    // (see Median), then the residual. Four bytes are read and written per pixel (the
    // fourth is the next pixel's, written again by it); the row's last pixel is left to
    // the loop below, so that nothing past the row is read or written.
    const __m128i Zero = _mm_setzero_si128(), Byte = _mm_set1_epi16(0xFF);
    const auto Load = [&](const uint8_t* P) {
      int32_t V;
      std::memcpy(&V, P, 4);
      return _mm_unpacklo_epi8(_mm_cvtsi32_si128(V), Zero);
    };
    uint8_t First[4] = {Row[0], Row[1], Row[2], 0};
    __m128i A = Load(First);
    for (; i + 3 < N; i += 3) {
      const __m128i B = Load(Up + i), C = Load(Up + i - 3), R = Load(Res + i);
      const __m128i Min = _mm_min_epi16(A, B), Max = _mm_max_epi16(A, B);
      const __m128i P = _mm_max_epi16(_mm_min_epi16(_mm_sub_epi16(_mm_add_epi16(A, B), C), Max), Min);
      A = _mm_and_si128(_mm_add_epi16(P, R), Byte);
      const int32_t V = _mm_cvtsi128_si32(_mm_packus_epi16(A, A));
      std::memcpy(Row + i, &V, 4);
    }
  }
#else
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
  }
#endif
  if (Step == 1 && N >= 1) {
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

// The threads RunLater started that have not ended; the program waits for them at its end,
// before what they use goes away.
struct TLaterThreads {
  std::mutex Lock;
  std::condition_variable Ended;
  int Running = 0;
  ~TLaterThreads() {
    std::unique_lock<std::mutex> Guard(Lock);
    Ended.wait(Guard, [this] { return Running == 0; });
  }
};

// Runs Fn on a thread of its own while the caller goes on (its band work spreads over the
// cores as usual); an exception from it is dropped.
void RunLater(std::function<void()> Fn) {
  static TLaterThreads Threads;
  auto Work = std::make_shared<std::function<void()>>(std::move(Fn));
  {
    std::lock_guard<std::mutex> Guard(Threads.Lock);
    ++Threads.Running;
  }
  const auto Run = [Work] {
    try {
      (*Work)();
    } catch (...) {
    }
    std::lock_guard<std::mutex> Guard(Threads.Lock);
    --Threads.Running;
    Threads.Ended.notify_all();
  };
  try {
    std::thread(Run).detach();
  } catch (const std::system_error&) {
    Run();  // no thread to be had: the work is done here
  }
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

std::shared_ptr<TPackingRows> TPackingRows::Start(std::unique_ptr<uint8_t[]> Rows, int64_t RowBytes, int RowCount,
                                                  int Step) {
  auto P = std::make_shared<TPackingRows>(std::move(Rows), RowBytes, RowCount, Step);
  RunLater([P] { P->Run(); });
  return P;
}

bool TPackingRows::Run() {
  {
    std::lock_guard<std::mutex> Guard(FLock);
    if (FState != TState::Waiting) return false;
    FState = TState::Running;
  }
  // The rows are read by this thread alone while Running: no one else touches them.
  std::unique_ptr<TPackedRows> Packed = TPackedRows::Pack(FRows.get(), FRowBytes, FRowCount, FStep);
  std::lock_guard<std::mutex> Guard(FLock);
  FPacked = std::move(Packed);
  if (FPacked) FRows.reset();
  FState = TState::Ended;
  FEnded.notify_all();
  return true;
}

std::unique_ptr<TPackedRows> TPackingRows::Take(std::unique_ptr<uint8_t[]>& Rows) {
  Run();
  std::unique_lock<std::mutex> Guard(FLock);
  FEnded.wait(Guard, [this] { return FState == TState::Ended; });
  Rows = std::move(FRows);
  return std::move(FPacked);
}

void TPackingRows::Abandon() {
  std::lock_guard<std::mutex> Guard(FLock);
  if (FState == TState::Waiting) {
    FState = TState::Ended;
    FRows.reset();
  }
}
