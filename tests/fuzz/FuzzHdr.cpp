// The floating-point image routines that decoded 16-bit and floating-point pictures go
// through. The input is a small description followed by the pixel values:
//   byte 0, 1   width - 1, height - 1 (up to 256 x 256)
//   byte 2      tone-mapping operator, byte 3 bit 0 by luminance, byte 4 exposure
//   bytes 5..12 a clip rectangle: left, top, right, bottom as signed 16-bit values
//   then blue, green, red, alpha floats, row by row (missing values stay 0)
// so that NaN, infinities, huge and negative values and odd rectangles all reach them.
#include <cstring>

#include "FuzzSupport.h"
#include "files/FreeUtils.h"
#include "files/HdrImg.h"
#include "files/HdrTonMap.h"

GW_FUZZ_INIT

namespace {
constexpr size_t HeaderSize = 13;

int16_t Int16At(const uint8_t* P) {
  int16_t V;
  std::memcpy(&V, P, 2);
  return V;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < HeaderSize) return 0;
  const int W = Data[0] + 1, H = Data[1] + 1;
  const uint8_t Operator = Data[2];
  const bool ByLuminance = Data[3] & 1;
  const int8_t Exposure = static_cast<int8_t>(Data[4]);
  const TRect Clip = Rect(Int16At(Data + 5), Int16At(Data + 7), Int16At(Data + 9), Int16At(Data + 11));
  try {
    THdrImage Image(W, H);
    const uint8_t* P = Data + HeaderSize;
    size_t Left = Size - HeaderSize;
    for (TRawHdr& Row : Image.Pixels())
      for (TPixelHdr& Px : Row) {
        if (Left < sizeof(TPixelHdr)) break;
        std::memcpy(&Px, P, sizeof(TPixelHdr));
        P += sizeof(TPixelHdr);
        Left -= sizeof(TPixelHdr);
      }
    THdrImage Copy;
    Copy.Assign(&Image);
    float Min = 0, Max = 0, MinB, MaxB, MinG, MaxG, MinR, MaxR;
    Image.GetRange(Min, Max, Clip);
    Image.GetRangeRgb(MinB, MaxB, MinG, MaxG, MinR, MaxR, Clip);
    (void)Image.OutOfRange();
    (void)Image.AlphaUsed();
    Image.AutoOffset(Clip);
    Image.AutoRange(Clip);
    Image.Offset(Min, Clip);
    Image.AutoClamp(Clip);
    ToneMapHdr(&Copy, Operator, ByLuminance, Exposure, Clip);
    ToneMapLoadedImage(Copy);
    for (const TRawHdr& Row : Copy.Pixels())
      for (const TPixelHdr& Px : Row) (void)FloatToByte(Px.Red);
  } catch (const std::exception&) {
  }
  return 0;
}
