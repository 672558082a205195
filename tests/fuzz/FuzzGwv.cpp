// A vector path file (.gwv) as the program meets it: read by the path editor's reader
// (and written again, which must give the same bytes on the second round), fitted into a
// small picture, transformed, filled, outlined and traced; and drawn as the open dialog
// and the image explorer preview it, as a thumbnail and full size.
#include <cstdio>

#include "FuzzSupport.h"
#include "document/PathData.h"
#include "files/GwvImage.h"

GW_FUZZ_INIT

namespace {

QByteArray Written(const TPathData& Path) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  if (!WritePathStream(Path, B)) __builtin_trap();
  return B.data();
}

// Paths with more vertices only cost time in the geometry; the reader met them already.
constexpr int FuzzMaxGeometryVertices = 256;

void Geometry(const TPathData& Read) {
  if (Read.Count() > FuzzMaxGeometryVertices) return;
  TPathData P = Read;
  P.ImageWidth = P.ImageHeight = 64;
  P.AutoScaleAndPos({0, 0, 64, 64}, false);
  P.BmpBounds(2);
  P.DefaultControlPoints();
  for (int Flag = 0; Flag <= 5; ++Flag) P.BasicTransform(Flag);
  TPathPointsData Points;
  P.CreateListOfPoints(Points);
  TBitmap Bitmap(64, 64, TPixelFormat::pf24bit);
  DrawPathInBitmap(P, &Bitmap, 0, 0, clBlack, 1, clRed, true, 100, TRect{});
  DrawPathInBitmap(P, &Bitmap, 3, 2, clBlue, 5, clNone, false, 60, TRect{8, 8, 40, 40});
  P.JoinBorder = P.Count() % 3;
  int Calls = 0;
  TracePath(&Bitmap, {0, 0, 64, 64}, P, clBlack, 100, 3, [&Calls](int, int) { ++Calls; }, NoClipRect);
  TracePath(&Bitmap, {-5, 4, 70, 50}, P, clGreen, 50, 1, nullptr, TRect{0, 0, 64, 64});
  P.ResetControlPoints();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  {
    TFuzzDevice In(Data, Size);
    TPathData Path;
    if (ReadPathStream(In.Device(), Path)) {
      // Written relative to its bounds, read and written again: the same file.
      const QByteArray First = Written(Path);
      TFuzzDevice Again(reinterpret_cast<const uint8_t*>(First.constData()), size_t(First.size()));
      TPathData Reread;
      if (!ReadPathStream(Again.Device(), Reread) || Written(Reread) != First) {
        std::fprintf(stderr, "a path file does not read back as written\n");
        __builtin_trap();
      }
      Geometry(Path);
    } else if (!Path.Empty()) {
      std::fprintf(stderr, "a refused path file left vertices\n");
      __builtin_trap();
    }
  }
  int64_t Pixels = 0;
  for (const bool Thumb : {true, false}) {
    if (!Thumb && Pixels > FuzzPixelBudget) break;
    TFuzzDevice In(Data, Size);
    TGwvImage Image;
    Image.ThumbMode = Thumb;
    try {
      Image.LoadFromStream(In.Device());
      Pixels = int64_t(Image.PathWidth()) * Image.PathHeight();
    } catch (const std::exception&) {
      break;
    }
  }
  return 0;
}
