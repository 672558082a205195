#include <gtest/gtest.h>

#include "commands/CommandRegistry.h"
#include "commands/CurvesCommands.h"
#include "commands/RunOnBitmap.h"
#include "platform/Graphics.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

TPathVertexData Vertex(int X, int Y) {
  TPathVertexData V;
  V.PP = {X, Y};
  return V;
}

TEST(CurveTables, DefaultAndStraightCurvesAreTheIdentity) {
  EXPECT_EQ(SampleCurveTable(DefaultCurveList(), true), IdentityCurveTable());
  EXPECT_EQ(SampleCurveTable(DefaultCurveList(), false), IdentityCurveTable());
  EXPECT_EQ(SampleCurveTable({Vertex(0, 255), Vertex(255, 0)}, false), IdentityCurveTable());
  // Fewer than two vertices (possible only from a file): the identity.
  EXPECT_EQ(SampleCurveTable({}, true), IdentityCurveTable());
  EXPECT_EQ(SampleCurveTable({Vertex(10, 10)}, false), IdentityCurveTable());
}

TEST(CurveTables, TheBordersAreJoinedHorizontally) {
  // The last vertex at x = 200, y = 40: every input from 200 on maps to 215; the first at
  // (50, 205): every input up to 50 maps to 50.
  for (const bool Bezier : {true, false}) {
    SCOPED_TRACE(Bezier);
    const TCurveTable T = SampleCurveTable({Vertex(50, 205), Vertex(120, 150), Vertex(200, 40)}, Bezier);
    for (int i = 200; i < 256; ++i) EXPECT_EQ(T[size_t(i)], 215) << i;
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(T[size_t(i)], 50) << i;
    // Between them the curve rises.
    for (int i = 51; i < 200; ++i) EXPECT_GE(T[size_t(i)], T[size_t(i - 1)]) << i;
  }
}

TEST(CurveTables, APolylineIsSampledAlongItsSegments) {
  // (0, 255) - (128, 55) - (255, 0): input 128 gives 200, halfway up the first segment 100.
  const TCurveTable T = SampleCurveTable({Vertex(0, 255), Vertex(128, 55), Vertex(255, 0)}, false);
  EXPECT_EQ(T[0], 0);
  EXPECT_EQ(T[64], 100);
  EXPECT_EQ(T[128], 200);
  EXPECT_EQ(T[255], 255);
  // Values beyond the plot are clamped.
  const TCurveTable C = SampleCurveTable({Vertex(0, 400), Vertex(255, -300)}, false);
  EXPECT_EQ(C[0], 0);
  EXPECT_EQ(C[255], 255);
}

TEST(CurveTables, TheMasterIsAddedAsAnOffset) {
  TCurveTables T{IdentityCurveTable(), IdentityCurveTable(), IdentityCurveTable(), IdentityCurveTable()};
  T[0][100] = 120;
  T[1][100] = 90;
  T[0][250] = 255;
  T[2][250] = 254;
  T[0][5] = 0;
  T[3][5] = 2;
  CombineMasterCurve(T);
  EXPECT_EQ(T[1][100], 110);
  EXPECT_EQ(T[2][100], 120);
  EXPECT_EQ(T[3][100], 120);
  EXPECT_EQ(T[2][250], 255) << "255 + 254 - 250 clamped";
  EXPECT_EQ(T[3][5], 0) << "0 + 2 - 5 clamped";
  EXPECT_EQ(T[1][7], 7);
}

TEST(CurveTables, OnlyTheChangedCurvesAct) {
  TCurveSet S = TCurveSet::Defaults();
  const TCurveList Bright = {Vertex(0, 200), Vertex(128, 60), Vertex(255, 0)};
  // Only the master changed: the three channels map through it.
  S.Lists[0] = Bright;
  S.Changed[0] = true;
  TCurveTables T = BuildCurveTables(S);
  CombineMasterCurve(T);
  const TCurveTable Master = SampleCurveTable(Bright, true);
  EXPECT_NE(Master, IdentityCurveTable());
  for (size_t k = 1; k < 4; ++k) EXPECT_EQ(T[k], Master);
  // Only green changed: red and blue stay; a list held but not marked changed is ignored.
  S = TCurveSet::Defaults();
  S.Lists[2] = Bright;
  S.Changed[2] = true;
  S.Lists[1] = {Vertex(0, 0), Vertex(255, 255)};
  T = BuildCurveTables(S);
  CombineMasterCurve(T);
  EXPECT_EQ(T[1], IdentityCurveTable());
  EXPECT_EQ(T[2], Master);
  EXPECT_EQ(T[3], IdentityCurveTable());
}

TEST(CurveTables, ApplyingMapsEachChannelInsideTheRectangleOnly) {
  TCurveTables T{IdentityCurveTable(), IdentityCurveTable(), IdentityCurveTable(), IdentityCurveTable()};
  for (int i = 0; i < 256; ++i) {
    T[1][size_t(i)] = uint8_t(255 - i);  // red inverted
    T[2][size_t(i)] = uint8_t(i / 2);    // green halved
    T[3][size_t(i)] = uint8_t(std::min(255, i + 10));
  }
  const auto Original = TestPicture(40, 30, 3);
  auto B = Copy(*Original);
  const TRect R{5, 4, 33, 21};
  ApplyCurveTables(B.get(), T, R);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor Was = PixelAt(*Original, x, y), Is = PixelAt(*B, x, y);
      if (!PtInRect(R, TPoint{x, y})) {
        ASSERT_EQ(Is, Was) << x << "," << y;
        continue;
      }
      const int r = Was & 0xFF, g = (Was >> 8) & 0xFF, b = (Was >> 16) & 0xFF;
      ASSERT_EQ(Is, RGB(255 - r, g / 2, std::min(255, b + 10))) << x << "," << y;
    }
  // An empty rectangle, or one beyond the bitmap, changes nothing.
  auto C = Copy(*Original);
  ApplyCurveTables(C.get(), T, TRect{10, 10, 10, 20});
  ApplyCurveTables(C.get(), T, TRect{50, 0, 60, 10});
  EXPECT_TRUE(SameBitmaps(*C, *Original));
}

TEST(CurvesRecord, RunsTheCombinedTablesOfItsValues) {
  ASSERT_EQ(FindCommand(u"MenuReglageCourbes"), &CurvesRecord);
  ASSERT_EQ(CurvesRecord.Params.size(), 1024u);
  TCurveSet S = TCurveSet::Defaults();
  S.Lists[0] = {Vertex(0, 230), Vertex(100, 120), Vertex(255, 10)};
  S.Lists[1] = {Vertex(0, 255), Vertex(140, 150), Vertex(255, 0)};
  S.Changed = {true, true, false, false};
  S.BezierMode = false;
  const TCurveTables Sampled = BuildCurveTables(S);
  const TCommandValues Values = CurveTableValues(Sampled);
  EXPECT_EQ(CurveTablesOf(Values), Sampled);
  // The record with these values gives what the engine routine gives.
  const auto Original = TestPicture(30, 20, 7);
  auto ByRecord = Copy(*Original);
  TBitmapRun Run;
  Run.Rect = TRect{3, 2, 25, 18};
  ASSERT_TRUE(RunOnBitmap(CurvesRecord, Values, ByRecord.get(), nullptr, Run));
  auto ByEngine = Copy(*Original);
  TCurveTables Combined = Sampled;
  CombineMasterCurve(Combined);
  ApplyCurveTables(ByEngine.get(), Combined, Run.Rect);
  EXPECT_TRUE(SameBitmaps(*ByRecord, *ByEngine));
  EXPECT_FALSE(SameBitmaps(*ByRecord, *Original));
  // At its defaults the record changes nothing.
  auto Plain = Copy(*Original);
  ASSERT_TRUE(RunOnBitmap(CurvesRecord, TCommandValues(CurvesRecord.Params), Plain.get(), nullptr, Run));
  EXPECT_TRUE(SameBitmaps(*Plain, *Original));
}

}  // namespace

namespace {

// A curve no editor makes: thousands of vertices swinging across the whole 16-bit range.
TCurveList SwingingCurve(int Count) {
  TCurveList L;
  for (int i = 0; i < Count; ++i) {
    TPathVertexData V;
    V.PP = {i % 256, (i & 1) ? 32767 : -32768};
    V.B1 = {(i * 7) % 256, (i & 1) ? -32768 : 32767};
    V.B1Initialized = true;
    V.B2 = {(i * 13) % 256 - 20000, (i & 2) ? -32768 : 32767};
    V.B2Initialized = true;
    L.push_back(V);
  }
  return L;
}

TEST(CurveTables, CurvesTheEditorMakesAreSampledAsTheyAre) {
  // Seven vertices, control points dragged far beyond the plot: kept exactly.
  TCurveList L = {Vertex(0, 255), Vertex(30, 200), Vertex(70, 180), Vertex(128, 127), Vertex(170, 60),
                  Vertex(210, 30), Vertex(255, 0)};
  for (size_t i = 1; i + 1 < L.size(); ++i) {
    L[i].B1 = {-3000, 4000};
    L[i].B1Initialized = true;
    L[i].B2 = {5000, -2500};
    L[i].B2Initialized = true;
  }
  for (const bool Bezier : {true, false}) EXPECT_EQ(TractableCurve(L, Bezier), L);
  EXPECT_EQ(TractableCurve(DefaultCurveList(), true), DefaultCurveList());
}

TEST(CurveTables, AMadeUpEndlessCurveIsBroughtNearThePlot) {
  for (const bool Bezier : {true, false}) {
    SCOPED_TRACE(Bezier);
    const TCurveList Wild = SwingingCurve(32767);
    const TCurveList T = TractableCurve(Wild, Bezier);
    ASSERT_EQ(T.size(), Wild.size());
    for (const TPathVertexData& V : T)
      for (const TPoint& P : {V.PP, V.B1, V.B2}) {
        ASSERT_GE(std::min(P.X, P.Y), -256);
        ASSERT_LE(std::max(P.X, P.Y), 511);
      }
    EXPECT_EQ(T[5].PP, (TPoint{5, 511}));
    EXPECT_EQ(T[5].B1Initialized, Wild[5].B1Initialized);
    // Sampled as the tractable curve (in a moment rather than minutes).
    EXPECT_EQ(SampleCurveTable(Wild, Bezier), SampleCurveTable(T, Bezier));
  }
}

}  // namespace
