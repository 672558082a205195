// The reader that file browsers and open dialogs use on a layered file, in its three
// modes: the header only, the stored thumbnail, the first layer.
#include "FuzzSupport.h"
#include "document/MyGraphic.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  for (int Mode = 0; Mode < 3; ++Mode) {
    TFuzzDevice In(Data, Size);
    TMyImageLayeredReg Reader;
    Reader.ThumbMode = Mode == 1;
    Reader.LoadLayer = Mode == 2;
    try {
      Reader.LoadFromStream(In.Device());
    } catch (const std::exception&) {
    }
  }
  return 0;
}
