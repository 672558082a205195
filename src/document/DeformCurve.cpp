#include "document/DeformCurve.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>

#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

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
  if (Curve.Bezier) P.DefaultControlPoints();
  return P;
}

std::vector<int> TraceCurveOffsets(const TDeformCurve& Curve, int Width, int Height) {
  const int Length = std::max(Curve.Horizontal ? Width : Height, 0);
  std::vector<int> Offsets(size_t(Length), 0);
  if (Length == 0 || Curve.EditWidth <= 0 || Curve.EditHeight <= 0 || Curve.Vertices.size() < 2) return Offsets;
  // The axis across the rectangle, where the editing picture's middle falls; an editing
  // picture one pixel across has its axis at 0.
  const int Ed = Curve.Horizontal ? Curve.EditHeight : Curve.EditWidth;
  const int Across = Curve.Horizontal ? Height : Width;
  const int c = Ed / 2 > 0 ? Round(Across / (double(Ed) / (Ed / 2))) : 0;
  const TRect Dest = Curve.Horizontal ? TRect(0, -c, Width, Height - c) : TRect(-c, 0, Width - c, Height);
  // The tracer only needs a picture to clip against; every pixel goes to the callback.
  TBitmap Probe(1, 1, TPixelFormat::pf24bit);
  const TPathData Path = DeformCurvePath(Curve);
  TracePath(&Probe, Dest, Path, clBlack, 100, 3,
            [&](int X, int Y) {
              const int Index = Curve.Horizontal ? X : Y;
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
  ClipRectToBitmap(Rect, Src);
  if (Rect.IsEmpty()) return;
  const TDeformPoints Points = SmoothOffsets(TraceCurveOffsets(Curve, Rect.Width(), Rect.Height()), Smooth);
  DeformByOffsets(Src, Dest, Curve.Horizontal, Points, 0, BackColor, Rect, Mode, LayerMode);
}

// ---------------------------------------------------------------------------------------
// The file

namespace {

constexpr char CurveMagic[24] = {'G', 'l', 'i', 'm', 'm', 'e', 'r', 'w', 'o', 'r', 'k', ' ',
                                 'D', 'e', 'f', 'o', 'r', 'm', ' ', 'C', 'u', 'r', 'v', 'e'};
static_assert(sizeof(CurveMagic) == 24);

int16_t ToInt16(int V) {
  return int16_t(std::clamp(V, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

void PutInt16(QByteArray& B, int V) {
  const auto U = uint16_t(ToInt16(V));
  B.append(char(U & 0xFF));
  B.append(char(U >> 8));
}

void PutPoint(QByteArray& B, const TPoint& P) {
  PutInt16(B, P.X);
  PutInt16(B, P.Y);
}

int Int16At(const char* P) {
  const auto* U = reinterpret_cast<const uint8_t*>(P);
  return int(int16_t(uint16_t(U[0] | U[1] << 8)));
}

TPoint PointAt(const char* P) { return {Int16At(P), Int16At(P + 2)}; }

// The axis shift of the store direction: the axis comes to 0.
TPoint AxisShift(bool Horizontal, int W, int H) { return Horizontal ? TPoint{0, -(H / 2)} : TPoint{-(W / 2), 0}; }

TPoint Moved(const TPoint& P, const TPoint& D, int Sign) { return {P.X + Sign * D.X, P.Y + Sign * D.Y}; }

TPoint Scaled(const TPoint& P, double FX, double FY) { return {Round(P.X * FX), Round(P.Y * FY)}; }

}  // namespace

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
  QByteArray B(CurveMagic, sizeof(CurveMagic));
  B.append(4, '\0');
  B.append(char(File.Horizontal ? 1 : 0));
  B.append(char(File.Bezier ? 1 : 0));
  PutInt16(B, int(File.Vertices.size()));
  for (const TPathVertexData& V : File.Vertices) {
    PutPoint(B, V.PP);
    PutPoint(B, V.B1);
    B.append(char(V.B1Initialized ? 1 : 0));
    PutPoint(B, V.B2);
    B.append(char(V.B2Initialized ? 1 : 0));
  }
  if (Stream.write(B) != B.size()) throw EWriteError(Stream.errorString());
}

bool ReadDeformCurveStream(QIODevice& Stream, TDeformCurveFile& Out) {
  const QByteArray Head = Stream.read(DeformCurveHeaderSize);
  if (Head.size() != DeformCurveHeaderSize) return false;
  const char* P = Head.constData();
  if (std::memcmp(P, CurveMagic, sizeof(CurveMagic)) != 0) return false;
  const int Count = std::max(Int16At(P + 30), 0);
  // The records the count announces must lie in what is left of the file before they are
  // read; whatever follows them is not looked at.
  const qint64 Wanted = qint64{DeformCurveRecordSize} * Count;
  if (!Stream.isSequential() && Stream.size() - Stream.pos() < Wanted) return false;
  const QByteArray Body = Stream.read(Wanted);
  if (Body.size() != Wanted) return false;
  TDeformCurveFile F;
  F.Horizontal = P[28] != 0;
  F.Bezier = P[29] != 0;
  F.Vertices.reserve(size_t(Count));
  for (int I = 0; I < Count; ++I) {
    const char* R = Body.constData() + qint64{I} * DeformCurveRecordSize;
    TPathVertexData V;
    V.PP = PointAt(R);
    V.B1 = PointAt(R + 4);
    V.B1Initialized = R[8] != 0;
    V.B2 = PointAt(R + 9);
    V.B2Initialized = R[13] != 0;
    F.Vertices.push_back(V);
  }
  Out = std::move(F);
  return true;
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
  if (Error) Error->clear();
  return ReadDeformCurveStream(F, Out);
}
