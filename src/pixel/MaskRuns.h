// A row of a grey mask (three bytes a pixel, the first one read) walked in runs: where
// the mask is black the source pixels come whole, where it is white nothing changes; only
// the pixels in between are weighed one by one. Shapes drawn as masks are mostly black
// inside and white outside, so most of a row goes by runs of bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace MaskRuns {

// How many pixels from i on, up to Count, have all three bytes of the mask row M at V (0
// or 255): eight pixels a step while their 24 bytes all are, then one by one on the blue
// byte alone, the one that counts.
inline int RunEnd(const uint8_t* M, int i, int Count, uint8_t V) {
  const uint64_t Word = V ? ~uint64_t{0} : 0;
  while (i + 8 <= Count) {
    uint64_t W[3];
    std::memcpy(W, M + size_t(i) * 3, sizeof W);
    if ((W[0] ^ Word) | (W[1] ^ Word) | (W[2] ^ Word)) break;
    i += 8;
  }
  while (i < Count && M[size_t(i) * 3] == V) ++i;
  return i;
}

// Walks Count pixels of the mask row M: the pixels where its byte is 0 are copied from S
// to D (rows of three-byte pixels), those where it is 255 are left, and Mixed(i, m) is
// called for each other pixel i (mask byte m).
template <class TMixed>
void CopyBlackSkipWhite(uint8_t* D, const uint8_t* S, const uint8_t* M, int Count, TMixed Mixed) {
  int i = 0;
  while (i < Count) {
    const int m = M[size_t(i) * 3];
    if (m == 255) {
      i = RunEnd(M, i + 1, Count, 255);
    } else if (m == 0) {
      const int Begin = i;
      i = RunEnd(M, i + 1, Count, 0);
      std::memcpy(D + size_t(Begin) * 3, S + size_t(Begin) * 3, size_t(i - Begin) * 3);
    } else {
      Mixed(i, m);
      ++i;
    }
  }
}

}  // namespace MaskRuns
