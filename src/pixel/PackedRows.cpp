#include "pixel/PackedRows.h"

#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "pixel/Parallel.h"

namespace {

// About a megabyte of rows a band: enough for zstd to find its matches, small enough that
// a picture of a few megapixels spreads over every core.
constexpr int64_t BandBytes = int64_t{1} << 20;
// Packing must save at least this share of the bytes to be kept.
constexpr int64_t KeptIfUnder = 9;  // tenths of the raw size

inline uint8_t Median(uint8_t A, uint8_t B, uint8_t C) {
  const uint8_t Max = std::max(A, B), Min = std::min(A, B);
  if (C >= Max) return Min;
  if (C <= Min) return Max;
  return static_cast<uint8_t>(A + B - C);
}

// The residuals of one row: Row less its prediction from the row above (Up, nullptr on a
// band's first row) and the pixel to the left.
void Residuals(const uint8_t* Row, const uint8_t* Up, int64_t N, int Step, uint8_t* Out) {
  const int64_t Head = std::min<int64_t>(Step, N);
  if (!Up) {
    for (int64_t i = 0; i < Head; ++i) Out[i] = Row[i];
    for (int64_t i = Head; i < N; ++i) Out[i] = static_cast<uint8_t>(Row[i] - Row[i - Step]);
    return;
  }
  for (int64_t i = 0; i < Head; ++i) Out[i] = static_cast<uint8_t>(Row[i] - Up[i]);
  for (int64_t i = Head; i < N; ++i) Out[i] = static_cast<uint8_t>(Row[i] - Median(Row[i - Step], Up[i], Up[i - Step]));
}

// The inverse in place: Row holds the residuals and becomes the pixels (the row above and
// the pixels to the left are already back).
void Reconstruct(uint8_t* Row, const uint8_t* Up, int64_t N, int Step) {
  const int64_t Head = std::min<int64_t>(Step, N);
  if (!Up) {
    for (int64_t i = Head; i < N; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Row[i - Step]);
    return;
  }
  for (int64_t i = 0; i < Head; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Up[i]);
  for (int64_t i = Head; i < N; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Median(Row[i - Step], Up[i], Up[i - Step]));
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
    std::vector<std::vector<uint8_t>> Packed(static_cast<size_t>(Bands));
    std::atomic<bool> Failed{false};
    Parallel::ForEachBand(Bands, [&](int B) {
      const int First = B * P->FBandRows, Last = std::min(RowCount, First + P->FBandRows);
      const size_t Size = static_cast<size_t>(RowBytes) * static_cast<size_t>(Last - First);
      std::vector<uint8_t> Left(Size);
      for (int y = First; y < Last; ++y) {
        const uint8_t* Row = Rows + static_cast<size_t>(y) * static_cast<size_t>(RowBytes);
        Residuals(Row, y > First ? Row - RowBytes : nullptr, RowBytes, Step,
                  Left.data() + static_cast<size_t>(y - First) * static_cast<size_t>(RowBytes));
      }
      std::vector<uint8_t>& Out = Packed[static_cast<size_t>(B)];
      Out.resize(ZSTD_compressBound(Size));
      const size_t Got = ZSTD_compress(Out.data(), Out.size(), Left.data(), Size, 1);
      if (ZSTD_isError(Got)) {
        Failed = true;
        Out.clear();
        return;
      }
      Out.resize(Got);
      Out.shrink_to_fit();
    });
    if (Failed) return nullptr;
    size_t Total = 0;
    for (const auto& Band : Packed) Total += Band.size();
    if (static_cast<int64_t>(Total) * 10 > RowBytes * RowCount * KeptIfUnder) return nullptr;
    P->FData.reserve(Total);
    P->FBandEnds.reserve(Packed.size());
    for (auto& Band : Packed) {
      P->FData.insert(P->FData.end(), Band.begin(), Band.end());
      P->FBandEnds.push_back(P->FData.size());
      std::vector<uint8_t>().swap(Band);
    }
    return P;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool TPackedRows::Unpack(uint8_t* Out) const {
  if (!Out) return false;
  const int Bands = static_cast<int>(FBandEnds.size());
  std::atomic<bool> Ok{true};
  Parallel::ForEachBand(Bands, [&](int B) {
    const int First = B * FBandRows, Last = std::min(FRowCount, First + FBandRows);
    const size_t Size = static_cast<size_t>(FRowBytes) * static_cast<size_t>(Last - First);
    const size_t Begin = B == 0 ? 0 : FBandEnds[static_cast<size_t>(B) - 1];
    uint8_t* Band = Out + static_cast<size_t>(First) * static_cast<size_t>(FRowBytes);
    const size_t Got = ZSTD_decompress(Band, Size, FData.data() + Begin, FBandEnds[static_cast<size_t>(B)] - Begin);
    if (ZSTD_isError(Got) || Got != Size) {
      Ok = false;
      return;
    }
    for (int y = First; y < Last; ++y) {
      uint8_t* Row = Band + static_cast<size_t>(y - First) * static_cast<size_t>(FRowBytes);
      Reconstruct(Row, y > First ? Row - FRowBytes : nullptr, FRowBytes, FStep);
    }
  });
  return Ok;
}
