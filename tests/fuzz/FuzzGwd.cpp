// A deformation-curve file (.gwd) as the program meets it: read by the curve dialog's
// reader (which either takes the whole file or leaves the curve untouched), written again
// (the same bytes), put on editing pictures of a few sizes, traced into a rectangle and
// applied to a small picture.
#include <cstdio>

#include "FuzzSupport.h"
#include "document/DeformCurve.h"

GW_FUZZ_INIT

namespace {

QByteArray Written(const TDeformCurveFile& F) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  WriteDeformCurveStream(B, F);
  return B.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  TDeformCurveFile Sentinel;
  Sentinel.Horizontal = false;
  Sentinel.Vertices.resize(1);
  TDeformCurveFile F = Sentinel;
  if (!ReadDeformCurveStream(In.Device(), F)) {
    if (!(F == Sentinel)) {
      std::fprintf(stderr, "a refused curve file changed the curve\n");
      __builtin_trap();
    }
    return 0;
  }
  if (F.Vertices.size() > size_t(DeformCurveMaxVertices)) __builtin_trap();
  // Read back as written: the same curve and, written again, the same bytes.
  const QByteArray First = Written(F);
  TFuzzDevice Again(reinterpret_cast<const uint8_t*>(First.constData()), size_t(First.size()));
  TDeformCurveFile Reread;
  if (!ReadDeformCurveStream(Again.Device(), Reread) || !(Reread == F) || Written(Reread) != First) {
    std::fprintf(stderr, "a curve file does not read back as written\n");
    __builtin_trap();
  }
  const int Sizes[][2] = {{1, 1}, {333, 444}, {777, 12}};
  for (const auto& S : Sizes) {
    TDeformCurve C;
    C.Horizontal = F.Horizontal;
    C.Bezier = F.Bezier;
    C.EditWidth = S[0];
    C.EditHeight = S[1];
    for (const TPathVertexData& V : EditorDeformVertices(F, S[0], S[1])) C.Vertices.push_back(V.PP);
    const std::vector<int> Offsets = TraceCurveOffsets(C, 40, 30);
    if (Offsets.size() != size_t(C.Horizontal ? 40 : 30)) __builtin_trap();
    TBitmap Src(40, 30, TPixelFormat::pf24bit);
    TBitmap Dest;
    Dest.Assign(&Src);
    DeformCurveBitmap(C, &Src, &Dest, TRect(0, 0, 40, 30), clRed, TAntialiasMode::amBicubic, false,
                      DeformSmoothBezier);
    TBitmap Grown;
    DeformCurveBitmap(C, &Src, &Grown, TRect(0, 0, 40, 30), clNone, TAntialiasMode::amBilinear, true,
                      DeformSmoothLines);
  }
  return 0;
}
