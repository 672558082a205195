// The PNG reader of the platform and the program's PNG graphic over it.
#include "FuzzSupport.h"
#include "files/PngUtils.h"
#include "platform/PngImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The first chunk's width and height (IHDR).
  if (Size >= 24 && double(FuzzBE32(Data + 16)) * FuzzBE32(Data + 20) > FuzzPixelBudget) return 0;
  try {
    TPngImage Png;
    Png.LoadFromMemory(Data, Size);
    TBitmap Plain;
    Png.AssignTo(Plain);
  } catch (const std::exception&) {
  }
  try {
    TFuzzDevice In(Data, Size);
    TMyPngImage Png;
    Png.LoadFromStream(In.Device());
  } catch (const std::exception&) {
  }
  return 0;
}
