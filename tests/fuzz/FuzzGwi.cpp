// The layered file as the program opens it: the whole document, text layers included,
// then composed once the way the window first shows it.
#include "FuzzSupport.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"

GW_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  OnNeedLayerData = [](TLayerItem* Item) {
    if (!Item->Data()) Item->SetData(new TTextData);
  };
  TFuzzDevice In(Data, Size);
  TMyImageLayered Image;
  try {
    Image.LoadFromStream(In.Device());
    Image.MergeLayersForPreview(false);
  } catch (const std::exception&) {
  }
  return 0;
}
