// The GIF reader, then every frame as the program shows it.
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/GifImage.h"

GW_FUZZ_INIT

namespace {
int LE16(const uint8_t* P) { return P[0] | P[1] << 8; }

// The largest picture the file declares: the logical screen or a frame, found by walking
// the blocks as far as they go.
int64_t DeclaredPixels(const uint8_t* Data, size_t Size) {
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (DeclaredPixels(Data, Size) > FuzzPixelBudget) return 0;
  try {
    TGIFImage Gif;
    Gif.LoadFromMemory(Data, Size);
    TBitmap Frame;
    for (int I = 0; I < static_cast<int>(Gif.Images.size()); ++I) {
      Gif.FrameToBitmap(I, Frame);
      int Index = 0;
      Gif.Images[I].TransparentIndex(Index);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
