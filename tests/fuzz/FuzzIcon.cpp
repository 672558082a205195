// The .ico reader and the conversion of the icon into the picture that is shown.
#include "FuzzSupport.h"
#include "files/IconImage.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  TIconImage Icon;
  try {
    Icon.LoadFromStream(In.Device());
  } catch (const std::exception&) {
  }
  return 0;
}
