// The text layer's record of the layered file, read on its own.
#include "FuzzSupport.h"
#include "document/TxtData.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  TTextData Text;
  try {
    Text.LoadFromStream(In.Device());
  } catch (const std::exception&) {
  }
  return 0;
}
