/*
 * Keeps a shape as a reference point list and a second copy fitted to the rectangle being drawn,
 * and draws, hit-tests, transforms and stores it. Points entered by hand run through BeginPoints,
 * AddPoint and EndPoints, which derives the reference list; masks are traced into edge pixels with
 * flags instead. Drawing refreshes the fitted copy and sends dashes through TPlotter or plain
 * shapes through the canvas. Flips, turns and size changes of a flagged shape paint it into a
 * bitmap and trace that again, so points, flags and bounds stay in step. Corner lists pass through
 * the shared ShapeVertices array, which the next shape overwrites.
 */
#include "document/ShapeManager.h"
#include "platform/ProgramState.h"
#include "platform/LineWalk.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "document/LayerUtils.h"
#include "pixel/ImgUtils.h"
#include "pixel/ImgUtils24.h"
#include "pixel/IntGeometry.h"
#include "pixel/Mask24.h"
#include "pixel/Rotation24.h"
#include "pixel/RectUtils.h"
#include "platform/Arith.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

TShapeSettings ShapeSettings;
// Eight entries, because the cut-corner ssRoundRect is the largest list ShapeToPoints produces. A
// pointer handed out by PreparePoints into this array holds good only until the next shape is
// prepared or drawn.
TPoint ShapeVertices[8];

void ResetShapeSettings() { ShapeSettings = TShapeSettings{}; }

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bounds (smallest and largest x and y, corners inclusive) of a point list.
TRect PointBounds(const TShapePointArray& Points) {
  // The loop below starts from the first point, so an empty list has to leave here.
  if (Points.empty()) return {};
  TRect B{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TPoint& P : Points) {
    B.Left = std::min(B.Left, P.X);
    B.Top = std::min(B.Top, P.Y);
    B.Right = std::max(B.Right, P.X);
    B.Bottom = std::max(B.Bottom, P.Y);
  }
  return B;
}

// Writes the pixels of one drawing: dash colours, the dash counter and the clipped,
// optionally exclusive-or pixel writer.
class TPlotter {
 public:
  // The clip is cut to the bitmap here, once, which lets Put and FillRect address scan lines
  // without a further size test. Without a target the clip is empty and nothing gets written.
  TPlotter(TBitmap* Target, const TRect& Clip, bool XOr) : FTarget(Target), FXOr(XOr) {
    FClip = Clip;
    if (Target) {
      TRect B{0, 0, Target->Width(), Target->Height()};
      if (!IntersectRect(FClip, FClip, B)) FClip = {};
      F24 = Target->PixelFormat() == TPixelFormat::pf24bit;
    } else {
      FClip = {};
    }
  }
  // The bitmap is told of the change once per drawing, when the plotter goes out of scope, and not
  // at all if the clip rejected every pixel.
  ~TPlotter() {
    if (FTarget && FPlotted) FTarget->Changed();
  }

  const TRect& Clip() const { return FClip; }
  // Pixels passed to Dash so far. It runs on from one line to the next, so the dash pattern does
  // not restart at corners.
  int Counter = 0;
  // Shift of the dash pattern in pixels; DrawShape sets it to AnimStep, which makes the dashes
  // travel along the outline.
  int Phase = 0;

  void SetColors(TColor C1, TColor C2) {
    FColor[0] = ColorToRGB(C1) & 0xFFFFFF;
    FColor[1] = ColorToRGB(C2) & 0xFFFFFF;
  }

  // One pixel of colour 0 or 1.
  void Put(int X, int Y, int Which) {
    // Right and bottom are exclusive. Callers may pass coordinates far outside the bitmap, since
    // this test is what stands between them and the scan line.
    if (X < FClip.Left || X >= FClip.Right || Y < FClip.Top || Y >= FClip.Bottom) return;
    FPlotted = true;
    const TColor C = FColor[Which];
    if (F24) {
      // Three bytes per pixel, stored blue, green, red.
      uint8_t* P = FTarget->ScanLine(Y) + static_cast<ptrdiff_t>(X) * 3;
      const uint8_t B = static_cast<uint8_t>(GetBValue(C)), G = static_cast<uint8_t>(GetGValue(C)),
                    R = static_cast<uint8_t>(GetRValue(C));
      // Exclusive-or undoes itself when the same pixel is plotted twice in the same colour. That
      // erases an outline on a second drawing, but it also means one drawing must not touch a
      // pixel twice.
      if (FXOr) {
        P[0] ^= B;
        P[1] ^= G;
        P[2] ^= R;
      } else {
        P[0] = B;
        P[1] = G;
        P[2] = R;
      }
    } else {
      TColor V = C;
      // Other pixel formats have no direct byte access here, so the old colour is read back,
      // combined and cut to 24 bits.
      if (FXOr) V = (GetBitmapPixel(*FTarget, X, Y) ^ C) & 0xFFFFFF;
      SetBitmapPixel(*FTarget, X, Y, V);
    }
  }

  // The colour of the outline pixel (X, Y) of a bitmap shape: diagonal bands.
  void PutBand(int X, int Y, int Step) { Put(X, Y, (X + Y + Step) % 8 > 3 ? 1 : 0); }

  // A dash pixel: 4 pixels of each colour, counted from the start of the drawing.
  void Dash(int X, int Y) {
    // With Phase 0, counts 0 to 3 take colour 0, 4 to 7 take colour 1, and 8 starts over. With
    // Phase 2 the first change comes after two pixels.
    Put(X, Y, (Counter + Phase) % 8 > 3 ? 1 : 0);
    // Counted for clipped pixels too, so the pattern on the visible part does not depend on the
    // clip.
    ++Counter;
  }

  // The line walk from A up to but not including B.
  void DashLine(int X1, int Y1, int X2, int Y2) {
    WalkLine(X1, Y1, X2, Y2, [this](int X, int Y) { Dash(X, Y); });
  }
  void DashLine(const TPoint& A, const TPoint& B) { DashLine(A.X, A.Y, B.X, B.Y); }

  // Each segment leaves out its end point, which the next segment plots as its start, so a corner
  // is plotted once and survives exclusive-or. An open list therefore ends just short of its last
  // point, and a single point draws nothing.
  void DashPolygon(const TPoint* Points, int Count, bool Closed) {
    if (Count <= 0) return;
    for (int i = 1; i < Count; ++i) DashLine(Points[i - 1], Points[i]);
    if (Closed && Count > 1) DashLine(Points[Count - 1], Points[0]);
  }

  // Fills the rectangle (right and bottom exclusive) with colour 0, never exclusive-or.
  void FillRect(int L, int T, int R, int B) {
    // Clipping the rectangle first spares the loops a test per pixel. A rectangle that misses the
    // clip ends up with L >= R or T >= B and leaves before the bitmap counts as changed.
    L = std::max(L, FClip.Left);
    T = std::max(T, FClip.Top);
    R = std::min(R, FClip.Right);
    B = std::min(B, FClip.Bottom);
    if (L >= R || T >= B) return;
    FPlotted = true;
    const TColor C = FColor[0];
    if (F24) {
      const uint8_t Bl = static_cast<uint8_t>(GetBValue(C)), G = static_cast<uint8_t>(GetGValue(C)),
                    Rd = static_cast<uint8_t>(GetRValue(C));
      for (int y = T; y < B; ++y) {
        uint8_t* P = FTarget->ScanLine(y) + static_cast<ptrdiff_t>(L) * 3;
        for (int x = L; x < R; ++x, P += 3) {
          P[0] = Bl;
          P[1] = G;
          P[2] = Rd;
        }
      }
    } else {
      for (int y = T; y < B; ++y)
        for (int x = L; x < R; ++x) SetBitmapPixel(*FTarget, x, y, C);
    }
  }

 private:
  TBitmap* FTarget;
  // Lies within the bitmap from the constructor on; DrawShape also reads it through Clip() to skip
  // rows and to size its column buffer.
  TRect FClip;
  bool FXOr;
  // Selects direct byte writes for 24-bit bitmaps over the slower per-pixel calls.
  bool F24 = false;
  bool FPlotted = false;
  TColor FColor[2] = {0, 0};
};

// The screen cell of reference pixel (X, Y): corners inclusive, at least one pixel.
struct TCell {
  int L, T, R, B;
};
// The right edge is one less than the left edge of the next cell, so enlarged cells tile without
// gaps. At scale 2.5 point 0 covers 0 to 1 and point 1 covers 2 to 4. At scale 0.5 points 0 and 1
// both land on pixel 0, where the max keeps the cell one pixel wide.
inline TCell CellOf(const TPoint& P, int X0, int Y0, double Sx, double Sy) {
  TCell C;
  C.L = X0 + Trunc(Sx * P.X);
  C.T = Y0 + Trunc(Sy * P.Y);
  C.R = std::max(C.L, X0 + Trunc(Sx * (P.X + 1)) - 1);
  C.B = std::max(C.T, Y0 + Trunc(Sy * (P.Y + 1)) - 1);
  return C;
}

// Walks the runs of a bitmap shape (a point with the left flag up to the next point with
// the right flag, in the same row); Proc gets the first and last point of each run.
template <typename F>
void ForEachRun(const TPointsDataEx& Ref, F Proc) {
  // A list without flags, such as a polygon, gives N = 0 and so no runs at all.
  const size_t N = std::min(Ref.Points.size(), Ref.Flags.size());
  size_t i = 0;
  while (i < N) {
    // Points must come row by row and from left to right, as TraceBitmap stores them. A run that
    // does not open with a left flag, has no right flag or ends in another row stops the walk, and
    // the runs already handed out stand.
    if (!(Ref.Flags[i] & sfLeft)) return;
    size_t j = i;
    while (j < N && !(Ref.Flags[j] & sfRight)) ++j;
    // A pixel with both flags is a run of its own, because j starts at i; pixels between the two
    // ends that carry just a top or bottom flag are stepped over.
    if (j >= N) return;
    if (Ref.Points[j].Y != Ref.Points[i].Y) return;
    // Proc returns false to end the walk early, as the hit test does once it has found the point.
    if (!Proc(Ref.Points[i], Ref.Points[j])) return;
    i = j + 1;
  }
}

// The rectangle of a run at scale (Sx, Sy) from (X, Y), bottom at least one below top.
inline TRect RunRect(const TPoint& Start, const TPoint& End, int X, int Y, double Sx, double Sy) {
  // End.X + 1 makes the right edge exclusive. At scale 0.5 row 0 would run from 0 to 0, so the
  // bottom is raised to 1; the width has no such minimum.
  TRect R{X + Trunc(Sx * Start.X), Y + Trunc(Sy * Start.Y), X + Trunc(Sx * (End.X + 1)),
          Y + Trunc(Sy * (Start.Y + 1))};
  if (R.Bottom < R.Top + 1) R.Bottom = R.Top + 1;
  return R;
}

// Corners of the ssLineWidth band along R's diagonal, into ShapeVertices.
void LineWidthCorners(const TRect& R) {
  // Squares of side W are centred on both ends of the diagonal; the width is capped at 65535
  // because it is passed on as a 16-bit value.
  const int W = std::max(1, ShapeSettings.ShapeLineWidth);
  const TRect S1 = CenteredSquare(R.Left, R.Top, static_cast<uint16_t>(std::min(W, 65535)));
  const TRect S2 = CenteredSquare(R.Right, R.Bottom, static_cast<uint16_t>(std::min(W, 65535)));
  // Centres are kept as halves, since a square of even side has its middle between two pixels. A
  // square from 3 to 8 (exclusive) gives (3 + 8 - 1) / 2 = 5.
  const double C1x = (S1.Left + S1.Right - 1) / 2.0, C1y = (S1.Top + S1.Bottom - 1) / 2.0;
  const double C2x = (S2.Left + S2.Right - 1) / 2.0, C2y = (S2.Top + S2.Bottom - 1) / 2.0;
  // The y difference is taken the other way round because screen y grows downwards, which makes
  // the angle count counter-clockwise as seen.
  const double A = std::atan2(C1y - C2y, C2x - C1x);
  const double D = std::hypot(C2x - C1x, C2y - C1y);
  const double r = (W - 1) / 2.0;
  // The band is laid out flat from the first centre and then turned about it. With W = 5 and D =
  // 10, r is 2, so the flat band runs from -2 to 12 along the line and from -2 to 2 across it,
  // covering both end squares.
  const double Xs[4] = {C1x - r, C1x + D + r, C1x + D + r, C1x - r};
  const double Ys[4] = {C1y - r, C1y - r, C1y + r, C1y + r};
  for (int i = 0; i < 4; ++i) {
    const TFloatPoint P = RotatePointF(Xs[i], Ys[i], C1x, C1y, A);
    ShapeVertices[i] = {Round(P.X), Round(P.Y)};
  }
}

// Held at 1 or more, as it is used as a divisor.
inline int CornerDivisor() { return std::max(1, ShapeSettings.CornerDivisor); }

}  // namespace

// Shared by the canvas and the dashed drawing, so both round the corners alike. A 100 by 40
// rectangle with divisor 4 gives radius 10.
int ShapeCornerRadius(const TRect& R) {
  return Round(static_cast<double>(std::min(R.Width(), R.Height())) / CornerDivisor());
}

namespace {

void DashEllipse(TPlotter& Pl, const TRect& R) {
  const double rx = (R.Width() - 1) / 2.0, ry = (R.Height() - 1) / 2.0;
  const double cx = (R.Left + R.Right - 1) / 2.0, cy = (R.Top + R.Bottom - 1) / 2.0;
  // The number of chords grows with the larger half axis: a 21 by 11 rectangle has rx = 10 and
  // gets 14. N divides the angle below, so a strongly reversed rectangle that brings it to zero or
  // less draws nothing.
  int N = Trunc(std::max(rx, ry) + 4);
  if (N % 2) ++N;
  if (N <= 0) return;
  // Starts at the rightmost point and goes round counter-clockwise, because the sine is subtracted
  // from y.
  TPoint Last{Round(cx + rx), Round(cy)};
  for (int k = 1; k <= N; ++k) {
    const double a = k * 2 * kPi / N;
    const TPoint P{Round(cx + std::cos(a) * rx), Round(cy - std::sin(a) * ry)};
    Pl.DashLine(Last, P);
    Last = P;
  }
}

// A quarter arc of radius C about (CX, CY) from angle Start (radians, counter-clockwise
// on screen) to the axis point a quarter turn on.
void DashArc(TPlotter& Pl, int CX, int CY, int C, double Start) {
  // M is the chord count of a full circle and M / 4 the whole steps that fit in a quarter. For C =
  // 10, M is 14: three steps reach about 77 degrees and the closing line covers the rest.
  const int M = C + (C % 2) + 4;
  TPoint Last{Round(CX + std::cos(Start) * C), Round(CY - std::sin(Start) * C)};
  for (int k = 1; k <= M / 4; ++k) {
    const double a = Start + k * 2 * kPi / M;
    const TPoint P{Round(CX + std::cos(a) * C), Round(CY - std::sin(a) * C)};
    Pl.DashLine(Last, P);
    Last = P;
  }
  // Ends on the exact axis point, so the arc meets the straight side that follows even when M is
  // not a multiple of four.
  const double e = Start + kPi / 2;
  Pl.DashLine(Last, {Round(CX + std::cos(e) * C), Round(CY - std::sin(e) * C)});
}

void DashRoundRect(TPlotter& Pl, const TRect& R) {
  const int c = ShapeCornerRadius(R);
  // A radius of 0 or 1 leaves no arc worth walking, so the plain rectangle is dashed instead.
  if (c <= 1) {
    const int n = ShapeToPoints(TMyShape::ssRect, R, ShapeVertices);
    Pl.DashPolygon(ShapeVertices, n, true);
    return;
  }
  const int L = R.Left, T = R.Top, Rt = R.Right - 1, Bt = R.Bottom - 1;
  // One counter-clockwise tour, starting at the bottom of the lower right corner: that arc, up the
  // right side, over the top to the left, down the left side and back along the bottom. Keeping
  // this order lets the dash counter run on evenly through all eight pieces.
  DashArc(Pl, Rt - c, Bt - c, c, 3 * kPi / 2);
  Pl.DashLine(Rt, R.Bottom - c, Rt, T + c);
  DashArc(Pl, Rt - c, T + c, c, 0);
  Pl.DashLine(R.Right - c, T, L + c, T);
  DashArc(Pl, L + c, T + c, c, kPi / 2);
  Pl.DashLine(L, T + c, L, R.Bottom - c);
  DashArc(Pl, L + c, Bt - c, c, kPi);
  Pl.DashLine(L + c, Bt, R.Right - c, Bt);
}

// Binary records of the .gws file, after the "Binary" line:
//   int32 N (little-endian), then N records of three little-endian int32 values:
//     x + kGwsOffsetX, flags + kGwsOffsetY, y + kGwsOffsetY
// where (x, y) is a reference point and flags its edge flags (low 8 bits on reading).
constexpr int64_t kGwsOffsetX = 0x2A2A;
// SaveToStream adds the two offsets and ReadBinary subtracts them, so they must change together or
// not at all. Both do the sum in 64 bits, where no int32 value can overflow.
constexpr int64_t kGwsOffsetY = 0x1515;
// Largest coordinate accepted from a file: keeps every extent and its +1 in range.
constexpr int kGwsMaxCoord = 1 << 28;

// The header is compared byte for byte. Of the two kind lines, reading tests for kGwsBinary alone:
// a different second line is taken as vectorial.
const QByteArray kGwsHeader = QByteArrayLiteral("Glimmerwork Selection");
const QByteArray kGwsVectorial = QByteArrayLiteral("Vectorial");
const QByteArray kGwsBinary = QByteArrayLiteral("Binary");
// Longest line kept in memory; the rest of a longer line is read and dropped.
constexpr int kGwsMaxLine = 1100;
// A line longer than this is no line of a shape file (a file of zeros, say): reading
// stops there instead of running through the whole file.
constexpr int kGwsLongestLine = 1 << 16;
// A loaded shape becomes a mask of its extent, and turning it a second one: its area
// stays within half of the largest picture a reader accepts, whatever its sides.
constexpr int64_t kGwsMaxArea = MaxDecodedPixels / 2;

bool ShapeAreaFits(int64_t W, int64_t H) {
  // The side limits come before the product, so W * H is worked out only for sides already known
  // to be small. Zero sides pass; FinishRead refuses an empty point list by itself.
  return W >= 0 && H >= 0 && W <= MaxDecodedSide && H <= MaxDecodedSide && W * H <= kGwsMaxArea;
}

// A read or format error inside the file routines.
struct TShapeFileError {};

void WriteInt32(QIODevice& S, int64_t V) {
  // Only the low 32 bits are written, and by shifts, so the file has the same byte order on every
  // machine.
  const uint32_t U = static_cast<uint32_t>(V);
  char B[4] = {static_cast<char>(U & 0xFF), static_cast<char>((U >> 8) & 0xFF), static_cast<char>((U >> 16) & 0xFF),
               static_cast<char>((U >> 24) & 0xFF)};
  if (S.write(B, 4) != 4) throw TShapeFileError{};
}

int32_t ReadInt32(QIODevice& S) {
  // Unsigned bytes keep a value above 127 from spreading its sign into the higher bytes; the last
  // cast brings negative numbers back.
  unsigned char B[4];
  if (S.read(reinterpret_cast<char*>(B), 4) != 4) throw TShapeFileError{};
  return static_cast<int32_t>(B[0] | (uint32_t(B[1]) << 8) | (uint32_t(B[2]) << 16) | (uint32_t(B[3]) << 24));
}

// A required line: present and not empty.
QByteArray RequiredLine(QIODevice& S) {
  QByteArray L;
  if (!ReadShapeLine(S, L) || L.isEmpty()) throw TShapeFileError{};
  return L;
}

int ParseInt(const QByteArray& Text) {
  bool Ok = false;
  // Blanks around the number are allowed, but anything else in the line, or a value outside the
  // int range, fails the whole read.
  const int V = Text.trimmed().toInt(&Ok, 10);
  if (!Ok) throw TShapeFileError{};
  return V;
}

void ReportShapeError() {
  // Callers still return false when the message is switched off, so the result has to be checked
  // either way.
  if (ShapeSettings.ShowShapeErrors) ShowInvalidDataMessage();
}

}  // namespace

// ---------------------------------------------------------------------------
// Free routines

bool PtInPolygon(const TPoint& P, const TPoint* Points, int High) {
  // High is the last index, not the count. Fewer than three points enclose nothing, and the empty
  // list's -1 ends here too.
  if (High < 2 || !Points) return false;
  bool Result = false;
  int j = High;
  for (int i = 0; i <= High; ++i) {
    const TPoint& Pi = Points[i];
    const TPoint& Pj = Points[j];
    // Counts the edges that cross the row of P to its right; an odd number means inside. One end
    // of each edge is included and the other is not, so a vertex on the row is not counted twice,
    // and a horizontal edge matches neither half, which keeps the divisor below from being zero.
    if ((P.Y >= Pi.Y && P.Y < Pj.Y) || (P.Y >= Pj.Y && P.Y < Pi.Y)) {
      // The product is formed in 64 bits. In a square from 0 to 10 with P = (5, 5), the right edge
      // crosses at 10 and toggles, the left one at 0 does not, so the point is inside.
      const int64_t Num = static_cast<int64_t>(Pj.X - Pi.X) * (P.Y - Pi.Y);
      const double X = Pi.X + static_cast<double>(Num) / (Pj.Y - Pi.Y);
      if (X > P.X) Result = !Result;
    }
    j = i;
  }
  return Result;
}

// R has exclusive right and bottom edges. V needs room for eight points; the return value is the
// number filled in, and 0 stands for a shape that has no corner list here.
int ShapeToPoints(TMyShape Shape, const TRect& R, TPoint* V) {
  const int L = R.Left, T = R.Top, Rt = R.Right - 1, Bt = R.Bottom - 1;
  switch (Shape) {
    case TMyShape::ssRect:
      V[0] = {Rt, Bt};
      V[1] = {Rt, T};
      V[2] = {L, T};
      V[3] = {L, Bt};
      return 4;
    case TMyShape::ssRoundRect: {
      // The corners are cut straight, not curved, giving an octagon. With sides 60 and 90 and
      // divisor 4, d is 60 / 6 = 10.
      const int d = Round(std::min(R.Width(), R.Height()) / (CornerDivisor() * 1.5));
      V[0] = {Rt, Bt - d};
      V[1] = {Rt, T + d};
      V[2] = {Rt - d, T};
      V[3] = {L + d, T};
      V[4] = {L, T + d};
      V[5] = {L, Bt - d};
      V[6] = {L + d, Bt};
      V[7] = {Rt - d, Bt};
      return 8;
    }
    case TMyShape::ssTriangle1:
      V[0] = {Rt, Bt};
      V[1] = {(L + R.Right - 1) / 2, T};
      V[2] = {L, Bt};
      return 3;
    case TMyShape::ssTriangle2:
      V[0] = {R.Right, (T + R.Bottom - 1) / 2};
      V[1] = {L, T};
      V[2] = {L, Bt};
      return 3;
    case TMyShape::ssTriangle3:
      V[0] = {(L + R.Right - 1) / 2, Bt};
      V[1] = {Rt, T};
      V[2] = {L, T};
      return 3;
    case TMyShape::ssTriangle4:
      V[0] = {Rt, Bt};
      V[1] = {Rt, T};
      V[2] = {L, (T + R.Bottom - 1) / 2};
      return 3;
    case TMyShape::ssLosange:
      V[0] = {(L + R.Right - 1) / 2, Bt};
      V[1] = {Rt, (T + R.Bottom - 1) / 2};
      V[2] = {(L + R.Right) / 2, T};
      V[3] = {L, (T + R.Bottom - 1) / 2};
      return 4;
    default:
      return 0;
  }
}

void WriteShapeLine(QIODevice& Stream, const QByteArray& Text) {
  // Text beyond 254 bytes is cut off. A short write throws, so callers need a handler such as the
  // one in SaveToStream.
  const QByteArray Line = Text.left(254) + QByteArrayLiteral("\r\n");
  if (Stream.write(Line) != Line.size()) throw TShapeFileError{};
}

// Returns true for a finished line, even an empty one, and for a last line without an end. False
// means the stream had nothing left or the line was too long.
bool ReadShapeLine(QIODevice& Stream, QByteArray& Line) {
  Line.clear();
  char C;
  bool Any = false;
  int Length = 0;
  while (Stream.getChar(&C)) {
    Any = true;
    if (C == '\r' || C == '\n') {
      char D;
      // A second CR or LF right after the first belongs to the same line end, so two LFs in a row
      // count as one. Any other byte goes back, since it starts the next line or the first binary
      // record.
      if (Stream.getChar(&D) && D != '\r' && D != '\n') Stream.ungetChar(D);
      return true;
    }
    // Counts the dropped bytes as well as the kept ones, so the limit applies to the line as it
    // stands in the stream.
    if (++Length > kGwsLongestLine) {
      Line.clear();
      return false;
    }
    if (Line.size() < kGwsMaxLine) Line.append(C);
  }
  return Any;
}

QByteArray PointToText(const TPoint& P) { return QByteArray::number(P.X) + ';' + QByteArray::number(P.Y); }

bool TextToPoint(const QByteArray& Text, TPoint& P) {
  const int Sep = Text.indexOf(';');
  // Refuses text with no separator and text with nothing before it.
  if (Sep < 1) return false;
  bool OkX = false, OkY = false;
  const int X = Text.left(Sep).trimmed().toInt(&OkX, 10);
  const int Y = Text.mid(Sep + 1, 999).trimmed().toInt(&OkY, 10);
  if (!OkX || !OkY) return false;
  // P is written only after both numbers have parsed: "12; -3" gives (12, -3), while "12;" leaves
  // P as it was.
  P = {X, Y};
  return true;
}

// ---------------------------------------------------------------------------
// TShapeManager: point lists

TShapeManager::TShapeManager() {
  // DrawShape picks these by style: 0 for stXOrDot, 1 for stXOr, 2 for the two animated styles.
  // Set 1 has the same colour twice, so its line shows no dashes.
  FAttrs[0] = {TPenMode::pmXor, static_cast<TColor>(0xFFD8CE), 0x000000};
  FAttrs[1] = {TPenMode::pmXor, static_cast<TColor>(0xFFD8CE), static_cast<TColor>(0xFFD8CE)};
  FAttrs[2] = {TPenMode::pmCopy, 0x000000, 0xFFFFFF};
}

TShapeManager::~TShapeManager() { Clear(); }

// Empties both lists, flags included, but leaves FUpdatingPoints as it is.
void TShapeManager::Clear() {
  FRefData.Points.clear();
  FRefData.Flags.clear();
  FRefData.Bounds = {};
  FWinData.Points.clear();
  FWinData.Bounds = {};
}

void TShapeManager::Assign(const TShapeManager* NewShapeManager) {
  if (!NewShapeManager || NewShapeManager == this) return;
  // Takes just the reference data; SetPoints clears the fitted copy, which the next drawing
  // rebuilds.
  const TPointsDataEx Copy = NewShapeManager->FRefData;
  SetPoints(Copy);
}

// Changes the animated set only; the exclusive-or sets keep their colours.
void TShapeManager::SetColors(TColor Color1, TColor Color2) {
  FAttrs[2].Color1 = ColorToRGB(Color1);
  FAttrs[2].Color2 = ColorToRGB(Color2);
}

// From here to EndPoints or CancelPoints the fitted list holds the raw points being entered, and
// FUpdatingPoints stops PrepareWinPoints from overwriting them. The reference list keeps the
// previous shape meanwhile.
void TShapeManager::BeginPoints(const TPoint& P) {
  FUpdatingPoints = true;
  FWinData.Points.assign(1, P);
  FWinData.Bounds = {P.X, P.Y, P.X, P.Y};
}

int TShapeManager::AddPoint(const TPoint& P) {
  if (!FWinData.Points.empty()) {
    const TPoint& L = FWinData.Points.back();
    // A point is dropped only if it is near on both axes. With a distance of 5 and a last point of
    // (10, 10), (14, 13) is refused with -1 and (15, 10) is taken.
    if (std::abs(P.X - L.X) < ShapeSettings.MinPointDistance && std::abs(P.Y - L.Y) < ShapeSettings.MinPointDistance)
      return -1;
  }
  FWinData.Points.push_back(P);
  return static_cast<int>(FWinData.Points.size()) - 1;
}

TRect TShapeManager::DeleteLastPoint() {
  // The first point stays, so the entry can go on from it. The bounds are returned to the caller
  // but not stored.
  if (FWinData.Points.size() >= 2) FWinData.Points.pop_back();
  return PointBounds(FWinData.Points);
}

void TShapeManager::Offset(int DX, int DY) {
  for (TPoint& P : FWinData.Points) {
    P.X += DX;
    P.Y += DY;
  }
  // The bounds move along with the points; otherwise PrepareWinPoints would compute a wrong shift
  // for the next rectangle.
  OffsetRect(FWinData.Bounds, DX, DY);
}

// Turns the entered points into the reference list by moving their smallest x and y to 0. Factor
// divides the reference points only: with 2, the point (7, 4) becomes (3, 2). A factor of zero or
// less is ignored like 1.
void TShapeManager::EndPoints(double Factor) {
  const TRect B = PointBounds(FWinData.Points);
  FWinData.Bounds = B;
  FRefData.Points.resize(FWinData.Points.size());
  for (size_t i = 0; i < FWinData.Points.size(); ++i)
    FRefData.Points[i] = {FWinData.Points[i].X - B.Left, FWinData.Points[i].Y - B.Top};
  FRefData.Bounds = {0, 0, B.Right - B.Left, B.Bottom - B.Top};
  if (Factor != 1 && Factor > 0) {
    for (TPoint& P : FRefData.Points) P = {Trunc(P.X / Factor), Trunc(P.Y / Factor)};
    // Truncation can change the extent, so the bounds are taken again from the divided points.
    FRefData.Bounds = PointBounds(FRefData.Points);
  }
  FUpdatingPoints = false;
}

void TShapeManager::CancelPoints() {
  // Matching the list size to the reference and emptying the bounds makes the next
  // PrepareWinPoints compute the points anew for a rectangle that has an extent, which drops what
  // was entered.
  FWinData.Points.resize(FRefData.Points.size());
  FWinData.Bounds = {};
  FUpdatingPoints = false;
}

int TShapeManager::PointsCount() const {
  // The fitted list comes first because it is the one that grows during entry.
  return static_cast<int>(FWinData.Points.empty() ? FRefData.Points.size() : FWinData.Points.size());
}

TPoint TShapeManager::GetPoint(int Index) const {
  // An index out of range gives an empty point instead of an error.
  if (Index < 0 || Index >= static_cast<int>(FRefData.Points.size())) return {};
  return FRefData.Points[Index];
}

int TShapeManager::GetPoints(TPointsDataEx& Data, bool Flags) const {
  Data.Points = FRefData.Points;
  Data.Bounds = FRefData.Bounds;
  // Flags left in Data by an earlier call are cleared when none are wanted or present, so they
  // cannot be paired with the new points.
  if (Flags && !FRefData.Flags.empty()) Data.Flags = FRefData.Flags;
  else Data.Flags.clear();
  return static_cast<int>(Data.Points.size());
}

int TShapeManager::SetPoints(const TPointsDataEx& Data) {
  // Clear comes first, so Data must not be this object's own reference data. The bounds are taken
  // as given and not checked against the points.
  Clear();
  FRefData.Points = Data.Points;
  if (!Data.Flags.empty()) FRefData.Flags = Data.Flags;
  FRefData.Bounds = Data.Bounds;
  return static_cast<int>(FRefData.Points.size());
}

void TShapeManager::PrepareWinPoints(const TRect& R) {
  // R has inclusive corners like the stored bounds. An unchanged rectangle costs nothing, which is
  // why code that changes the reference list must also empty FWinData.Bounds or the list itself.
  if (FUpdatingPoints || R == FWinData.Bounds) return;
  bool Fresh = false;
  if (FWinData.Points.size() != FRefData.Points.size()) {
    FWinData.Points.assign(FRefData.Points.size(), TPoint{});
    Fresh = true;
  }
  const TRect& WB = FWinData.Bounds;
  // For a plain move the fitted points are shifted as they are, without a new rounding, so the
  // outline keeps its exact form.
  if (!Fresh && R.Width() == WB.Width() && R.Height() == WB.Height()) {
    const int DX = R.Left - WB.Left, DY = R.Top - WB.Top;
    for (TPoint& P : FWinData.Points) {
      P.X += DX;
      P.Y += DY;
    }
  } else {
    // An outline all in one column or row keeps scale 1 on that axis.
    const int RefRight = FRefData.Bounds.Right, RefBottom = FRefData.Bounds.Bottom;
    // The reference starts at 0, so its right edge is also its span. With a span of 100 and a
    // width of 250, x = 40 lands at R.Left + 100. An equal size takes the coordinates over
    // unscaled, and a span of 0 would be a division by zero.
    const bool ScaleX = R.Width() != RefRight && RefRight != 0;
    const bool ScaleY = R.Height() != RefBottom && RefBottom != 0;
    const double Fx = ScaleX ? static_cast<double>(R.Width()) / RefRight : 1;
    const double Fy = ScaleY ? static_cast<double>(R.Height()) / RefBottom : 1;
    for (size_t i = 0; i < FRefData.Points.size(); ++i) {
      const TPoint& S = FRefData.Points[i];
      FWinData.Points[i] = {(ScaleX ? Round(Fx * S.X) : S.X) + R.Left, (ScaleY ? Round(Fy * S.Y) : S.Y) + R.Top};
    }
  }
  FWinData.Bounds = R;
}

// ---------------------------------------------------------------------------
// Drawing

void TShapeManager::PreparePoints(TRect R, TMyShape Shape, const TPoint*& First, int& Count) {
  // Point lists store inclusive corners while R is exclusive, hence the one pixel less.
  if (Shape == TMyShape::ssPolygon || Shape == TMyShape::ssPolyline || Shape == TMyShape::ssBitmap) {
    R.Right -= 1;
    R.Bottom -= 1;
  }
  // First points into ShapeVertices or the fitted list, and the object or array behind it changes
  // with the next call. Shapes not listed leave First and Count untouched, so the caller has to
  // set them beforehand.
  switch (Shape) {
    case TMyShape::ssLineWidth:
      LineWidthCorners(R);
      First = ShapeVertices;
      Count = 4;
      break;
    case TMyShape::ssTriangle1:
    case TMyShape::ssTriangle2:
    case TMyShape::ssTriangle3:
    case TMyShape::ssTriangle4:
    case TMyShape::ssLosange:
      Count = ShapeToPoints(Shape, R, ShapeVertices);
      First = ShapeVertices;
      break;
    case TMyShape::ssPolygon:
    case TMyShape::ssPolyline:
      PrepareWinPoints(R);
      First = FWinData.Points.data();
      Count = static_cast<int>(FWinData.Points.size());
      break;
    default:
      break;
  }
}

// Clips to the member FBmpClipRect, whereas the canvas variant below uses the clip of the canvas.
void TShapeManager::Draw(TBitmap* Dest, TRect R, TMyShape Shape, TShapeStyle Style) {
  if (!Dest) return;
  DrawShape(Dest->Canvas(), Dest, FBmpClipRect, R, Shape, Style);
}

void TShapeManager::Draw(TCanvas* Dest, TRect R, TMyShape Shape, TShapeStyle Style) {
  if (!Dest) return;
  DrawShape(Dest, Dest->Bitmap(), Dest->ClipRect(), R, Shape, Style);
}

void TShapeManager::DrawShape(TCanvas* Canvas, TBitmap* Target, const TRect& Clip, TRect R, TMyShape Shape,
                              TShapeStyle Style) {
  // Same step from exclusive to inclusive corners as in PreparePoints: points from 0 to 9 fill a
  // rectangle 10 wide. R was passed by value, so the caller's copy does not change.
  if (Shape == TMyShape::ssPolygon || Shape == TMyShape::ssPolyline || Shape == TMyShape::ssBitmap) {
    R.Right -= 1;
    R.Bottom -= 1;
  }
  const TShapeAttrs* Set = nullptr;
  switch (Style) {
    case TShapeStyle::stXOrDot: Set = &FAttrs[0]; break;
    case TShapeStyle::stXOr: Set = &FAttrs[1]; break;
    case TShapeStyle::stAnimate:
      // Each stAnimate drawing moves the pattern on, wrapping at its period of 8; stAnimateNoSwap
      // redraws it where it was.
      AnimStep = (AnimStep + ShapeSettings.AnimIncrement) % 8;
      Set = &FAttrs[2];
      break;
    case TShapeStyle::stAnimateNoSwap: Set = &FAttrs[2]; break;
    default: break;
  }
  // For the remaining styles Set stays null and the caller's pen and brush are used. Otherwise the
  // canvas settings are changed and not put back.
  if (Set) {
    Canvas->Brush.Style = TBrushStyle::bsClear;
    Canvas->Pen.Style = TPenStyle::psSolid;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Mode = Set->PenMode;
  }
  // Must follow the pen setup above, as the plotter reads exclusive-or from the pen mode once,
  // when it is built.
  TPlotter Pl(Target, Clip, Canvas->Pen.Mode == TPenMode::pmXor);
  if (Set) Pl.SetColors(Set->Color1, Set->Color2);
  Pl.Phase = AnimStep;

  if (Shape == TMyShape::ssBitmap) {
    if (FRefData.Points.empty()) return;
    // Adding 1 to both sides turns spans back into pixel counts. With a reference of 0 to 9 and a
    // rectangle 20 wide, this is (19 + 1) / (9 + 1) = 2.
    const double Sx = static_cast<double>(R.Width() + 1) / (FRefData.Bounds.Right + 1);
    const double Sy = static_cast<double>(R.Height() + 1) / (FRefData.Bounds.Bottom + 1);
    const int X0 = R.Left, Y0 = R.Top;
    const TRect& C = Pl.Clip();
    const size_t N = FRefData.Points.size();
    const bool HasFlags = FRefData.Flags.size() >= N;
    auto Flag = [&](size_t i) -> uint8_t { return HasFlags ? FRefData.Flags[i] : uint8_t(0x0F); };

    // The outline at scale (Sx, Sy), cell by cell.
    auto Outline = [&]() {
      for (size_t i = 0; i < N; ++i) {
        const TCell Cl = CellOf(FRefData.Points[i], X0, Y0, Sx, Sy);
        // The points are in row order, so once a cell starts below the clip, those after it do
        // too.
        if (Cl.T >= C.Bottom) break;
        if (Cl.B < C.Top) continue;
        // A cell of one pixel is plotted whatever its flags, once.
        if (Cl.L == Cl.R && Cl.T == Cl.B) {
          Pl.PutBand(Cl.L, Cl.T, AnimStep);
          continue;
        }
        const uint8_t F = Flag(i);
        // Each pixel of the cell's border once, so that exclusive-or drawing keeps corners.
        const bool Top = F & sfTop;
        if (Top)
          for (int x = Cl.L; x <= Cl.R; ++x) Pl.PutBand(x, Cl.T, AnimStep);
        if (F & sfBottom && (Cl.B != Cl.T || !Top))
          for (int x = Cl.L; x <= Cl.R; ++x) Pl.PutBand(x, Cl.B, AnimStep);
        // The side columns leave out the rows the top and bottom lines already cover. A cell from
        // 4 to 7 with both lines gets its sides on rows 5 and 6 only.
        const int Y1 = Top ? Cl.T + 1 : Cl.T;
        const int Y2 = (F & sfBottom) ? Cl.B - 1 : Cl.B;
        if (F & sfLeft)
          for (int y = Y1; y <= Y2; ++y) Pl.PutBand(Cl.L, y, AnimStep);
        // In a cell one pixel wide the left and right columns are the same, so the right one is
        // skipped if the left one was drawn.
        if ((F & sfRight) && (Cl.R != Cl.L || !(F & sfLeft)))
          for (int y = Y1; y <= Y2; ++y) Pl.PutBand(Cl.R, y, AnimStep);
      }
    };

    // One mark per clip column, so a screen pixel shared by several reference pixels of
    // a row is plotted once.
    auto OutlineReduced = [&]() {
      // From scale 1 up on both axes neighbouring cells share no pixel, so the marks are not
      // needed.
      if (Sx >= 1 && Sy >= 1) {
        Outline();
        return;
      }
      const int CW = std::max(0, C.Right - C.Left);
      if (CW == 0) return;
      std::vector<uint8_t> Marks(static_cast<size_t>(CW), 0);
      auto Mark = [&](int x) {
        if (x >= C.Left && x < C.Right) Marks[static_cast<size_t>(x - C.Left)] = 1;
      };
      auto MarkSpan = [&](int x1, int x2) {
        // Cut to the clip before the loop, since the index into Marks counts from the clip's left
        // edge.
        x1 = std::max(x1, C.Left);
        x2 = std::min(x2, C.Right - 1);
        for (int x = x1; x <= x2; ++x) Marks[static_cast<size_t>(x - C.Left)] = 1;
      };
      // Plots and clears in the same pass, leaving the buffer empty for the next row.
      auto PlotMarks = [&](int y) {
        for (int k = 0; k < CW; ++k)
          if (Marks[static_cast<size_t>(k)]) {
            Pl.PutBand(C.Left + k, y, AnimStep);
            Marks[static_cast<size_t>(k)] = 0;
          }
      };
      auto MarkCellRow = [&](const TCell& Cl, uint8_t F, bool FirstRow, bool LastRow) {
        if (Cl.L == Cl.R) {
          Mark(Cl.L);
          return;
        }
        if ((FirstRow && (F & sfTop)) || (LastRow && (F & sfBottom))) MarkSpan(Cl.L, Cl.R);
        if (F & sfLeft) Mark(Cl.L);
        if (F & sfRight) Mark(Cl.R);
      };
      size_t i = 0;
      while (i < N) {
        const TCell Cl = CellOf(FRefData.Points[i], X0, Y0, Sx, Sy);
        if (Cl.T >= C.Bottom) break;
        if (Cl.B < C.Top) {
          ++i;
          continue;
        }
        if (Cl.T == Cl.B) {
          // A cell one row high may share that row with cells of other reference rows: at scale
          // 0.5, rows 0 and 1 both fall on row 0. All following points with the same top are
          // gathered before the row is plotted, and i then jumps past them.
          size_t j = i;
          while (j < N) {
            const TCell Cj = CellOf(FRefData.Points[j], X0, Y0, Sx, Sy);
            if (Cj.T != Cl.T) break;
            MarkCellRow(Cj, Flag(j), true, true);
            ++j;
          }
          PlotMarks(Cl.T);
          i = j;
        } else {
          const uint8_t F = Flag(i);
          for (int y = std::max(Cl.T, C.Top); y <= std::min(Cl.B, C.Bottom - 1); ++y) {
            MarkCellRow(Cl, F, y == Cl.T, y == Cl.B);
            PlotMarks(y);
          }
          ++i;
        }
      }
    };

    switch (Style) {
      case TShapeStyle::stXOrDot:
      case TShapeStyle::stXOr:
        // Both exclusive-or styles take the two-colour set 0 here, replacing the colours chosen
        // from Set above.
        Pl.SetColors(FAttrs[0].Color1, FAttrs[0].Color2);
        OutlineReduced();
        break;
      case TShapeStyle::stAnimate:
      case TShapeStyle::stAnimateNoSwap:
        // These styles overwrite pixels instead of combining them, so a pixel hit twice does no
        // harm and the plain outline will do.
        Pl.SetColors(FAttrs[2].Color1, FAttrs[2].Color2);
        Outline();
        break;
      default: {
        // The inside is filled before the outline so that the pen ends up on top. It needs the
        // flags, as runs are found through them.
        if (Canvas->Brush.Style != TBrushStyle::bsClear && HasFlags) {
          Pl.SetColors(Canvas->Brush.Color, Canvas->Brush.Color);
          ForEachRun(FRefData, [&](const TPoint& S, const TPoint& E) {
            const TRect RR = RunRect(S, E, X0, Y0, Sx, Sy);
            Pl.FillRect(RR.Left, RR.Top, RR.Right, RR.Bottom);
            return true;
          });
        }
        if (Canvas->Pen.Style != TPenStyle::psClear) {
          // The same colour twice turns the bands into a solid line.
          Pl.SetColors(Canvas->Pen.Color, Canvas->Pen.Color);
          if (Canvas->Pen.Width <= 1) {
            Outline();
          } else {
            // A width of 3 gives H = 1 and covers x - 1 to x + 1; a width of 4 covers x - 1 to x +
            // 2. The squares overlap along the line, which FillRect allows because it does not
            // combine with the old pixels.
            const int W = Canvas->Pen.Width, H = (W - 1) / 2;
            auto Square = [&](int x, int y) { Pl.FillRect(x - H, y - H, x - H + W, y - H + W); };
            for (size_t i = 0; i < N; ++i) {
              const TCell Cl = CellOf(FRefData.Points[i], X0, Y0, Sx, Sy);
              const uint8_t F = Flag(i);
              if (Cl.L == Cl.R && Cl.T == Cl.B) {
                Square(Cl.L, Cl.T);
                continue;
              }
              if (F & sfTop)
                for (int x = Cl.L; x <= Cl.R; ++x) Square(x, Cl.T);
              if (F & sfBottom)
                for (int x = Cl.L; x <= Cl.R; ++x) Square(x, Cl.B);
              if (F & sfLeft)
                for (int y = Cl.T; y <= Cl.B; ++y) Square(Cl.L, y);
              if (F & sfRight)
                for (int y = Cl.T; y <= Cl.B; ++y) Square(Cl.R, y);
            }
          }
        }
        break;
      }
    }
    return;
  }

  if (Style == TShapeStyle::stCustom) {
    switch (Shape) {
      case TMyShape::ssRect: Canvas->Rectangle(R); break;
      case TMyShape::ssEllipse: Canvas->Ellipse(R); break;
      case TMyShape::ssRoundRect: {
        const int c = ShapeCornerRadius(R);
        // The canvas takes the full width and height of the corner ellipse, so the radius is
        // doubled.
        Canvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 2 * c, 2 * c);
        break;
      }
      case TMyShape::ssLine:
        Canvas->MoveTo(R.Left, R.Top);
        Canvas->LineTo(R.Right, R.Bottom);
        break;
      case TMyShape::ssLineWidth:
        if (ShapeSettings.ShapeLineWidth <= 1) {
          Canvas->MoveTo(R.Left, R.Top);
          Canvas->LineTo(R.Right, R.Bottom);
        } else {
          LineWidthCorners(R);
          Canvas->Polygon(ShapeVertices, 4);
        }
        break;
      case TMyShape::ssTriangle1:
      case TMyShape::ssTriangle2:
      case TMyShape::ssTriangle3:
      case TMyShape::ssTriangle4:
      case TMyShape::ssLosange: {
        const int n = ShapeToPoints(Shape, R, ShapeVertices);
        Canvas->Polygon(ShapeVertices, n);
        break;
      }
      case TMyShape::ssPolygon:
        // Must run before the fitted list is read, since it rescales or moves the points to R.
        PrepareWinPoints(R);
        Canvas->Polygon(FWinData.Points.data(), static_cast<int>(FWinData.Points.size()));
        break;
      case TMyShape::ssPolyline:
        PrepareWinPoints(R);
        Canvas->Polyline(FWinData.Points.data(), static_cast<int>(FWinData.Points.size()));
        break;
      default: break;
    }
    return;
  }

  switch (Shape) {
    case TMyShape::ssRect: {
      const int n = ShapeToPoints(TMyShape::ssRect, R, ShapeVertices);
      Pl.DashPolygon(ShapeVertices, n, true);
      break;
    }
    case TMyShape::ssEllipse: DashEllipse(Pl, R); break;
    case TMyShape::ssRoundRect: DashRoundRect(Pl, R); break;
    case TMyShape::ssLine: Pl.DashLine(R.Left, R.Top, R.Right, R.Bottom); break;
    case TMyShape::ssLineWidth:
      if (ShapeSettings.ShapeLineWidth <= 1) {
        Pl.DashLine(R.Left, R.Top, R.Right, R.Bottom);
      } else {
        LineWidthCorners(R);
        Pl.DashPolygon(ShapeVertices, 4, true);
      }
      break;
    case TMyShape::ssTriangle1:
    case TMyShape::ssTriangle2:
    case TMyShape::ssTriangle3:
    case TMyShape::ssTriangle4:
    case TMyShape::ssLosange: {
      const int n = ShapeToPoints(Shape, R, ShapeVertices);
      Pl.DashPolygon(ShapeVertices, n, true);
      break;
    }
    case TMyShape::ssPolygon:
    case TMyShape::ssPolyline:
      PrepareWinPoints(R);
      // Only ssPolygon gets the line from the last point back to the first.
      Pl.DashPolygon(FWinData.Points.data(), static_cast<int>(FWinData.Points.size()), Shape == TMyShape::ssPolygon);
      break;
    default: break;
  }
}

void TShapeManager::FillBitmapShape(TBitmap* Dest, const TRect& Clip, int X, int Y, double Sx, double Sy,
                                    TColor Color) const {
  if (!Dest) return;
  // Without a target the call ends above; without flags there are no runs and nothing is painted.
  TPlotter Pl(Dest, Clip, false);
  Pl.SetColors(Color, Color);
  ForEachRun(FRefData, [&](const TPoint& S, const TPoint& E) {
    const TRect RR = RunRect(S, E, X, Y, Sx, Sy);
    Pl.FillRect(RR.Left, RR.Top, RR.Right, RR.Bottom);
    return true;
  });
}

// ---------------------------------------------------------------------------
// Hit tests

bool TShapeManager::PtInBitmapShape(const TRect& R, const TPoint& P) const {
  if (FRefData.Points.empty() || FRefData.Flags.empty()) return false;
  const double Sx = static_cast<double>(R.Width()) / (FRefData.Bounds.Right + 1);
  const double Sy = static_cast<double>(R.Height()) / (FRefData.Bounds.Bottom + 1);
  bool Found = false;
  ForEachRun(FRefData, [&](const TPoint& S, const TPoint& E) {
    // The runs are laid out from (0, 0), so P counts from the top left corner of the shape, not of
    // the screen.
    if (PtInRect(RunRect(S, E, 0, 0, Sx, Sy), P)) Found = true;
    return !Found;
  });
  return Found;
}

bool TShapeManager::PtInShape(const TRect& R, const TPoint& P, TMyShape Shape) {
  // R is expected to start at (0, 0): the ellipse below has its centre at half the width and
  // height, and the bitmap test measures from the origin too.
  if (!PtInRect(R, P)) return false;
  switch (Shape) {
    case TMyShape::ssEllipse: {
      const int a = R.Width() / 2, b = R.Height() / 2;
      // A rectangle less than two pixels wide or high has a half axis of 0, which would be a
      // division by zero.
      if (a == 0 || b == 0) return false;
      const double dx = P.X - a, dy = P.Y - b;
      return dx * dx / (double(a) * a) + dy * dy / (double(b) * b) <= 1;
    }
    case TMyShape::ssRoundRect:
    case TMyShape::ssTriangle1:
    case TMyShape::ssTriangle2:
    case TMyShape::ssTriangle3:
    case TMyShape::ssTriangle4:
    case TMyShape::ssLosange: {
      // A local array leaves ShapeVertices alone, so a hit test does not disturb corners prepared
      // for drawing.
      TPoint V[8];
      const int n = ShapeToPoints(Shape, R, V);
      return PtInPolygon(P, V, n - 1);
    }
    // Tests the fitted points as they stand, so they must have been prepared for the same
    // rectangle before.
    case TMyShape::ssPolygon: return PtInPolygon(P, FWinData.Points.data(), static_cast<int>(FWinData.Points.size()) - 1);
    case TMyShape::ssBitmap: return PtInBitmapShape(R, P);
    // For the other shapes, lines included, the whole rectangle counts as a hit.
    default: return true;
  }
}

// ---------------------------------------------------------------------------
// Tracing

namespace {

// Keeps the inside pixels that have at least one outside neighbour left, above, right or below,
// with a flag for each such side. A solid 3 by 3 block gives eight points, its centre being
// dropped. The points come out row by row from left to right, as ForEachRun needs. They are added
// to Ref, so callers clear it first. The result is the traced area in bitmap coordinates, or {0,
// 0, -1, -1} if there is none.
template <typename Inside>
TRect TraceBitmap(const TBitmap* Bitmap, TPointsDataEx& Ref, Inside IsInside) {
  const TRect Empty{0, 0, -1, -1};
  if (!Bitmap || Bitmap->PixelFormat() != TPixelFormat::pf24bit || Bitmap->Empty()) return Empty;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // Three rows are enough to see all four neighbours, and IsInside runs once per pixel.
  std::vector<uint8_t> Above(static_cast<size_t>(W)), Cur(static_cast<size_t>(W)), Below(static_cast<size_t>(W));
  auto Fill = [&](std::vector<uint8_t>& Row, int y) {
    const uint8_t* P = Bitmap->ScanLine(y);
    for (int x = 0; x < W; ++x, P += 3) Row[static_cast<size_t>(x)] = IsInside(P) ? 1 : 0;
  };
  Fill(Cur, 0);
  for (int y = 0; y < H; ++y) {
    if (y + 1 < H) Fill(Below, y + 1);
    for (int x = 0; x < W; ++x) {
      if (!Cur[static_cast<size_t>(x)]) continue;
      uint8_t F = 0;
      // The edge of the bitmap counts as outside, so a shape touching it is still closed. These
      // tests also come before the neighbour lookup and keep the index in range.
      if (x == 0 || !Cur[static_cast<size_t>(x - 1)]) F |= sfLeft;
      if (y == 0 || !Above[static_cast<size_t>(x)]) F |= sfTop;
      if (x == W - 1 || !Cur[static_cast<size_t>(x + 1)]) F |= sfRight;
      if (y == H - 1 || !Below[static_cast<size_t>(x)]) F |= sfBottom;
      if (F) {
        Ref.Points.push_back({x, y});
        Ref.Flags.push_back(F);
      }
    }
    // Rotates the rows: the current one becomes Above, the next one Cur, and the old Above is free
    // to be refilled as Below.
    std::swap(Above, Cur);
    std::swap(Cur, Below);
  }
  if (Ref.Points.empty()) return Empty;
  const TRect B = PointBounds(Ref.Points);
  // The reference list starts at 0, so the position in the bitmap survives only in the returned
  // rectangle.
  for (TPoint& P : Ref.Points) {
    P.X -= B.Left;
    P.Y -= B.Top;
  }
  Ref.Bounds = {0, 0, B.Right - B.Left, B.Bottom - B.Top};
  return {B.Left, B.Top, B.Right + 1, B.Bottom + 1};
}

}  // namespace

TRect TShapeManager::MaskToPoints(const TBitmap* Bitmap, uint8_t Seuil) {
  // Runs before the bitmap is examined, so an unusable bitmap leaves an empty shape and not the
  // old one.
  Clear();
  // Only the first byte of a pixel is tested, which suits a grey mask; dark pixels up to and
  // including Seuil are inside.
  return TraceBitmap(Bitmap, FRefData, [Seuil](const uint8_t* P) { return P[0] <= Seuil; });
}

TRect TShapeManager::BmpToPoints(const TBitmap* Bitmap, TColor Color, uint8_t Tolerence) {
  Clear();
  const TColor C = ColorToRGB(Color);
  const int B = GetBValue(C), G = GetGValue(C), R = GetRValue(C), T = Tolerence;
  return TraceBitmap(Bitmap, FRefData, [=](const uint8_t* P) {
    // Each channel is compared by itself: with a tolerance of 10, a channel of 100 accepts 90 to
    // 110, and all three must match.
    return std::abs(P[0] - B) <= T && std::abs(P[1] - G) <= T && std::abs(P[2] - R) <= T;
  });
}

// ---------------------------------------------------------------------------
// Transforms

void TShapeManager::Transform(int Flag) {
  if (FRefData.Points.empty()) return;
  // Edge flags name sides and the list has a fixed order, both of which a flip or turn would
  // upset, so flagged shapes are painted, transformed and traced again.
  if (!FRefData.Flags.empty()) {
    TransformBitmapShape(Flag);
    FWinData.Bounds = {};
    return;
  }
  const int RR = FRefData.Bounds.Right, RB = FRefData.Bounds.Bottom;
  for (TPoint& P : FRefData.Points) {
    // Case 2 turns clockwise and case 3 counter-clockwise: with RB = 4, case 2 takes the top left
    // (0, 0) to the top right (4, 0). RR and RB are the old extents, read before the loop, which
    // keeps the points at 0 or above.
    switch (Flag) {
      case 0: P.Y = RB - P.Y; break;
      case 1: P.X = RR - P.X; break;
      case 2: P = {RB - P.Y, P.X}; break;
      case 3: P = {P.Y, RR - P.X}; break;
      case 4: P = {RR - P.X, RB - P.Y}; break;
      default: break;
    }
  }
  if (Flag == 2 || Flag == 3) FRefData.Bounds = {0, 0, RB, RR};
  // Forces the fitted points to be computed again, even for the same rectangle.
  FWinData.Bounds = {};
}

void TShapeManager::FillShapeBitmap(TBitmap& Bmp, int Extra, int Offset) const {
  Bmp.SetPixelFormat(TPixelFormat::pf24bit);
  // Extra widens both sides and Offset places the shape inside. Only the shape is painted, in
  // black, so the background has to be lighter than the threshold of 128 used when tracing.
  Bmp.SetSize(FRefData.Bounds.Right + 1 + Extra, FRefData.Bounds.Bottom + 1 + Extra);
  FillBitmapShape(&Bmp, BitmapRect(&Bmp), Offset, Offset, 1, 1, clBlack);
}

void TShapeManager::TransformBitmapShape(int Flag) {
  TBitmap Bmp;
  FillShapeBitmap(Bmp, 0, 0);
  switch (Flag) {
    case 0: FlipBitmapVertical(&Bmp); break;
    case 1: FlipBitmapHorizontal(&Bmp); break;
    case 2: RotateBitmap90(&Bmp, true); break;
    case 3: RotateBitmap90(&Bmp, false); break;
    case 4: RotateBitmap180(&Bmp); break;
    default: break;
  }
  // Rebuilds points, flags and bounds together and empties the fitted list.
  MaskToPoints(&Bmp, 128);
}

bool TShapeManager::InflateEx(int N, TRect& Result) {
  if (N == 0 || FRefData.Points.empty() || FRefData.Flags.empty()) return false;
  TBitmap Bmp;
  // Growing needs room on every side: for N = 3 a 10 by 10 shape is placed at (3, 3) in a 16 by 16
  // bitmap. Shrinking needs none.
  FillShapeBitmap(Bmp, N > 0 ? 2 * N : 0, std::max(N, 0));
  GrowMask(&Bmp, N, BitmapRect(&Bmp), false);
  // Result is in the coordinates of that enlarged bitmap, so for a positive N its origin lies N
  // pixels left of and above the old shape. A shape shrunk to nothing still returns true, with the
  // empty rectangle and no points.
  Result = MaskToPoints(&Bmp, 128);
  return true;
}

bool TShapeManager::ScaleEx(int NewW, int NewH, TRect& Result) {
  if (NewW <= 0 || NewH <= 0 || FRefData.Points.empty() || FRefData.Flags.empty()) return false;
  TBitmap Bmp;
  FillShapeBitmap(Bmp, 0, 0);
  // Bilinear scaling leaves grey edges; the threshold of 128 below decides which of them belong to
  // the shape.
  ResizeBitmap24(NewW, NewH, static_cast<uint8_t>(TStretchMode::smBilinear), &Bmp);
  Result = MaskToPoints(&Bmp, 128);
  return true;
}

bool TShapeManager::FitBitmapShape(int MaxW, int MaxH) {
  if (MaxW <= 0 || MaxH <= 0 || FRefData.Points.empty() || FRefData.Flags.empty()) return false;
  const int W = FRefData.Bounds.Right + 1, H = FRefData.Bounds.Bottom + 1;
  // The shape is only made smaller here; false also means it fitted already and was left alone.
  if (W <= MaxW && H <= MaxH) return false;
  int NW = W, NH = H;
  FitSizeInto(NW, NH, MaxW, MaxH);
  NW = std::max(NW, 1);
  NH = std::max(NH, 1);
  // Declared before the plotter, so it still exists when the plotter's destructor reports the
  // change to it.
  TBitmap Bmp;
  Bmp.SetPixelFormat(TPixelFormat::pf24bit);
  Bmp.SetSize(NW, NH);
  // Each run to the pixels it covers at the new size, in whole numbers, and at least one:
  // a run of one pixel at the far edge is not lost to the rounding.
  TPlotter Pl(&Bmp, BitmapRect(&Bmp), false);
  Pl.SetColors(clBlack, clBlack);
  ForEachRun(FRefData, [&](const TPoint& S, const TPoint& E) {
    // The products are formed in 64 bits. From width 10 to 3, a single pixel at x = 5 gives L = 15
    // / 10 = 1 and an end of 18 / 10 = 1, which the max raises to 2.
    const int L = int(int64_t(S.X) * NW / W), T = int(int64_t(S.Y) * NH / H);
    const int R = std::max(L + 1, int(int64_t(E.X + 1) * NW / W));
    const int B = std::max(T + 1, int(int64_t(S.Y + 1) * NH / H));
    Pl.FillRect(L, T, R, B);
    return true;
  });
  MaskToPoints(&Bmp, 128);
  FWinData.Bounds = {};
  return true;
}

// ---------------------------------------------------------------------------
// The .gws file

bool TShapeManager::SaveToStream(QIODevice& AStream, TMyShape AShape, const TRect& ABounds) {
  try {
    WriteShapeLine(AStream, kGwsHeader);
    if (AShape == TMyShape::ssBitmap) {
      const size_t N = FRefData.Points.size();
      // The binary form stores a flag with each point, so a shape without a full set cannot be
      // saved this way.
      if (FRefData.Flags.size() != N) throw TShapeFileError{};
      WriteShapeLine(AStream, kGwsBinary);
      WriteInt32(AStream, static_cast<int64_t>(N));
      // The records are collected first and go out in a single write, with one length check for
      // all of them.
      QByteArray Records;
      Records.reserve(static_cast<qsizetype>(N * 12));
      for (size_t i = 0; i < N; ++i) {
        const int64_t V[3] = {FRefData.Points[i].X + kGwsOffsetX, FRefData.Flags[i] + kGwsOffsetY,
                              FRefData.Points[i].Y + kGwsOffsetY};
        for (int64_t v : V) {
          const uint32_t U = static_cast<uint32_t>(v);
          Records.append(static_cast<char>(U & 0xFF));
          Records.append(static_cast<char>((U >> 8) & 0xFF));
          Records.append(static_cast<char>((U >> 16) & 0xFF));
          Records.append(static_cast<char>((U >> 24) & 0xFF));
        }
      }
      if (AStream.write(Records) != Records.size()) throw TShapeFileError{};
    } else if (AShape == TMyShape::ssPolygon || AShape == TMyShape::ssPolyline) {
      // Polygons and polylines are written alike, and LoadFromStream returns ssPolygon for both.
      WriteShapeLine(AStream, kGwsVectorial);
      WriteShapeLine(AStream, QByteArray::number(static_cast<qlonglong>(FRefData.Points.size())));
      for (const TPoint& P : FRefData.Points) WriteShapeLine(AStream, PointToText(P));
    } else {
      WriteShapeLine(AStream, kGwsVectorial);
      // ReadVectorial tells a shape code from a point count by its sign, so the code has to be
      // negative. Only the size is stored; the shape comes back at (0, 0).
      WriteShapeLine(AStream, QByteArray::number(EncodeShapeCode(AShape)));
      WriteShapeLine(AStream, QByteArray::number(ABounds.Width()));
      WriteShapeLine(AStream, QByteArray::number(ABounds.Height()));
    }
    return true;
  } catch (const TShapeFileError&) {
    ReportShapeError();
    return false;
  }
}

void TShapeManager::ReadBinary(QIODevice& AStream) {
  const int32_t N = ReadInt32(AStream);
  // A count of 0 passes here and is refused in FinishRead.
  if (N < 0) throw TShapeFileError{};
  // Every record takes 12 bytes: refuse a count the rest of the stream cannot hold.
  if (static_cast<int64_t>(N) * 12 > AStream.bytesAvailable()) throw TShapeFileError{};
  Clear();
  FRefData.Points.resize(static_cast<size_t>(N));
  FRefData.Flags.resize(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) {
    const int64_t X = static_cast<int64_t>(ReadInt32(AStream)) - kGwsOffsetX;
    const int64_t F = static_cast<int64_t>(ReadInt32(AStream)) - kGwsOffsetY;
    const int64_t Y = static_cast<int64_t>(ReadInt32(AStream)) - kGwsOffsetY;
    // Checked before the values are narrowed to int.
    if (std::llabs(X) > kGwsMaxCoord || std::llabs(Y) > kGwsMaxCoord) throw TShapeFileError{};
    FRefData.Points[static_cast<size_t>(i)] = {static_cast<int>(X), static_cast<int>(Y)};
    FRefData.Flags[static_cast<size_t>(i)] = static_cast<uint8_t>(F & 0xFF);
  }
}

void TShapeManager::ReadVectorial(QIODevice& AStream, TMyShape& AShape, TRect& ABounds, bool& SimpleShape) {
  const int N = ParseInt(RequiredLine(AStream));
  // A negative first number is the code of a simple shape followed by width and height; the stored
  // point list is not touched in that case.
  if (N < 0) {
    if (!IsShapeCode(N)) throw TShapeFileError{};
    const int W = ParseInt(RequiredLine(AStream));
    const int H = ParseInt(RequiredLine(AStream));
    if (!ShapeAreaFits(W, H)) throw TShapeFileError{};
    ABounds = {0, 0, W, H};
    AShape = DecodeShapeCode(N);
    SimpleShape = true;
    return;
  }
  // Each vertex line holds at least three bytes ("x;y").
  if (static_cast<int64_t>(N) * 3 > AStream.bytesAvailable()) throw TShapeFileError{};
  Clear();
  FRefData.Points.resize(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) {
    TPoint P;
    // A blank or malformed line fails the whole read rather than skipping a point.
    if (!TextToPoint(RequiredLine(AStream), P)) throw TShapeFileError{};
    if (std::abs(P.X) > kGwsMaxCoord || std::abs(P.Y) > kGwsMaxCoord) throw TShapeFileError{};
    FRefData.Points[static_cast<size_t>(i)] = P;
  }
}

void TShapeManager::FinishRead() {
  if (FRefData.Points.empty()) throw TShapeFileError{};
  const TRect B = PointBounds(FRefData.Points);
  // The shape becomes a mask as large as its extent: no larger than an image may be.
  const int64_t W = int64_t(B.Right) - B.Left + 1;
  const int64_t H = int64_t(B.Bottom) - B.Top + 1;
  if (!ShapeAreaFits(W, H)) throw TShapeFileError{};
  // Moves the shape to start at 0, as drawing and tracing expect. The coordinate limit applied on
  // reading keeps these differences within int.
  for (TPoint& P : FRefData.Points) {
    P.X -= B.Left;
    P.Y -= B.Top;
  }
  FRefData.Bounds = {0, 0, B.Right - B.Left, B.Bottom - B.Top};
}

bool TShapeManager::LoadFromStream(QIODevice& AStream, TMyShape& AShape, TRect& ABounds) {
  try {
    QByteArray Line;
    bool Binary = false;
    // Without the header the stream is rewound and read as vectorial from its first line, so it
    // has to be seekable.
    if (!ReadShapeLine(AStream, Line) || Line != kGwsHeader) {
      if (!AStream.seek(0)) throw TShapeFileError{};
    } else {
      if (!ReadShapeLine(AStream, Line)) throw TShapeFileError{};
      Binary = Line == kGwsBinary;
    }
    if (Binary) {
      ReadBinary(AStream);
    } else {
      bool Simple = false;
      // Local copies keep the caller's AShape and ABounds unchanged if reading fails halfway.
      TMyShape Shape = TMyShape::ssRect;
      TRect Bounds;
      ReadVectorial(AStream, Shape, Bounds, Simple);
      if (Simple) {
        AShape = Shape;
        ABounds = Bounds;
        return true;
      }
    }
    FinishRead();
    AShape = Binary ? TMyShape::ssBitmap : TMyShape::ssPolygon;
    // The stored bounds are inclusive, so 1 is added to give the exclusive rectangle callers work
    // with.
    ABounds = {0, 0, FRefData.Bounds.Right + 1, FRefData.Bounds.Bottom + 1};
    return true;
  } catch (const TShapeFileError&) {
    // Points may be half read by now, so the shape is emptied; the one held before the call is not
    // restored.
    Clear();
    ReportShapeError();
    return false;
  } catch (const std::bad_alloc&) {
    // A plausible count can still ask for more memory than there is, and is answered like a
    // damaged file.
    Clear();
    ReportShapeError();
    return false;
  }
}

bool TShapeManager::SaveToFile(const QString& FileName, TMyShape AShape, const TRect& ABounds) {
  try {
    TSafeFileWriter Writer(FileName);
    bool Written = true;
    Writer.Write([&](QIODevice& D) {
      Written = SaveToStream(D, AShape, ABounds);
      // SaveToStream has already reported the error and returned false, so this throw serves to
      // leave Write before it completes.
      if (!Written) throw TShapeFileError{};  // the old file stays
    });
  } catch (const TShapeFileError&) {
    return false;
  } catch (const EWriteError& E) {
    // Trouble with the file itself reaches the caller as an exception naming the file, while
    // unsuitable shape data gives false.
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, E.Message()), E.Cause());
  }
  return true;
}

bool TShapeManager::LoadFromFile(const QString& FileName, TMyShape& AShape, TRect& ABounds) {
  QFile F(FileName);
  // Opened without text translation, since binary records may contain bytes that look like line
  // ends. A failed open throws; bad contents return false.
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  return LoadFromStream(F, AShape, ABounds);
}

// The state of this unit goes back to its start values with the program's.
namespace {
// The value is not needed: initialising it at program start is what registers the reset.
const bool StateResetRegistered = RegisterStateReset(ResetShapeSettings);
}  // namespace
