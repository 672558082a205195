// The layered file as the program opens it: the whole document, text layers included,
// then composed once the way the window first shows it.
#include "FuzzSupport.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"

#include <algorithm>

GW_FUZZ_INIT

namespace {

// A few packed bytes can declare a valid document or layer as large as the program takes:
// reading it is fuzzed, composing it only fills time, so it is left out as the bitmap
// harnesses leave out large pictures.
bool SmallEnoughToCompose(const TMyImageLayered& Image) {
  auto Pixels = [](const TBitmap* B) { return B ? int64_t(B->Width()) * B->Height() : 0; };
  if (Pixels(Image.Bitmap()) > FuzzPixelBudget) return false;
  for (int I = 0; I < Image.Layers()->Count(); ++I) {
    TLayerItem* L = Image.Layers()->GetItem(I);
    if (Pixels(L->Bitmap()) > FuzzPixelBudget) return false;
    // A text layer is drawn at its first composition: the block it would draw counts.
    if (const auto* T = dynamic_cast<const TTextData*>(L->Data()); T && L->Bitmap()->Empty()) {
      int W = 0, H = 0;
      T->TextBitmapExtent(W, H);
      if (int64_t(std::max(W, 0)) * std::max(H, 0) > FuzzPixelBudget / 4) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  OnNeedLayerData = [](TLayerItem* Item) {
    if (!Item->Data()) Item->SetData(new TTextData);
  };
  TFuzzDevice In(Data, Size);
  TMyImageLayered Image;
  try {
    Image.LoadFromStream(In.Device());
    if (SmallEnoughToCompose(Image)) Image.MergeLayersForPreview(false);
  } catch (const std::exception&) {
  }
  return 0;
}
