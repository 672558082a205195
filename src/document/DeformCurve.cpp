/*
 * Bends a picture along a drawn curve and keeps such curves in files. For the picture, the curve
 * is traced into one signed offset per column or row, smoothed, then handed to the pixel shifter.
 * For the file, vertices are first moved to a space that does not depend on the picture's size,
 * with the axis at 0, and brought back to the size of the picture being edited after loading. Both
 * paths take the axis as half the size across, rounded down.
 */
#include "document/DeformCurve.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>

#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/StreamUtils.h"
#include "document/CurveFile.h"

// A straight line on the axis, ending on the last pixel: 100 x 50 horizontal gives (0, 25), (50,
// 25), (99, 25).
std::vector<TPoint> DefaultDeformVertices(int W, int H, bool Horizontal) {
  if (Horizontal) return {{0, H / 2}, {W / 2, H / 2}, {W - 1, H / 2}};
  return {{W / 2, 0}, {W / 2, H / 2}, {W / 2, H - 1}};
}

TPathData DeformCurvePath(const TDeformCurve& Curve) {
  TPathData P;
  P.BezierMode = Curve.Bezier;
  P.Closed = false;
  P.JoinBorder = Curve.Horizontal ? 1 : 2;
  P.ImageWidth = Curve.EditWidth;
  P.ImageHeight = Curve.EditHeight;
  for (const TPoint& Q : Curve.Vertices) {
    TPathVertexData V;
    V.PP = Q;
    P.Vertices.push_back(V);
  }
  // The curve carries bare points, so Bezier control points are derived here, once all the
  // vertices are in the path.
  if (Curve.Bezier) P.DefaultControlPoints();
  return P;
}

std::vector<int> TraceCurveOffsets(const TDeformCurve& Curve, int Width, int Height) {
  const int Length = std::max(Curve.Horizontal ? Width : Height, 0);
  // A position the trace never reaches keeps 0, the axis itself, as does the whole result when
  // there is nothing to trace.
  std::vector<int> Offsets(size_t(Length), 0);
  if (Length == 0 || Curve.EditWidth <= 0 || Curve.EditHeight <= 0 || Curve.Vertices.size() < 2) return Offsets;
  // The axis across the rectangle, where the editing picture's middle falls; an editing
  // picture one pixel across has its axis at 0.
  const int Ed = Curve.Horizontal ? Curve.EditHeight : Curve.EditWidth;
  const int Across = Curve.Horizontal ? Height : Width;
  // The editing axis pixel scaled to the rectangle: for Ed = 5 the axis is pixel 2, so 100 pixels
  // across give 100 / 2.5 = 40.
  const int c = Ed / 2 > 0 ? Round(Across / (double(Ed) / (Ed / 2))) : 0;
  // Moved back by c so that the axis falls on 0 and the traced coordinates are already signed
  // offsets.
  const TRect Dest = Curve.Horizontal ? TRect(0, -c, Width, Height - c) : TRect(-c, 0, Width - c, Height);
  // The tracer only needs a picture to clip against; every pixel goes to the callback.
  TBitmap Probe(1, 1, TPixelFormat::pf24bit);
  const TPathData Path = DeformCurvePath(Curve);
  TracePath(&Probe, Dest, Path, clBlack, 100, 3,
            [&](int X, int Y) {
              const int Index = Curve.Horizontal ? X : Y;
              // Where a steep or folded curve crosses one index several times, the last pixel
              // traced wins; pixels beyond the ends are dropped.
              if (Index >= 0 && Index < Length) Offsets[size_t(Index)] = Curve.Horizontal ? Y : X;
            },
            TRect(0, 0, 1, 1));
  return Offsets;
}

bool DeformCurveFits(bool Horizontal, int Width, int Height) {
  return (Horizontal ? Width : Height) >= DeformMinOffsets;
}

void DeformCurveBitmap(const TDeformCurve& Curve, TBitmap* Src, TBitmap* Dest, TRect Rect, TColor BackColor,
                       TAntialiasMode Mode, bool LayerMode, int Smooth) {
  if (!Src || !Dest || Src->Empty()) return;
  // Clipping comes before tracing because the rectangle's size sets the number of offsets and the
  // curve's scale.
  ClipRectToBitmap(Rect, Src);
  if (Rect.IsEmpty()) return;
  const TDeformPoints Points = SmoothOffsets(TraceCurveOffsets(Curve, Rect.Width(), Rect.Height()), Smooth);
  DeformByOffsets(Src, Dest, Curve.Horizontal, Points, 0, BackColor, Rect, Mode, LayerMode);
}

// ---------------------------------------------------------------------------------------
// The file

namespace {

// Spelled as characters to have no ending zero: sizeof is then exactly what is written and
// compared.
constexpr char CurveMagic[24] = {'G', 'l', 'i', 'm', 'm', 'e', 'r', 'w', 'o', 'r', 'k', ' ',
                                 'D', 'e', 'f', 'o', 'r', 'm', ' ', 'C', 'u', 'r', 'v', 'e'};
static_assert(sizeof(CurveMagic) == 24);

int16_t ToInt16(int V) {
  // Clamped because a bare cast would wrap: 40000 becomes 32767, not -25536.
  return int16_t(std::clamp(V, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

// A point with both coordinates brought into the 16 bits the file keeps.
TPoint ToInt16(const TPoint& P) { return {ToInt16(P.X), ToInt16(P.Y)}; }

// The axis shift of the store direction: the axis comes to 0.
TPoint AxisShift(bool Horizontal, int W, int H) { return Horizontal ? TPoint{0, -(H / 2)} : TPoint{-(W / 2), 0}; }

// Sign 1 applies the shift and -1 undoes it.
TPoint Moved(const TPoint& P, const TPoint& D, int Sign) { return {P.X + Sign * D.X, P.Y + Sign * D.Y}; }

TPoint Scaled(const TPoint& P, double FX, double FY) { return {Round(P.X * FX), Round(P.Y * FY)}; }

}  // namespace

// Shifts first, then scales, so a vertex on the axis is stored as exactly 0. In a picture 100
// high, a horizontal curve's y = 75 becomes 25, then a quarter of DeformCurveSpace. An empty size
// would divide by zero, so it yields no vertices.
TDeformCurveFile StoredDeformCurve(const std::vector<TPathVertexData>& Vertices, bool Horizontal, bool Bezier, int W,
                                   int H) {
  TDeformCurveFile F;
  F.Horizontal = Horizontal;
  F.Bezier = Bezier;
  if (W <= 0 || H <= 0) return F;
  const TPoint D = AxisShift(Horizontal, W, H);
  const double FX = double(DeformCurveSpace) / W, FY = double(DeformCurveSpace) / H;
  for (TPathVertexData V : Vertices) {
    V.PP = Scaled(Moved(V.PP, D, 1), FX, FY);
    V.B1 = Scaled(Moved(V.B1, D, 1), FX, FY);
    V.B2 = Scaled(Moved(V.B2, D, 1), FX, FY);
    F.Vertices.push_back(V);
  }
  return F;
}

// The inverse, in reverse order: scale, then shift back. That stored quarter reopens in a picture
// 200 high as 50 + 100 = 150.
std::vector<TPathVertexData> EditorDeformVertices(const TDeformCurveFile& File, int W, int H) {
  std::vector<TPathVertexData> Out;
  if (W <= 0 || H <= 0) return Out;
  const TPoint D = AxisShift(File.Horizontal, W, H);
  const double FX = double(W) / DeformCurveSpace, FY = double(H) / DeformCurveSpace;
  for (TPathVertexData V : File.Vertices) {
    V.PP = Moved(Scaled(V.PP, FX, FY), D, -1);
    V.B1 = Moved(Scaled(V.B1, FX, FY), D, -1);
    V.B2 = Moved(Scaled(V.B2, FX, FY), D, -1);
    Out.push_back(V);
  }
  return Out;
}

void WriteDeformCurveStream(QIODevice& Stream, const TDeformCurveFile& File) {
  StreamWriteBuffer(Stream, CurveMagic, sizeof(CurveMagic));
  StreamWriteInteger(Stream, 0);
  StreamWriteBoolean(Stream, File.Horizontal);
  StreamWriteBoolean(Stream, File.Bezier);
  StreamWriteWord(Stream, ToInt16(int(std::min<size_t>(File.Vertices.size(), DeformCurveMaxVertices))));
  for (TPathVertexData V : File.Vertices) {
    V.PP = ToInt16(V.PP);
    V.B1 = ToInt16(V.B1);
    V.B2 = ToInt16(V.B2);
    StreamWriteVertex(Stream, V);
  }
}

// Out is replaced only after the last record was read; a wrong magic or an early end returns false
// and leaves it untouched.
bool ReadDeformCurveStream(QIODevice& Stream, TDeformCurveFile& Out) {
  try {
    char Magic[sizeof(CurveMagic)];
    StreamReadBuffer(Stream, Magic, sizeof(Magic));
    if (std::memcmp(Magic, CurveMagic, sizeof(CurveMagic)) != 0) return false;
    StreamReadInteger(Stream);  // always 0
    TDeformCurveFile F;
    F.Horizontal = StreamReadBoolean(Stream);
    F.Bezier = StreamReadBoolean(Stream);
    // A negative count is taken as an empty curve, and never reaches reserve as a huge size.
    const int Count = std::max(int(int16_t(StreamReadWord(Stream))), 0);
    // The records the count announces must lie in what is left of the file before they
    // are read; whatever follows them is not looked at.
    const qint64 Wanted = qint64{DeformCurveRecordSize} * Count;
    // A sequential stream cannot tell what is left, so there a short file shows up as EReadError
    // during the reads.
    if (!Stream.isSequential() && Stream.size() - Stream.pos() < Wanted) return false;
    F.Vertices.reserve(size_t(Count));
    for (int I = 0; I < Count; ++I) F.Vertices.push_back(StreamReadVertex(Stream));
    Out = std::move(F);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

bool SaveDeformCurveFile(const QString& FileName, const TDeformCurveFile& File, QString* Error) {
  try {
    WriteFileSafely(FileName, [&File](QIODevice& D) { WriteDeformCurveStream(D, File); });
    return true;
  } catch (const std::exception& E) {
    // The system's reason once: the safe writer's message already gives it.
    if (Error) *Error = SaveErrorText(E);
  }
  return false;
}

bool LoadDeformCurveFile(const QString& FileName, TDeformCurveFile& Out, QString* Error) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) {
    if (Error) *Error = F.errorString();
    return false;
  }
  // Cleared so the caller can tell the failures apart: false with an empty text means the file
  // opened but its content was refused.
  if (Error) Error->clear();
  return ReadDeformCurveStream(F, Out);
}
