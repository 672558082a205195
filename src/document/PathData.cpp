/*
 * Holds an editable path of vertices with optional Bezier control points, and draws, traces, saves
 * and memorises it. The editing methods change the stored points, while Point, EffectiveB1 and
 * EffectiveB2 give the shown ones: the pending transformation applied and an absent control point
 * replaced by a default. Bounds, point lists, drawing and the file writer go through those three,
 * so they agree on the shape. Reading a file fills a local vertex list first and hands it to the
 * path after the checks pass. One memorised path is shared by the whole process, stored with its
 * transformation already applied.
 */
#include "document/PathData.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "document/LayerStream.h"
#include "pixel/BmpData24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Polygon24.h"
#include "platform/Arith.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/ProgramState.h"

// ---------------------------------------------------------------------------------------
// Bezier sampling

namespace {

int Leg(const TPoint& A, const TPoint& B) { return IntDistance(A.X, A.Y, B.X, B.Y); }

TFloatPoint ToFloat(const TPoint& P) { return {double(P.X), double(P.Y)}; }

// The point one third of the way from V towards P, each coordinate rounded.
TPoint ThirdTowards(const TPoint& V, const TPoint& P) {
  return {Round(V.X + (P.X - V.X) / 3.0), Round(V.Y + (P.Y - V.Y) / 3.0)};
}

// Smallest and largest coordinates of the points added, as a half-open rectangle.
struct TBoundsBuilder {
  // The limits start inverted, so the first point added sets both ends and an untouched builder
  // still reports itself empty.
  int MinX = std::numeric_limits<int>::max(), MinY = std::numeric_limits<int>::max();
  int MaxX = std::numeric_limits<int>::min(), MaxY = std::numeric_limits<int>::min();
  void Add(const TPoint& P) {
    MinX = std::min(MinX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxX = std::max(MaxX, P.X);
    MaxY = std::max(MaxY, P.Y);
  }
  bool Empty() const { return MaxX < MinX; }
  // The far edges are one past the largest coordinate: a lone point at 5 gives 5 to 6, a width of
  // 1.
  TRect Rect() const { return Empty() ? TRect{} : TRect{MinX, MinY, MaxX + 1, MaxY + 1}; }
};

}  // namespace

// One step for about 8 pixels of control polygon: legs of 40, 40 and 40 give 120 / 8 = 15 steps.
// The minimum of 1 keeps callers from dividing by zero when the four points coincide.
int BezierSteps(const TPoint& P0, const TPoint& P1, const TPoint& P2, const TPoint& P3) {
  return std::max(1, (Leg(P0, P1) + Leg(P1, P2) + Leg(P2, P3)) / 8);
}

// Appends to Out without clearing it, so segments can be chained.
void SampleBezier(const TPoint& P0, const TPoint& P1, const TPoint& P2, const TPoint& P3, std::vector<TPoint>& Out) {
  const int Steps = BezierSteps(P0, P1, P2, P3);
  const TFloatPoint F0 = ToFloat(P0), F1 = ToFloat(P1), F2 = ToFloat(P2), F3 = ToFloat(P3);
  Out.reserve(Out.size() + size_t(Steps));
  // Starts at 1, leaving P0 out, because in a chain it is the end of the previous segment; the
  // last step has parameter 1 and lands on P3.
  for (int i = 1; i <= Steps; ++i) {
    const TFloatPoint B = BezierPoint(F0, F1, F2, F3, double(i) / Steps);
    Out.push_back({Round(B.X), Round(B.Y)});
  }
}

void SampleBezierF(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3,
                   TFloatPointArray& Out) {
  const int Steps = BezierSteps(P0, P1, P2, P3);
  Out.reserve(Out.size() + size_t(Steps));
  for (int i = 1; i <= Steps; ++i) Out.push_back(BezierPoint(P0, P1, P2, P3, double(i) / Steps));
}

// ---------------------------------------------------------------------------------------
// The path

TPathData::TPathData() = default;
TPathData::~TPathData() = default;

// Goes through the assignment so that the transformation is duplicated there and the two paths do
// not share one.
TPathData::TPathData(const TPathData& Other) { *this = Other; }

TPathData& TPathData::operator=(const TPathData& Other) {
  if (this == &Other) return *this;
  Vertices = Other.Vertices;
  BezierMode = Other.BezierMode;
  Closed = Other.Closed;
  SymetricBesierPoints = Other.SymetricBesierPoints;
  JoinBorder = Other.JoinBorder;
  ImageWidth = Other.ImageWidth;
  ImageHeight = Other.ImageHeight;
  GridWidth = Other.GridWidth;
  SetTransformation(Other.FTransform.get());
  return *this;
}

// Drops the vertices and the pending transformation but leaves the modes, image size and grid as
// they were. CreateBasicShape and RestoreMemPath count on that.
void TPathData::Clear() {
  Vertices.clear();
  FTransform.reset();
}

// Gives -1 when there is no neighbour or the index is out of range, so callers test the sign.
int TPathData::NextVertex(int I) const {
  const int N = Count();
  if (I < 0 || I >= N) return -1;
  if (I + 1 < N) return I + 1;
  // The ends are joined from three vertices up. With two, the next and the previous vertex would
  // be the same one.
  return Closed && N > 2 ? 0 : -1;
}

int TPathData::PrevVertex(int I) const {
  const int N = Count();
  if (I < 0 || I >= N) return -1;
  if (I > 0) return I - 1;
  return Closed && N > 2 ? N - 1 : -1;
}

// Looks at the stored flags, not at BezierMode. Both indices must be valid, as they are not
// checked here.
bool TPathData::StraightSegment(int I, int J) const {
  return !Vertices[size_t(I)].B2Initialized && !Vertices[size_t(J)].B1Initialized;
}

// Keeps a copy of its own, so the caller still owns Value. Null removes the pending
// transformation.
void TPathData::SetTransformation(const TAffineTransformation* Value) {
  if (!Value) {
    FTransform.reset();
    return;
  }
  if (Value == FTransform.get()) return;
  auto T = std::make_unique<TAffineTransformation>();
  T->Assign(Value);
  FTransform = std::move(T);
}

namespace {

TPoint TransformPoint(TAffineTransformation* T, const TPoint& P) {
  if (!T) return P;
  double X = 0, Y = 0;
  T->Transform(P.X, P.Y, X, Y);
  return {Round(X), Round(Y)};
}

}  // namespace

// Writes the pending transformation into the stored points, rounding them to whole pixels. Returns
// false when none is pending.
bool TPathData::ValidateTransformation() {
  if (!FTransform) return false;
  for (TPathVertexData& V : Vertices) {
    V.PP = TransformPoint(FTransform.get(), V.PP);
    // An uninitialised control point is skipped: its default is worked out from the vertices
    // whenever it is asked for.
    if (V.B1Initialized) V.B1 = TransformPoint(FTransform.get(), V.B1);
    if (V.B2Initialized) V.B2 = TransformPoint(FTransform.get(), V.B2);
  }
  // Must go once the points are converted, or Point and the Effective methods would apply it a
  // second time.
  FTransform.reset();
  return true;
}

TPoint TPathData::Point(int I) const { return TransformPoint(FTransform.get(), Vertices[size_t(I)].PP); }

// A stored control point is transformed; otherwise the default lies a third of the way to the
// previous vertex, measured between shown points. For a vertex at (0, 0) with the previous one at
// (9, 3) that is (3, 1). With defaults on both sides the Bezier segment is a straight line. The
// first vertex of an open path has no previous one and gets its own position.
TPoint TPathData::EffectiveB1(int I) const {
  const TPathVertexData& V = Vertices[size_t(I)];
  if (V.B1Initialized) return TransformPoint(FTransform.get(), V.B1);
  const int P = PrevVertex(I);
  return P < 0 ? Point(I) : ThirdTowards(Point(I), Point(P));
}

// The counterpart of EffectiveB1 towards the next vertex; the last vertex of an open path gets its
// own position.
TPoint TPathData::EffectiveB2(int I) const {
  const TPathVertexData& V = Vertices[size_t(I)];
  if (V.B2Initialized) return TransformPoint(FTransform.get(), V.B2);
  const int N = NextVertex(I);
  return N < 0 ? Point(I) : ThirdTowards(Point(I), Point(N));
}

// Flag is a pair of bits that count in Bezier mode: 1 takes in the control points, 2 the sampled
// curve. The vertices are included whatever the flag, and a path without vertices gives an empty
// rectangle.
TRect TPathData::BmpBounds(int Flag) const {
  TBoundsBuilder B;
  const int N = Count();
  for (int I = 0; I < N; ++I) {
    B.Add(Point(I));
    if (BezierMode && (Flag & 1)) {
      B.Add(EffectiveB1(I));
      B.Add(EffectiveB2(I));
    }
  }
  if (BezierMode && (Flag & 2)) {
    std::vector<TPoint> Samples;
    for (int I = 0; I < N; ++I) {
      const int J = NextVertex(I);
      if (J < 0) continue;
      Samples.clear();
      // The samples leave out the segment's start, which the first loop has already added as a
      // vertex.
      SampleBezier(Point(I), EffectiveB2(I), EffectiveB1(J), Point(J), Samples);
      for (const TPoint& P : Samples) B.Add(P);
    }
  }
  return B.Rect();
}

// Snaps towards zero, not to the nearest line: with a grid of 8, 13 becomes 8 and -13 becomes -8.
// A grid width of zero or less turns snapping off.
TPoint TPathData::AlignToGrid(const TPoint& P) const {
  if (!(GridWidth > 0)) return P;
  const double G = GridWidth;
  return {Trunc(Trunc(P.X / G) * G), Trunc(Trunc(P.Y / G) * G)};
}

namespace {

// Applies F to every vertex and every initialised control point; true when one moved.
template <class F>
bool MapStoredPoints(std::vector<TPathVertexData>& Vertices, F&& Map) {
  bool Changed = false;
  auto Apply = [&](TPoint& P) {
    const TPoint Q = Map(P);
    if (Q != P) {
      P = Q;
      Changed = true;
    }
  };
  for (TPathVertexData& V : Vertices) {
    Apply(V.PP);
    if (V.B1Initialized) Apply(V.B1);
    if (V.B2Initialized) Apply(V.B2);
  }
  return Changed;
}

}  // namespace

// Returns true when a stored point moved. With CheckBounds the shift is shortened so that the
// bounds, control points included in Bezier mode, stay inside the image.
bool TPathData::Translate(int DX, int DY, bool CheckBounds) {
  if (Empty()) return false;
  if (CheckBounds) {
    // An axis whose image size is not known is not limited.
    const TRect B = BmpBounds(1);
    if (ImageWidth > 0) {
      if (B.Right + DX > ImageWidth) DX = ImageWidth - B.Right;
      // Tested after the right edge so that it wins: a path wider than the image ends up against
      // the left border. The vertical axis works the same way.
      if (B.Left + DX < 0) DX = -B.Left;
    }
    if (ImageHeight > 0) {
      if (B.Bottom + DY > ImageHeight) DY = ImageHeight - B.Bottom;
      if (B.Top + DY < 0) DY = -B.Top;
    }
  }
  if (DX == 0 && DY == 0) return false;
  return MapStoredPoints(Vertices, [DX, DY](const TPoint& P) { return TPoint{P.X + DX, P.Y + DY}; });
}

// Scales about the origin of the coordinates, not about the path's own corner, so the path also
// shifts. The negated comparisons turn away NaN along with zero and negative factors.
bool TPathData::Scale(double ZX, double ZY, bool CheckBounds) {
  if (Count() < 2 || !(ZX > 0) || !(ZY > 0)) return false;
  if (CheckBounds) {
    const TRect B = BmpBounds(1);
    // The factor falls back to a whole number: with an image 100 wide, a right edge at 30 and a
    // factor of 5, 150 is too far, so 100 / 30 is cut to 3.
    if (ImageWidth > 0 && Round(B.Right * ZX) > ImageWidth) ZX = std::trunc(double(ImageWidth) / B.Right);
    if (ImageHeight > 0 && Round(B.Bottom * ZY) > ImageHeight) ZY = std::trunc(double(ImageHeight) / B.Bottom);
    // A path already beyond the image has no whole factor that keeps it inside: it
    // stays as it is rather than collapsing onto the origin.
    if (!(ZX > 0) || !(ZY > 0)) return false;
  }
  return MapStoredPoints(Vertices, [ZX, ZY](const TPoint& P) { return TPoint{Round(P.X * ZX), Round(P.Y * ZY)}; });
}

// Fits the path into Bounds with one factor for both axes, then centres it. With ReduceOnly a path
// that already fits keeps its size and is just centred.
bool TPathData::AutoScaleAndPos(const TRect& Bounds, bool ReduceOnly) {
  if (Count() < 2) return false;
  TRect B = BmpBounds(1);
  const int BW = RectWidthAbs(Bounds), BH = RectHeightAbs(Bounds);
  // An axis on which the path is one pixel wide puts no limit on the factor.
  const int PW = std::abs(B.Width()), PH = std::abs(B.Height());
  constexpr double Free = std::numeric_limits<double>::infinity();
  // Distances between the outer pixels are compared, hence the minus ones: a path 11 wide in a box
  // 101 wide gets 100 / 10 = 10, and 0 to 10 becomes 0 to 100, which is 101 pixels.
  const double ZX = PW > 1 ? double(BW - 1) / (PW - 1) : Free;
  const double ZY = PH > 1 ? double(BH - 1) / (PH - 1) : Free;
  if (!(ZX > 0) || !(ZY > 0)) return false;
  const double Z = std::min(ZX, ZY);
  bool Changed = false;
  // Z is still infinite when the path is a single pixel on both axes; there is nothing to scale
  // then.
  if (Z != Free && (!ReduceOnly || Z < 1)) {
    Changed = Scale(Z, Z, false);
    // Measured again because scaling moves the path and rounds its points, and the centring below
    // needs the real size.
    B = BmpBounds(1);
  }
  const int Left = std::min(Bounds.Left, Bounds.Right), Top = std::min(Bounds.Top, Bounds.Bottom);
  const int DX = Left + (BW - B.Width()) / 2 - B.Left;
  const int DY = Top + (BH - B.Height()) / 2 - B.Top;
  return Translate(DX, DY, false) || Changed;
}

// Flags 0 and 1 mirror left to right and top to bottom, 2 and 3 turn a quarter clockwise and
// anticlockwise as seen on screen, and 4 turns by half. Returns false for other flags and for
// fewer than two vertices.
bool TPathData::BasicTransform(int Flag) {
  if (Count() < 2 || Flag < 0 || Flag > 4) return false;
  const TRect B = BmpBounds(2);
  // R1 and B1 are the last pixels inside the bounds, so a mirror exchanges the outer pixels
  // exactly: with L = 10 and R1 = 19, 10 becomes 19 and 19 becomes 10.
  const int L = B.Left, T = B.Top, R1 = B.Right - 1, B1 = B.Bottom - 1;
  return MapStoredPoints(Vertices, [=](const TPoint& P) -> TPoint {
    switch (Flag) {
      case 0: return {R1 + L - P.X, P.Y};
      case 1: return {P.X, B1 + T - P.Y};
      // A quarter turn swaps the axes, so the turned box has its corner at (T, L) rather than (L,
      // T).
      case 2: return {B1 + T - P.Y, P.X};
      case 3: return {P.Y, R1 + L - P.X};
      default: return {R1 + L - P.X, B1 + T - P.Y};
    }
  });
}

bool TPathData::ResetControlPoints() {
  if (Count() < 2) return false;
  bool Changed = false;
  for (TPathVertexData& V : Vertices) {
    Changed = Changed || V.B1Initialized || V.B2Initialized;
    V.B1Initialized = V.B2Initialized = false;
  }
  return Changed;
}

// Mode 0 reads just the vertex positions, so the result does not depend on the order of the loop.
// The copy taken beforehand tells whether anything really changed.
bool TPathData::DefaultControlPoints() {
  if (Count() < 2) return false;
  const std::vector<TPathVertexData> Before = Vertices;
  for (int I = 0; I < Count(); ++I) SetVertexControlPoints(I, 0);
  return Vertices != Before;
}

// Mode 1 rebuilds B1 as the mirror of B2 through the vertex, and mode 2 does the reverse; both do
// nothing if the source is not initialised. Mode 0 works out both from the neighbouring vertices.
// It handles stored coordinates, without the pending transformation.
void TPathData::SetVertexControlPoints(int I, int Mode) {
  if (I < 0 || I >= Count()) return;
  TPathVertexData& V = Vertices[size_t(I)];
  if (Mode == 1) {
    if (V.B2Initialized) {
      V.B1 = AlignToGrid(MirrorPoint(V.B2, V.PP));
      V.B1Initialized = true;
    }
    return;
  }
  if (Mode == 2) {
    if (V.B1Initialized) {
      V.B2 = AlignToGrid(MirrorPoint(V.B1, V.PP));
      V.B2Initialized = true;
    }
    return;
  }
  if (Mode != 0) return;
  const int PI = PrevVertex(I), NI = NextVertex(I);
  // The end of an open path has no angle to smooth, so its control points go back to the defaults.
  if (PI < 0 || NI < 0) {
    V.B1Initialized = V.B2Initialized = false;
    return;
  }
  const TPoint C0 = V.PP;
  const TPoint P = Vertices[size_t(PI)].PP, N = Vertices[size_t(NI)].PP;
  TPoint C = C0;
  // The shorter leg sets the length of the control points, so they do not overshoot the nearer
  // neighbour.
  const int D = std::min(Leg(C0, P), Leg(C0, N));
  if (D > 2) {
    const TPoint E = BisectorPoint(C0, P, N);
    if (std::abs(E.X - C0.X) > 2 || std::abs(E.Y - C0.Y) > 2) {
      const float L = std::hypot(float(E.X - C0.X), float(E.Y - C0.Y));
      constexpr double TwoPi = 6.283185307179586;
      double A = VectorAngleDelta(C0, P, C0, N);
      if (A < 0) A += TwoPi;
      // Picks the side of the bisector by whether the angle between the legs is at most half a
      // turn.
      const double S = A <= TwoPi / 2 ? 1 : -1;
      // Dividing the offset by K leaves a length of D / 3 whatever L is: with L = 10 and D = 30, K
      // is 1 and the offset stays 10.
      const double K = double(L) / D * 3;
      // Swapping the two differences and negating one turns the bisector by a right angle, which
      // makes the control points a tangent at the vertex.
      C = AlignToGrid({Round(C0.X - S * (E.Y - C0.Y) / K), Round(C0.Y + S * (E.X - C0.X) / K)});
    }
  }
  // C is unchanged when the legs or the bisector are too short, or when rounding and the grid
  // brought it back to the vertex. Points a third along each leg are used instead.
  if (C == C0) {
    V.B1 = ThirdTowards(C0, P);
    V.B2 = ThirdTowards(C0, N);
    if (SymetricBesierPoints) {
      // Squared lengths are enough for the comparison, and 64 bits keep the products from
      // overflowing.
      const int64_t D1 = int64_t(V.B1.X - C0.X) * (V.B1.X - C0.X) + int64_t(V.B1.Y - C0.Y) * (V.B1.Y - C0.Y);
      const int64_t D2 = int64_t(V.B2.X - C0.X) * (V.B2.X - C0.X) + int64_t(V.B2.Y - C0.Y) * (V.B2.Y - C0.Y);
      // The shorter control point is kept and mirrored over the longer one; on a tie B1 is the one
      // replaced.
      if (D2 < D1) V.B1 = AlignToGrid(MirrorPoint(V.B2, C0));
      else if (D1 < D2) V.B2 = AlignToGrid(MirrorPoint(V.B1, C0));
      else V.B1 = AlignToGrid(MirrorPoint(V.B2, C0));
    }
  } else {
    V.B1 = C;
    V.B2 = AlignToGrid(MirrorPoint(C, C0));
  }
  V.B1Initialized = V.B2Initialized = true;
}

// Lists the shown points in drawing order: vertices alone, or in Bezier mode vertex, B2, next B1,
// next vertex and so on.
void TPathData::CreateListOfPoints(TPathPointsData& Data) const {
  Data.BezierMode = BezierMode;
  Data.Points.clear();
  const int N = Count();
  if (N == 0) {
    Data.Count = 0;
    return;
  }
  const int Segments = Closed ? N : N - 1;
  // Three points for a Bezier segment plus the starting vertex: four vertices give 13 when closed
  // and 10 when open. This must match what the loop and the closing part below append.
  Data.Count = (BezierMode ? Segments * 3 : Segments) + 1;
  Data.Points.reserve(size_t(Data.Count));
  for (int I = 0; I + 1 < N; ++I) {
    Data.Points.push_back(ToFloat(Point(I)));
    if (BezierMode) {
      Data.Points.push_back(ToFloat(EffectiveB2(I)));
      Data.Points.push_back(ToFloat(EffectiveB1(I + 1)));
    }
  }
  Data.Points.push_back(ToFloat(Point(N - 1)));
  // The first vertex is repeated at the end, so the list closes itself without a flag.
  if (Closed) {
    if (BezierMode) {
      Data.Points.push_back(ToFloat(EffectiveB2(N - 1)));
      Data.Points.push_back(ToFloat(EffectiveB1(0)));
    }
    Data.Points.push_back(ToFloat(Point(0)));
  }
}

// Replaces the path with a closed shape. Right and bottom of Bounds are exclusive, hence the minus
// ones on those sides.
void TPathData::CreateBasicShape(TMyShape Shape, const TRect& Bounds) {
  Clear();
  Closed = true;
  const int L = Bounds.Left, T = Bounds.Top, R = Bounds.Right, B = Bounds.Bottom;
  const int W = std::abs(R - L), H = std::abs(B - T);
  // The reference returned is good until the next vertex is added, as the vector may then move its
  // storage. Finish with one vertex before creating another.
  auto Vertex = [this](int X, int Y) -> TPathVertexData& {
    TPathVertexData V;
    V.PP = {X, Y};
    Vertices.push_back(V);
    return Vertices.back();
  };
  auto SetB1 = [](TPathVertexData& V, int X, int Y) {
    V.B1 = {X, Y};
    V.B1Initialized = true;
  };
  auto SetB2 = [](TPathVertexData& V, int X, int Y) {
    V.B2 = {X, Y};
    V.B2Initialized = true;
  };
  constexpr double Corner = 0.22386;
  switch (Shape) {
    case TMyShape::ssEllipse: {
      BezierMode = true;
      // Distance of the control points from the corners of the box: a width of 100 gives
      // Round(22.386) = 22, so the top vertex has them at L + 22 and R - 23.
      const int I = Round(W * Corner), J = Round(H * Corner);
      const int MX = (L + R) / 2, MY = (T + B) / 2;
      TPathVertexData& V0 = Vertex(MX, T);
      SetB1(V0, L + I, T);
      SetB2(V0, R - I - 1, T);
      TPathVertexData& V1 = Vertex(R - 1, MY);
      SetB1(V1, R - 1, T + J);
      SetB2(V1, R - 1, B - J - 1);
      TPathVertexData& V2 = Vertex(MX, B - 1);
      SetB1(V2, R - I - 1, B - 1);
      SetB2(V2, L + I, B - 1);
      TPathVertexData& V3 = Vertex(L, MY);
      SetB1(V3, L, B - J - 1);
      SetB2(V3, L, T + J);
      break;
    }
    case TMyShape::ssRoundRect: {
      BezierMode = true;
      // Keeps the division below from meeting a zero or negative divisor.
      const int D = std::max(1, RoundRectDivisor);
      const int Rd = Round(std::min(W, H) / double(D));
      // The corner arc belongs to an ellipse 2 * Rd across, so the factor applies to that: Rd = 10
      // gives Round(4.4772) = 4.
      const int I = Round(2 * Rd * Corner);
      // Two vertices for each corner, clockwise from the top left. Just the control point facing
      // the arc is set; the one along the side stays uninitialised, which keeps the sides
      // straight.
      SetB1(Vertex(L + Rd, T), L + I, T);
      SetB2(Vertex(R - Rd - 1, T), R - I - 1, T);
      SetB1(Vertex(R - 1, T + Rd), R - 1, T + I);
      SetB2(Vertex(R - 1, B - Rd - 1), R - 1, B - I - 1);
      SetB1(Vertex(R - Rd - 1, B - 1), R - I - 1, B - 1);
      SetB2(Vertex(L + Rd, B - 1), L + I, B - 1);
      SetB1(Vertex(L, B - Rd - 1), L, B - I - 1);
      SetB2(Vertex(L, T + Rd), L, T + I);
      break;
    }
    case TMyShape::ssRect:
    case TMyShape::ssTriangle1:
    case TMyShape::ssTriangle2:
    case TMyShape::ssTriangle3:
    case TMyShape::ssTriangle4:
    case TMyShape::ssLosange: {
      BezierMode = false;
      TPoint Points[8];
      const int N = ShapeToPoints(Shape, Bounds, Points);
      for (int I = 0; I < N; ++I) Vertex(Points[I].X, Points[I].Y);
      break;
    }
    default: break;
  }
}

// Builds a closed straight-edged path from a thinned list of points. An empty list leaves the path
// untouched.
void TPathData::FromPolygon(const std::vector<TPoint>& Points, int Spacing) {
  if (Points.empty()) return;
  Clear();
  Closed = true;
  BezierMode = false;
  auto Take = [this](const TPoint& P) {
    TPathVertexData V;
    V.PP = P;
    Vertices.push_back(V);
  };
  TPoint Last = Points.front();
  Take(Last);
  for (size_t I = 1; I < Points.size(); ++I) {
    const TPoint& P = Points[I];
    // Measured from the last point kept, not from the last one seen, so slow drifts still add up.
    // With a spacing of 5, points at 0, 3, 6, 9 and 12 along one axis leave 0, 6 and 12. The final
    // point may be dropped.
    if (std::abs(P.X - Last.X) >= Spacing || std::abs(P.Y - Last.Y) >= Spacing) {
      Take(P);
      Last = P;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Rendering

void DrawPathInBitmap(const TPathData& Path, TBitmap* Bitmap, int X, int Y, TColor EdgeColor, int EdgeWidth,
                      TColor FillColor, bool Antialias, int Alpha, const TRect& RClip) {
  if (!Bitmap || Path.Count() < 2) return;
  TPathPointsData Data;
  Path.CreateListOfPoints(Data);
  // Bounds of the curve without its control points: the visible top left corner is what lands on
  // (X, Y).
  const TRect B = Path.BmpBounds(2);
  TPolygon24 Poly;
  // A closed path already repeats its first point in the list, so the polygon need not join its
  // ends.
  Poly.Closed = false;
  Poly.ClipRect = RClip.IsEmpty() ? NoClipRect : RClip;
  Poly.Antialiased = Antialias;
  Poly.FillAlpha = Poly.EdgeAlpha = Alpha;
  if (Data.BezierMode)
    Poly.AddBezier(Data.Points);
  else
    Poly.AddPoints(Data.Points);
  Poly.Offset(X - B.Left, Y - B.Top);
  Poly.Fill(Bitmap, FillColor);
  if (EdgeWidth == 1) {
    Poly.DrawEdge(Bitmap, EdgeColor);
  } else if (EdgeWidth > 1 && EdgeColor != clNone) {
    // The outline has to know whether the ends meet, so the path's own state is given now that the
    // fill is done.
    Poly.Closed = Path.Closed;
    // The outline is a separate polygon filled with the edge colour; it needs the clip and alpha
    // settings over again.
    std::unique_ptr<TPolygon24> Edge(Poly.Outline(EdgeWidth));
    if (!Edge) return;
    Edge->ClipRect = Poly.ClipRect;
    Edge->Antialiased = Antialias;
    Edge->FillAlpha = Edge->EdgeAlpha = Alpha;
    Edge->Fill(Bitmap, EdgeColor);
  }
}

void TracePath(TBitmap* Bitmap, const TRect& DestRect, const TPathData& Path, TColor Color, int Alpha, int MinStep,
               const TTraceCallback& Callback, const TRect& Clip) {
  if (!Bitmap || Path.Count() < 2) return;
  TRect C = Clip;
  ClipRectToBitmap(C, Bitmap);
  if (C.IsEmpty()) return;
  // A path that does not know its image is traced at its own size.
  const double SX = Path.ImageWidth > 0 ? double(DestRect.Width()) / Path.ImageWidth : 1;
  const double SY = Path.ImageHeight > 0 ? double(DestRect.Height()) / Path.ImageHeight : 1;
  // Goes from image coordinates to DestRect. The results stay fractional, so a zoomed curve is not
  // stepped by early rounding.
  auto Map = [&](const TPoint& P) { return TFloatPoint{P.X * SX + DestRect.Left, P.Y * SY + DestRect.Top}; };
  MinStep = std::max(MinStep, 1);
  const TRGB RGB = ColorToTRGB(Color);

  auto Line = [&](const TFloatPoint& A, const TFloatPoint& B) {
    if (Callback)
      LineDDA(Round(A.X), Round(A.Y), Round(B.X), Round(B.Y), [&](int X, int Y) { Callback(X, Y); });
    else
      DrawLineAA(Bitmap, A.X, A.Y, B.X, B.Y, Color, false, Alpha, C);
  };
  auto Segment = [&](int I, int J) {
    const TFloatPoint P0 = Map(Path.Point(I)), P3 = Map(Path.Point(J));
    if (!Path.BezierMode) {
      Line(P0, P3);
      return;
    }
    const TFloatPoint P1 = Map(Path.EffectiveB2(I)), P2 = Map(Path.EffectiveB1(J));
    // Counted on the mapped points, so the number of steps follows the size on screen.
    const int Steps = BezierSteps(P0, P1, P2, P3);
    TFloatPoint Last = P0;
    for (int S = 1; S <= Steps; ++S) {
      const TFloatPoint Q = BezierPoint(P0, P1, P2, P3, double(S) / Steps);
      // Steps closer than MinStep on both axes are merged into the next line. The last one is
      // drawn regardless, so the segment reaches its end vertex.
      if (S == Steps || std::fabs(Q.X - Last.X) >= MinStep || std::fabs(Q.Y - Last.Y) >= MinStep) {
        Line(Last, Q);
        Last = Q;
      }
    }
  };

  const int N = Path.Count();
  for (int I = 0; I + 1 < N; ++I) Segment(I, I + 1);
  if (Path.Closed) {
    Segment(N - 1, 0);
    return;
  }
  // The closed case has returned by now. An open path gets its last point set on its own, and may
  // be extended to the borders.
  const TFloatPoint First = Map(Path.Point(0)), Last = Map(Path.Point(N - 1));
  if (Callback)
    Callback(Round(Last.X), Round(Last.Y));
  else
    PutPixelAlpha(Bitmap, Round(Last.X), Round(Last.Y), RGB, Alpha, C);
  // 1 joins the ends to the left and right borders with horizontal lines, 2 to the top and bottom
  // with vertical ones. A line is left out where the end already reaches the border.
  if (Path.JoinBorder == 1) {
    const double L = DestRect.Left, R = Path.ImageWidth * SX + DestRect.Left;
    if (First.X > L) Line({L, First.Y}, First);
    if (R - 1 > Last.X) Line(Last, {R, Last.Y});
  } else if (Path.JoinBorder == 2) {
    const double T = DestRect.Top, B = Path.ImageHeight * SY + DestRect.Top;
    if (First.Y > T) Line({First.X, T}, First);
    if (B - 1 > Last.Y) Line(Last, {Last.X, B});
  }
}

// ---------------------------------------------------------------------------------------
// The path file

namespace {

// Sixteen characters with no terminating zero, so sizeof is the exact length written and compared.
constexpr char PathMagic[16] = {'G', 'l', 'i', 'm', 'm', 'e', 'r', 'w', 'o', 'r', 'k', ' ', 'P', 'a', 't', 'h'};
constexpr int PathReservedSize = 32;

void WritePoint(QIODevice& S, const TPoint& P, const TPoint& Origin) {
  WriteInt32(S, P.X - Origin.X);
  WriteInt32(S, P.Y - Origin.Y);
}

// Reads the least significant byte first whatever the machine's byte order, and needs no
// alignment. The unsigned casts keep the top byte from being shifted into a sign bit.
int32_t Int32At(const char* P) {
  const auto* B = reinterpret_cast<const uint8_t*>(P);
  return static_cast<int32_t>(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24);
}

// The whole file written, or an exception.
void WritePathFile(const TPathData& Path, QIODevice& S) {
  // The layout is fixed by ReadPathStream: 16 bytes of signature, 32 reserved, three integers,
  // then the vertex records. A change here has to be made there too.
  WriteBytes(S, PathMagic, sizeof(PathMagic));
  const char Reserved[PathReservedSize] = {};
  WriteBytes(S, Reserved, sizeof(Reserved));
  WriteInt32(S, Path.BezierMode ? 1 : 0);
  WriteInt32(S, Path.Closed ? 1 : 0);
  WriteInt32(S, Path.Count());
  // Coordinates are saved relative to the top left of the bounds, control points included in
  // Bezier mode, so the position in the image is not kept.
  const TPoint Origin = Path.BmpBounds(1).TopLeft();
  for (int I = 0; I < Path.Count(); ++I) {
    WritePoint(S, Path.Point(I), Origin);
    if (!Path.BezierMode) continue;
    const TPathVertexData& V = Path.Vertices[size_t(I)];
    // The effective position is written even for an uninitialised control point; the flag after it
    // says whether it was set.
    WritePoint(S, Path.EffectiveB1(I), Origin);
    WriteInt32(S, V.B1Initialized ? 1 : 0);
    WritePoint(S, Path.EffectiveB2(I), Origin);
    WriteInt32(S, V.B2Initialized ? 1 : 0);
  }
}

bool ValidCoordinate(int32_t C) { return C >= -PathFileMaxCoordinate && C <= PathFileMaxCoordinate; }

}  // namespace

// On failure the bytes already written stay in the stream.
bool WritePathStream(const TPathData& Path, QIODevice& Stream) {
  try {
    WritePathFile(Path, Stream);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Path is cleared first, so a failed read leaves it without vertices but with its former modes.
bool ReadPathStream(QIODevice& Stream, TPathData& Path) {
  Path.Clear();
  try {
    char Head[PathFileHeaderSize];
    ReadBytes(Stream, Head, PathFileHeaderSize);
    if (std::memcmp(Head, PathMagic, sizeof(PathMagic)) != 0) return false;
    // The signature and the reserved bytes take 16 + 32 = 48, which is where the three integers
    // start.
    const bool Bezier = Int32At(Head + 48) > 0;
    const bool Closed = Int32At(Head + 52) > 0;
    const int32_t Count = Int32At(Head + 56);
    // A Bezier record is the vertex (8 bytes), then B1 and B2 at 12 bytes each with their flags:
    // 32 in total. A straight one is the vertex alone.
    const int RecordSize = Bezier ? 32 : 8;
    // Checked before memory is reserved, so a wrong count cannot ask for more than the stream
    // holds. The product is taken in 64 bits: 100 Bezier vertices need 3200 bytes.
    if (Count < 0 || Count > PathFileMaxVertices || int64_t(Count) * RecordSize > BytesLeft(Stream)) return false;
    QByteArray Body(qsizetype(Count) * RecordSize, Qt::Uninitialized);
    ReadBytes(Stream, Body.data(), Body.size());
    std::vector<TPathVertexData> Vertices(static_cast<size_t>(Count));
    const char* P = Body.constData();
    for (TPathVertexData& V : Vertices) {
      const int32_t X = Int32At(P), Y = Int32At(P + 4);
      if (!ValidCoordinate(X) || !ValidCoordinate(Y)) return false;
      V.PP = {X, Y};
      if (Bezier) {
        const int32_t X1 = Int32At(P + 8), Y1 = Int32At(P + 12), X2 = Int32At(P + 20), Y2 = Int32At(P + 24);
        if (!ValidCoordinate(X1) || !ValidCoordinate(Y1) || !ValidCoordinate(X2) || !ValidCoordinate(Y2)) return false;
        V.B1 = {X1, Y1};
        V.B1Initialized = Int32At(P + 16) > 0;
        V.B2 = {X2, Y2};
        V.B2Initialized = Int32At(P + 28) > 0;
      }
      P += RecordSize;
    }
    // Saved again relative to its bounds, the path must still read: its span is held to
    // what one coordinate may be.
    int64_t MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
    auto Span = [&](const TPoint& Q) {
      // MaxX below MinX marks that no point has been seen. A file with no vertices keeps that
      // state and passes the span test.
      if (MaxX < MinX) {
        MinX = MaxX = Q.X;
        MinY = MaxY = Q.Y;
        return;
      }
      MinX = std::min<int64_t>(MinX, Q.X);
      MaxX = std::max<int64_t>(MaxX, Q.X);
      MinY = std::min<int64_t>(MinY, Q.Y);
      MaxY = std::max<int64_t>(MaxY, Q.Y);
    };
    for (const TPathVertexData& V : Vertices) {
      Span(V.PP);
      // An uninitialised control point is left out: saving would replace it with a default lying
      // between two vertices, within their span.
      if (V.B1Initialized) Span(V.B1);
      if (V.B2Initialized) Span(V.B2);
    }
    if (MaxX - MinX > PathFileMaxCoordinate || MaxY - MinY > PathFileMaxCoordinate) return false;
    // Path takes the new contents here, after the last check, so it does not end up half filled.
    Path.BezierMode = Bezier;
    Path.Closed = Closed;
    Path.Vertices = std::move(Vertices);
    return true;
  } catch (const std::exception&) {
    Path.Clear();
    return false;
  }
}

bool SavePathFile(const TPathData& Path, const QString& FileName, QString* Error) {
  try {
    WriteFileSafely(FileName, [&Path](QIODevice& D) { WritePathFile(Path, D); });
    return true;
  } catch (const std::exception& E) {
    // The system's reason once: the safe writer's message already gives it.
    if (Error) *Error = SaveErrorText(E);
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// The memorised path

namespace {

// Exists is separate from the vertices because an empty path can be memorised too.
struct TMemPath {
  bool Exists = false;
  std::vector<TPathVertexData> Vertices;
  bool BezierMode = false;
  bool Closed = false;
  int ImageWidth = 0;
  int ImageHeight = 0;
};

// Built on first use, so it is ready even if called while other statics are still being
// initialised.
TMemPath& MemPath() {
  static TMemPath M;
  return M;
}

// The initialiser is there for its effect: it hands FreeMemPath to the state reset before the
// value could be read.
[[maybe_unused]] const bool MemPathResetRegistered = RegisterStateReset(&FreeMemPath);

}  // namespace

void MemorizePath(const TPathData& Path) {
  TMemPath& M = MemPath();
  M.Exists = true;
  // The path as it shows: a pending transformation is part of it.
  TPathData Shown = Path;
  Shown.ValidateTransformation();
  M.Vertices = std::move(Shown.Vertices);
  M.BezierMode = Path.BezierMode;
  M.Closed = Path.Closed;
  M.ImageWidth = Path.ImageWidth;
  M.ImageHeight = Path.ImageHeight;
}

// Tells beforehand whether RestoreMemPath would succeed for a path whose image has this size.
bool MemPathAvailable(int Width, int Height) {
  const TMemPath& M = MemPath();
  return M.Exists && !M.Vertices.empty() && M.ImageWidth == Width && M.ImageHeight == Height;
}

// Path must already have its image size set. With nothing memorised it is left alone; in the other
// failing cases it has been cleared and has taken the memorised modes.
bool RestoreMemPath(TPathData& Path) {
  const TMemPath& M = MemPath();
  if (!M.Exists) return false;
  Path.Clear();
  Path.BezierMode = M.BezierMode;
  Path.Closed = M.Closed;
  if (M.Vertices.empty() || Path.ImageWidth != M.ImageWidth || Path.ImageHeight != M.ImageHeight) return false;
  // Copied, not moved, so the same path can be restored again.
  Path.Vertices = M.Vertices;
  return true;
}

// Assigning a fresh value releases the vertices and resets Exists together with the rest.
void FreeMemPath() { MemPath() = TMemPath{}; }
