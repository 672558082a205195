// A curve file (.gwc) as the curves dialog meets it: read whole by its reader (a refused
// file must raise the reader's own error and nothing else), written and read again (the
// same curves and the same bytes on the second round) and each curve sampled as the
// dialog samples it into its table.
#include <algorithm>
#include <cstdio>

#include "FuzzSupport.h"
#include "document/CurveFile.h"
#include "platform/Exceptions.h"

GW_FUZZ_INIT

namespace {

QByteArray Written(const TCurveSet& Set) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  WriteCurvesStream(B, Set);
  return B.data();
}

// Curves with more vertices, or coordinates far beyond the plot, only spend the fuzzer's
// time in the line walk; the reader met them already.
constexpr int FuzzMaxSampledVertices = 64;
constexpr int FuzzMaxSampledCoordinate = 2048;

bool Modest(const TCurveList& L) {
  if (int(L.size()) > FuzzMaxSampledVertices) return false;
  const auto Far = [](const TPoint& P) {
    return std::abs(P.X) > FuzzMaxSampledCoordinate || std::abs(P.Y) > FuzzMaxSampledCoordinate;
  };
  return std::none_of(L.begin(), L.end(),
                      [&](const TPathVertexData& V) { return Far(V.PP) || Far(V.B1) || Far(V.B2); });
}

void Sample(const TCurveList& L, bool Bezier) {
  if (L.size() < 2 || !Modest(L)) return;
  TPathData P;
  P.Vertices = L;
  P.BezierMode = Bezier;
  P.JoinBorder = 1;
  P.ImageWidth = P.ImageHeight = 256;
  uint8_t Table[256] = {};
  TBitmap Scratch(1, 1);
  TracePath(&Scratch, TRect{0, 0, 256, 256}, P, clBlack, 100, 7,
            [&Table](int X, int Y) {
              if (X >= 0 && X <= 255) Table[X] = uint8_t(std::clamp(255 - Y, 0, 255));
            },
            NoClipRect);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzDevice In(Data, Size);
  TCurveSet Set;
  try {
    Set = ReadCurvesStream(In.Device());
  } catch (const EReadError&) {
    return 0;
  }
  const QByteArray First = Written(Set);
  TFuzzDevice Again(reinterpret_cast<const uint8_t*>(First.constData()), size_t(First.size()));
  TCurveSet Reread;
  try {
    Reread = ReadCurvesStream(Again.Device());
  } catch (const EReadError&) {
    std::fprintf(stderr, "a curve file written by the program does not read back\n");
    __builtin_trap();
  }
  if (!(Reread == Set) || Written(Reread) != First) {
    std::fprintf(stderr, "a curve file does not read back as written\n");
    __builtin_trap();
  }
  for (const TCurveList& L : Set.Lists) Sample(L, Set.BezierMode);
  return 0;
}
