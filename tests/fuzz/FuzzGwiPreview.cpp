// The readers that file browsers, open dialogs and the desktop's thumbnailer use on a
// layered file: the preview reader in its three modes (the header only, the stored
// thumbnail, the first layer), and the small composition of the thumbnailer, which reads
// every layer's records a few rows at a time.
#include "FuzzSupport.h"
#include "document/LayerStream.h"
#include "document/LayeredThumbnail.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"

#include <algorithm>

GW_FUZZ_INIT

namespace {

// Where a record's pixels lie, and how many it declares.
struct TDeclared : ILayerPixelRecords {
  int64_t Pixels = 0;
  void Add(const TPixelRecordPlace& P) { Pixels = std::max(Pixels, int64_t(P.Width) * P.Height); }
  void Bitmap(QIODevice& S, TLayerItem&) override { Add(PlaceBitmapRecord(S)); }
  void Mask(QIODevice& S, TLayerItem&) override { Add(PlaceMaskRecord(S)); }
  void SecondMask(QIODevice& S) override { PlaceMaskRecord(S); }
};

// A few packed bytes can declare layers as large as the program takes, and a text as large
// as a picture: the small composition reads (or draws) them whole, which only fills time,
// so such files are left out as the bitmap harnesses leave out large pictures.
bool SmallEnoughToCompose(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  QIODevice& S = In.Device();
  try {
    const TGWProperties P = ReadLayeredFileHeader(S);
    SkipThumbnailBlock(S);
    const int N = ReadLayerCount(S);
    for (int I = 0; I < N + (LayeredFileHasPreviewRecord(P.Version, N) ? 1 : 0); ++I) {
      TLayerItem L;
      TDeclared Declared;
      L.LoadFromStream(S, Declared);
      if (Declared.Pixels > FuzzPixelBudget) return false;
      if (const auto* T = dynamic_cast<const TTextData*>(L.Data())) {
        int W = 0, H = 0;
        T->TextBitmapExtent(W, H);
        if (int64_t(std::max(W, 0)) * std::max(H, 0) > FuzzPixelBudget / 4) return false;
      }
    }
  } catch (const std::exception&) {
    // What cannot be read is refused by the composition too, quickly.
  }
  return true;
}

}  // namespace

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
  if (SmallEnoughToCompose(Data, Size)) {
    TFuzzDevice In(Data, Size);
    try {
      ComposeLayeredFileSmall(In.Device(), 64);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
