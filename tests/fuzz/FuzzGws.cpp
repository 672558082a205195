// A saved selection shape (.gws) drawn as the image explorer shows it, full size and as
// a thumbnail.
#include "FuzzSupport.h"
#include "document/ShapeManager.h"
#include "files/GwsImage.h"

GW_FUZZ_INIT

namespace {

// The size the shape declares, read the way the drawing reads it; -1 when unreadable. A
// few bytes can declare a valid shape as large as an image: drawing and smoothing it only
// fills memory and time, so such inputs are passed over as the other harnesses do.
int64_t DeclaredPixels(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  TShapeManager Manager;
  TMyShape Shape = TMyShape::ssRect;
  TRect Bounds;
  try {
    if (!Manager.LoadFromStream(In.Device(), Shape, Bounds)) return -1;
  } catch (const std::exception&) {
    return -1;
  }
  return int64_t(Bounds.Width()) * Bounds.Height();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (DeclaredPixels(Data, Size) > FuzzPixelBudget) return 0;
  for (const bool Thumb : {true, false}) {
    TFuzzDevice In(Data, Size);
    TGwsImage Image;
    Image.ThumbMode = Thumb;
    try {
      Image.LoadFromStream(In.Device());
    } catch (const std::exception&) {
    }
  }
  return 0;
}
