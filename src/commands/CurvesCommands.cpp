/*
 * Turns drawn curves into tables of 256 entries and maps the pixels of a 24-bit bitmap through
 * them. A curve becomes a path, the walk along that path fills its table, and the four tables
 * (master, red, green, blue) travel in the command values as 1024 numbers. The record's routine
 * reads them back, folds the master into the three colours and only then maps the rectangle, since
 * the mapping itself reads tables 1 to 3 alone.
 */
#include "commands/CurvesCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commands/RecordMenu.h"
#include "document/PathData.h"
#include "pixel/Parallel.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

constexpr int PlotSize = 256;
// The least distance on one axis between the points a curve is sampled through.
constexpr int SampleStep = 7;
// The most pixels a curve's walk may cover as it stands, and the box a longer curve is
// brought into.
constexpr double WalkBudget = double(1 << 24);
constexpr int BoxLow = -PlotSize, BoxHigh = 2 * PlotSize - 1;

// "M0" .. "B255", in the order of the tables.
const std::array<std::string, 1024>& ValueNames() {
  // Built on first use, so the names exist when CurvesRecord is initialised, and kept for the
  // program's life, so the c_str pointers handed to Param stay valid.
  static const std::array<std::string, 1024> Names = [] {
    std::array<std::string, 1024> N;
    const char Prefix[4] = {'M', 'R', 'G', 'B'};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 256; ++i) N[size_t(k * 256 + i)] = Prefix[k] + std::to_string(i);
    return N;
  }();
  return Names;
}

std::vector<TCommandParam> TableParams() {
  std::vector<TCommandParam> L;
  L.reserve(1024);
  const auto& Names = ValueNames();
  // The default of entry i is i, so untouched values change no pixel. The order is a contract: the
  // tables are read and written by the index k * 256 + i, so 300 is entry 44 of table 1, "R44".
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 256; ++i) L.push_back(Param(Names[size_t(k * 256 + i)].c_str(), 0, 255, i));
  return L;
}

}  // namespace

TCurveTable IdentityCurveTable() {
  TCurveTable T;
  for (int i = 0; i < 256; ++i) T[size_t(i)] = uint8_t(i);
  return T;
}

TCurveList TractableCurve(const TCurveList& List, bool BezierMode) {
  TPathData P;
  P.Vertices = List;
  P.BezierMode = BezierMode;
  // The longer of the two axis distances, taken in double so that far-apart integer coordinates
  // cannot overflow.
  const auto Length = [](const TPoint& A, const TPoint& B) {
    return std::max(std::fabs(double(B.X) - A.X), std::fabs(double(B.Y) - A.Y));
  };
  double Walk = 0;
  for (int I = 0; I + 1 < P.Count() && Walk <= WalkBudget; ++I) {
    const TPoint A = P.Point(I), B = P.Point(I + 1);
    if (!BezierMode) {
      Walk += Length(A, B);
      continue;
    }
    const TPoint C1 = P.EffectiveB2(I), C2 = P.EffectiveB1(I + 1);
    // The samples of the cubic and the lines between them.
    Walk += 2 * (Length(A, C1) + Length(C1, C2) + Length(C2, B));
  }
  if (Walk <= WalkBudget) return List;
  const auto Clamp = [](TPoint Q) {
    return TPoint{std::clamp(Q.X, BoxLow, BoxHigh), std::clamp(Q.Y, BoxLow, BoxHigh)};
  };
  TCurveList R = List;
  // Vertices and handles are clamped one by one into -256 .. 511, so an overlong curve may change
  // shape: an X of 100000 becomes 511.
  for (TPathVertexData& V : R) {
    V.PP = Clamp(V.PP);
    V.B1 = Clamp(V.B1);
    V.B2 = Clamp(V.B2);
  }
  return R;
}

TPathData CurvePath(const TCurveList& List, bool BezierMode) {
  TPathData P;
  P.Vertices = TractableCurve(List, BezierMode);
  P.BezierMode = BezierMode;
  P.Closed = false;
  P.JoinBorder = 1;
  P.ImageWidth = PlotSize;
  P.ImageHeight = PlotSize;
  // Fixes the effective handles of the inner vertices as explicit ones. Both are read before
  // either is written back; the two end vertices keep what they had.
  for (int I = 1; I + 1 < P.Count(); ++I) {
    const TPoint B1 = P.EffectiveB1(I), B2 = P.EffectiveB2(I);
    TPathVertexData& V = P.Vertices[size_t(I)];
    V.B1 = B1;
    V.B1Initialized = true;
    V.B2 = B2;
    V.B2Initialized = true;
  }
  return P;
}

TCurveTable SampleCurveTable(const TCurveList& List, bool BezierMode) {
  // Columns the walk never reports keep their identity value, and a list of fewer than two points
  // gives the identity.
  TCurveTable T = IdentityCurveTable();
  if (List.size() < 2) return T;
  const TPathData P = CurvePath(List, BezierMode);
  // The walk only reports pixels: the bitmap it is given stays untouched.
  TBitmap Scratch(1, 1);
  TracePath(&Scratch, TRect{0, 0, PlotSize, PlotSize}, P, clBlack, 100, SampleStep,
            [&T](int X, int Y) {
              // Y grows downwards, so row 0 gives 255 and row 300 is clamped to 0. When several
              // pixels share a column, the last one reported wins.
              if (X >= 0 && X <= 255) T[size_t(X)] = uint8_t(std::clamp(255 - Y, 0, 255));
            },
            NoClipRect);
  return T;
}

TCurveTables BuildCurveTables(const TCurveSet& Set) {
  TCurveTables Tables;
  for (size_t k = 0; k < 4; ++k)
    Tables[k] = Set.Changed[k] ? SampleCurveTable(Set.Lists[k], Set.BezierMode) : IdentityCurveTable();
  return Tables;
}

// Adds the master's departure from the identity to each colour: at i = 100, a master of 120 and a
// colour of 90 give 110. It works in place, so a second call would add the master again.
void CombineMasterCurve(TCurveTables& Tables) {
  for (size_t k = 1; k < 4; ++k)
    for (int i = 0; i < 256; ++i)
      Tables[k][size_t(i)] = uint8_t(std::clamp(Tables[0][size_t(i)] + Tables[k][size_t(i)] - i, 0, 255));
}

void ApplyCurveTables(TBitmap* Bitmap, const TCurveTables& Tables, TRect Rect) {
  if (!Bitmap || Bitmap->Empty() || Bitmap->PixelFormat() != TPixelFormat::pf24bit) return;
  ClipRectToBitmap(Rect, Bitmap);
  if (Rect.IsEmpty()) return;
  const TCurveTable &R = Tables[1], &G = Tables[2], &B = Tables[3];
  const int W = Rect.Width();
  // Each band writes only its own rows and the tables are only read, so bands share no written
  // data.
  Parallel::ForBands(Rect.Height(), Parallel::RowsPerBand(W), [&](int Begin, int End) {
    for (int y = Rect.Top + Begin; y < Rect.Top + End; ++y) {
      uint8_t* P = Bitmap->ScanLine(y) + Rect.Left * 3;
      for (int x = 0; x < W; ++x, P += 3) {
        // The bytes of a pixel lie in the order blue, green, red.
        P[0] = B[P[0]];
        P[1] = G[P[1]];
        P[2] = R[P[2]];
      }
    }
  });
}

TCommandValues CurveTableValues(const TCurveTables& Tables) {
  TCommandValues V(CurvesRecord.Params);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 256; ++i) V.Set(k * 256 + i, Tables[size_t(k)][size_t(i)]);
  return V;
}

TCurveTables CurveTablesOf(const TCommandValues& Values) {
  TCurveTables T;
  // Clamped before narrowing, as 256 would otherwise wrap to 0.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 256; ++i)
      T[size_t(k)][size_t(i)] = uint8_t(std::clamp(Values.GetInt(k * 256 + i), 0, 255));
  return T;
}

const TCommandRecord CurvesRecord = InMenu("MenuReglage", TCommandRecord{
    "MenuReglageCourbes",
    {"GetTrMnuCurves", "Courbes"},
    TModifInfo::miFiltre,
    TableParams(),
    [](const TCommandPass& P) {
      if (!P.Values) return;
      // A local copy is combined, so the values keep the separate curves and a repeated run starts
      // from the same tables.
      TCurveTables T = CurveTablesOf(*P.Values);
      CombineMasterCurve(T);
      ApplyCurveTables(P.Bitmap, T, P.Rect);
    },
    1,
    0});

const std::vector<const TCommandRecord*>& CurvesCommands() {
  static const std::vector<const TCommandRecord*> List = {&CurvesRecord};
  return List;
}
