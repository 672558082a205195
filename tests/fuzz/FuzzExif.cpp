// The program's own reader of a JPEG's comments and Exif directories, which runs on
// every JPEG opened: the tags it gives must all be safe to hand to the image library,
// and the orientation it finds turns a picture without fault.
#include "FuzzSupport.h"
#include "files/ExifReader.h"
#include "files/FreeMetadata.h"
#include "platform/Graphics.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMetadata M;
  ReadJpegMetadata(Data, Size, M);
  for (const TFreeTag& T : M)
    if (T.Model != mdExifRaw && T.Model != mdComments && !TagFitsData(T)) __builtin_trap();
  double X = 0, Y = 0;
  GetExifResolution(M, X, Y);
  TBitmap B;
  B.SetPixelFormat(Size % 2 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  B.SetSize(3, 2);
  ApplyExifOrientation(B, ExifOrientation(M));
  const int i = IndexOfModel(M, mdExifRaw);
  if (i >= 0) PatchExifRaw(M[i].Data, 10, 20, 72, 72);
  return 0;
}
