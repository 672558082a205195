// The BMP reader, then the conversion every opened picture goes through.
#include "FuzzSupport.h"
#include "platform/BmpCodec.h"
#include "platform/Graphics.h"

GW_FUZZ_INIT

namespace {
// The size the info header declares (OS/2 core headers hold 16-bit sides); 0 when there
// is no header to read.
int64_t DeclaredPixels(const uint8_t* Data, size_t Size) {
  if (Size < 26) return 0;
  if (FuzzLE32(Data + 14) == 12) return int64_t{Data[18] | Data[19] << 8} * (Data[20] | Data[21] << 8);
  const int64_t W = static_cast<int32_t>(FuzzLE32(Data + 18));
  const int64_t H = static_cast<int32_t>(FuzzLE32(Data + 22));
  return (W < 0 ? -W : W) * (H < 0 ? -H : H);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (DeclaredPixels(Data, Size) > FuzzPixelBudget) return 0;
  TBitmap Bitmap;
  try {
    LoadBmpFromMemory(Data, Size, Bitmap);
    if (!Bitmap.Empty()) Bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  } catch (const std::exception&) {
  }
  return 0;
}
