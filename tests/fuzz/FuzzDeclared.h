// The size a picture file declares in its header, read without decoding it, so that a
// harness can pass over inputs whose valid pictures are only large (FuzzPixelBudget).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

inline int64_t BmpDeclaredPixels(const uint8_t* Data, size_t Size) {
  if (Size < 26) return 0;
  if (FuzzLE32(Data + 14) == 12) return int64_t{Data[18] | Data[19] << 8} * (Data[20] | Data[21] << 8);
  const int64_t W = static_cast<int32_t>(FuzzLE32(Data + 18));
  const int64_t H = static_cast<int32_t>(FuzzLE32(Data + 22));
  return (W < 0 ? -W : W) * (H < 0 ? -H : H);
}

inline int64_t PngDeclaredPixels(const uint8_t* Data, size_t Size) {
  // Two 32-bit sides: their product fits 64 bits unsigned.
  return Size >= 24 ? static_cast<int64_t>(std::min<uint64_t>(uint64_t{FuzzBE32(Data + 16)} * FuzzBE32(Data + 20),
                                                              uint64_t{INT64_MAX}))
                    : 0;
}

// The largest of the logical screen and the frames, found by walking the blocks as far
// as they go.
inline int64_t GifDeclaredPixels(const uint8_t* Data, size_t Size) {
  const auto LE16 = [](const uint8_t* P) { return P[0] | P[1] << 8; };
  if (Size < 13) return 0;
  int64_t Largest = int64_t{LE16(Data + 6)} * LE16(Data + 8);
  size_t P = 13;
  if (Data[10] & 0x80) P += 3u << ((Data[10] & 7) + 1);
  const auto SkipSubBlocks = [&] {
    while (P < Size && Data[P] != 0) P += Data[P] + 1u;
    ++P;
  };
  while (P < Size) {
    if (Data[P] == 0x21) {
      P += 2;
      SkipSubBlocks();
    } else if (Data[P] == 0x2C && P + 10 <= Size) {
      Largest = std::max(Largest, int64_t{LE16(Data + P + 5)} * LE16(Data + P + 7));
      const uint8_t Flags = Data[P + 9];
      P += 10;
      if (Flags & 0x80) P += 3u << ((Flags & 7) + 1);
      ++P;  // the code size
      SkipSubBlocks();
    } else {
      break;
    }
  }
  return Largest;
}

// The frame header's size of a JPEG (any kind of frame), found by walking the segments.
inline int64_t JpegDeclaredPixels(const uint8_t* Data, size_t Size) {
  if (Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8) return 0;
  size_t P = 2;
  while (P + 4 <= Size) {
    if (Data[P] != 0xFF) {
      ++P;
      continue;
    }
    const uint8_t M = Data[P + 1];
    if (M == 0xFF || M == 0x01 || M == 0x00 || (M >= 0xD0 && M <= 0xD7)) {
      P += M == 0xFF ? 1 : 2;
      continue;
    }
    const size_t Length = Data[P + 2] << 8 | Data[P + 3];
    if (M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC && P + 9 <= Size) {
      const int64_t H = Data[P + 5] << 8 | Data[P + 6], W = Data[P + 7] << 8 | Data[P + 8];
      return W * (H ? H : 65535);
    }
    P += 2 + Length;
  }
  return 0;
}
