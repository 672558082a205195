// The image exchange block as it arrives from a companion program: the block unpacked
// into new bitmaps (with and without a mask), into a rectangle of existing ones, and the
// scan companion's tail read from it.
#include "FuzzSupport.h"
#include "files/ExData.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > (1u << 26)) return 0;
  const int DSize = static_cast<int>(Size);
  try {
    (void)XDataComputedSize(Data, DSize);
    TXDataImage Block(Data, DSize);
    TBitmap Bmp, Mask;
    Block.AssignTo(&Bmp);
    Block.AssignTo(&Bmp, &Mask);
    // Into the middle of a 24-bit and a 32-bit picture larger than most blocks.
    for (const TPixelFormat Format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
      TBitmap Target;
      Target.SetPixelFormat(Format);
      Target.SetSize(64, 64);
      TBitmap TargetMask;
      TargetMask.SetPixelFormat(TPixelFormat::pf24bit);
      TargetMask.SetSize(64, 64);
      const TRect R = Rect(3, 5, 3 + Block.Width(), 5 + Block.Height());
      XDataToBitmap(Data, DSize, &Target, nullptr, R);
      XDataToBitmap(Data, DSize, &Target, &TargetMask, R);
    }
    const int64_t Computed = XDataComputedSize(Data, DSize);
    if (Computed > 0 && Computed <= DSize) {
      TScanImageTrailer Trailer;
      ReadScanImageTrailer(Data + Computed, static_cast<int>(DSize - Computed), Trailer);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
