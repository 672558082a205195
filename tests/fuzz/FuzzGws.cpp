// A saved selection shape (.gws) drawn as the image explorer shows it, full size and as
// a thumbnail.
#include "FuzzSupport.h"
#include "files/GwsImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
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
