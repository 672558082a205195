// oneTBB before Qt, whose emit macro its headers use as a name.
#include <tbb/parallel_for.h>

#include "platform/PngRows.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Rounds up to whole bytes: 10 pixels of 2 bits are 20 bits, and (20 + 7) / 8 gives 3. Both
// factors are widened first so the product is not formed in int.
size_t PngStoredRowBytes(int Width, int FileBits) {
  return (static_cast<size_t>(Width) * static_cast<size_t>(FileBits) + 7) / 8;
}

bool PngUnfilterRow(uint8_t Filter, uint8_t* Row, const uint8_t* Prev, size_t Bytes, size_t Bpp) {
  // Clamped so that the loops over the first pixel's bytes stay inside a row shorter than Bpp,
  // such as an empty one.
  const size_t B = Bpp < Bytes ? Bpp : Bytes;
  switch (Filter) {
    case 0:
      return true;
    case 1:
      // Must run left to right: Row[i - B] has to be the restored byte, not the filtered one. The
      // first B bytes have no left neighbour, which counts as zero, so they stay as stored.
      for (size_t i = B; i < Bytes; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Row[i - B]);
      return true;
    case 2:
      if (Prev)
        for (size_t i = 0; i < Bytes; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Prev[i]);
      return true;
    case 3:
      if (!Prev) {
        for (size_t i = B; i < Bytes; ++i) Row[i] = static_cast<uint8_t>(Row[i] + (Row[i - B] >> 1));
      } else {
        for (size_t i = 0; i < B; ++i) Row[i] = static_cast<uint8_t>(Row[i] + (Prev[i] >> 1));
        // The sum is formed in int, so it can reach 510 before it is halved; only the final
        // addition wraps modulo 256.
        for (size_t i = B; i < Bytes; ++i) Row[i] = static_cast<uint8_t>(Row[i] + ((Row[i - B] + Prev[i]) >> 1));
      }
      return true;
    case 4:
      if (!Prev) {  // above and above-left are zero: the left byte is the prediction
        for (size_t i = B; i < Bytes; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Row[i - B]);
      } else {
        for (size_t i = 0; i < B; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Prev[i]);
        for (size_t i = B; i < Bytes; ++i) {
          const int A = Row[i - B], U = Prev[i], C = Prev[i - B];
          const int Pa = std::abs(U - C), Pb = std::abs(A - C), Pc = std::abs(A + U - 2 * C);
          // Ties go to left, then above, then above-left, and the order of the tests must stay so.
          // With A = 10, U = 20, C = 12 the distances are 8, 2 and 6, so the prediction is U, 20.
          const int Pred = (Pa <= Pb && Pa <= Pc) ? A : Pb <= Pc ? U : C;
          Row[i] = static_cast<uint8_t>(Row[i] + Pred);
        }
      }
      return true;
    default:
      return false;
  }
}

namespace {

// The index of pixel X in a row of packed indices of Bits (1, 2, 4 or 8) bits, first
// pixel in the high bits.
inline int Index(const uint8_t* Src, int X, int Bits) {
  if (Bits == 8) return Src[X];
  const int PerByte = 8 / Bits;
  // For X = 5 and 2 bits a pixel, PerByte is 4: the index lies in byte 1, shifted right by (4 - 1
  // - 1) * 2 = 4.
  const int Shift = (PerByte - 1 - X % PerByte) * Bits;
  return (Src[X / PerByte] >> Shift) & ((1 << Bits) - 1);
}

}  // namespace

void PngConvertRow(const TPngRowFormat& F, const uint8_t* S, uint8_t* D) {
  const size_t W = static_cast<size_t>(F.Width);
  switch (F.Conversion) {
    case TPngRowConversion::rcCopy: {
      const size_t Bits = W * static_cast<size_t>(F.FileBits);
      const size_t Whole = Bits / 8;
      std::memcpy(D, S, Whole);
      if (Bits % 8) {
        // Mask of the last byte's bits that belong to the row. Ten 1-bit pixels leave 2 bits over:
        // 0xFF00 >> 2 is 0x3FC0, cut to 0xC0.
        const auto Ours = static_cast<uint8_t>(0xFF00u >> (Bits % 8));
        D[Whole] = static_cast<uint8_t>((S[Whole] & Ours) | (D[Whole] & ~Ours));
      }
      break;
    }
    case TPngRowConversion::rcGrey2To8:
      for (size_t x = 0; x < W; ++x) D[x] = static_cast<uint8_t>(Index(S, static_cast<int>(x), 2) * 0x55);
      break;
    case TPngRowConversion::rcUnpack2:
      for (size_t x = 0; x < W; ++x) D[x] = static_cast<uint8_t>(Index(S, static_cast<int>(x), 2));
      break;
    case TPngRowConversion::rcGrey16To8:
      for (size_t x = 0; x < W; ++x) D[x] = PngScale16(S[2 * x], S[2 * x + 1]);
      break;
    case TPngRowConversion::rcRgb8ToBgr:
      for (size_t x = 0; x < W; ++x, S += 3, D += 3) {
        const uint8_t R = S[0], G = S[1], B = S[2];
        D[0] = B;
        D[1] = G;
        D[2] = R;
      }
      break;
    case TPngRowConversion::rcRgb16ToBgr:
      for (size_t x = 0; x < W; ++x, S += 6, D += 3) {
        // Samples are stored high byte first, so blue, the third sample, is bytes 4 and 5.
        D[0] = PngScale16(S[4], S[5]);
        D[1] = PngScale16(S[2], S[3]);
        D[2] = PngScale16(S[0], S[1]);
      }
      break;
    case TPngRowConversion::rcRgba8ToBgra:
      for (size_t x = 0; x < W; ++x, S += 4, D += 4) {
        uint32_t P;
        std::memcpy(&P, S, 4);
        // Little-endian words: red in the low byte becomes blue there.
        P = (P & 0xFF00FF00u) | ((P & 0xFFu) << 16) | ((P >> 16) & 0xFFu);
        std::memcpy(D, &P, 4);
      }
      break;
    case TPngRowConversion::rcRgba16ToBgra:
      for (size_t x = 0; x < W; ++x, S += 8, D += 4) {
        D[0] = PngScale16(S[4], S[5]);
        D[1] = PngScale16(S[2], S[3]);
        D[2] = PngScale16(S[0], S[1]);
        D[3] = PngScale16(S[6], S[7]);
      }
      break;
    case TPngRowConversion::rcGreyAlpha8ToBgra:
      for (size_t x = 0; x < W; ++x, S += 2, D += 4) {
        D[0] = D[1] = D[2] = S[0];
        D[3] = S[1];
      }
      break;
    case TPngRowConversion::rcGreyAlpha16ToBgra:
      for (size_t x = 0; x < W; ++x, S += 4, D += 4) {
        D[0] = D[1] = D[2] = PngScale16(S[0], S[1]);
        D[3] = PngScale16(S[2], S[3]);
      }
      break;
    case TPngRowConversion::rcPaletteToBgra:
      for (size_t x = 0; x < W; ++x, D += 4) std::memcpy(D, F.PaletteBgra + 4 * Index(S, static_cast<int>(x), F.FileBits), 4);
      break;
  }
}

bool PngUnfilterAndConvert(uint8_t* Data, int Height, const TPngRowFormat& F,
                           const std::function<uint8_t*(int Y)>& Dest, const std::function<void(int Rows)>& Done) {
  const size_t Bytes = PngStoredRowBytes(F.Width, F.FileBits);
  const size_t Step = Bytes + 1;
  // Pixels smaller than a byte are filtered against the previous byte, hence a distance of 1.
  const size_t Bpp = F.FileBits >= 8 ? static_cast<size_t>(F.FileBits / 8) : 1;
  // The runs: each begins at a row whose filter does not look at the row above.
  std::vector<int> Starts;
  for (int y = 0; y < Height; ++y) {
    const uint8_t Filter = Data[static_cast<size_t>(y) * Step];
    if (Filter > 4) return false;
    // Row 0 opens a run whatever its filter, since it is given no row above. Filters 1, 2, 4, 0, 2
    // give runs starting at 0 and 3; the Height pushed after the loop closes the last one.
    if (y == 0 || Filter <= 1) Starts.push_back(y);
  }
  Starts.push_back(Height);
  const int Runs = static_cast<int>(Starts.size()) - 1;
  constexpr int Steps = 4;
  int First = 0;
  for (int S = 1; S <= Steps && First < Runs; ++S) {
    // The runs that start before the step's share of the rows.
    int Last = First;
    // With 100 rows the bounds are 25, 50, 75 and 100. A run belongs to the step in which it
    // starts, even if it ends far beyond the bound, so steps can be uneven or empty and Done can
    // repeat a count. The last step takes whatever is left.
    const int64_t Bound = static_cast<int64_t>(Height) * S / Steps;
    while (Last < Runs && (S == Steps || Starts[static_cast<size_t>(Last)] < Bound)) ++Last;
    // Rows inside a run stay in order on one thread because each may need the row above restored.
    // Different runs share no such need, so they may go in parallel; Dest is therefore called from
    // several threads at once and must allow it. The call returns when the whole step is finished,
    // which makes the count given to Done true.
    tbb::parallel_for(tbb::blocked_range<int>(First, Last, 8), [&](const tbb::blocked_range<int>& R) {
      for (int Run = R.begin(); Run != R.end(); ++Run)
        for (int y = Starts[static_cast<size_t>(Run)]; y < Starts[static_cast<size_t>(Run) + 1]; ++y) {
          uint8_t* Row = Data + static_cast<size_t>(y) * Step;
          PngUnfilterRow(Row[0], Row + 1, y > 0 ? Row + 1 - Step : nullptr, Bytes, Bpp);
          PngConvertRow(F, Row + 1, Dest(y));
        }
    });
    First = Last;
    if (Done) Done(Starts[static_cast<size_t>(First)]);
  }
  return true;
}
