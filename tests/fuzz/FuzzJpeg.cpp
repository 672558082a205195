// The JPEG reader at every scale, and the frame-header walk that picks the thumbnail
// scale.
#include "FuzzSupport.h"
#include "files/JpegUtils.h"
#include "platform/JpegImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  int W = 0, H = 0;
  JpegSofSize(Data, Size, W, H);
  // The scale comes from the input, so that every one is reached.
  const TJPEGScale Scale = static_cast<TJPEGScale>(Size ? Data[Size - 1] % 4 : 0);
  try {
    TJPEGImage Jpeg;
    Jpeg.Scale = Scale;
    Jpeg.LoadFromMemory(Data, Size);
  } catch (const std::exception&) {
  }
  return 0;
}
