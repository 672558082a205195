// The GIF reader, then every frame as the program shows it.
#include <algorithm>

#include "FuzzDeclared.h"
#include "FuzzSupport.h"
#include "platform/GifImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (GifDeclaredPixels(Data, Size) > FuzzPixelBudget) return 0;
  // An exception from loading or from one frame skips the remaining frames and still ends the
  // input normally.
  try {
    TGIFImage Gif;
    Gif.LoadFromMemory(Data, Size);
    // Shared by all frames, so each later call receives the bitmap as the previous frame left it.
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
