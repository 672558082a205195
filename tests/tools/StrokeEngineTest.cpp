/*
 * Drives the engine returned by Strokes() through a view on a 100 x 80 document and compares the
 * layer's pixels before and after. A brush stroke goes through CommencerDessin, DessinerVers and
 * FinDessin; a retouching stroke through CommencerRetouche, AppliquerRetouche and FinRetouche. The
 * fake services supply the selection that limits both. The engine keeps its state between strokes
 * and between tests, so the fixture clears it after each one. LineDDA, the walk along a line, is
 * tested without the fixture.
 */
#include "tools/StrokeEngine.h"

#include <gtest/gtest.h>

#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"
#include "tools/BrushSets.h"
#include "tools/FiltresOutils24.h"
#include "view/MyImageLayeredView.h"

using namespace gwtest;

namespace {

class StrokeEngineTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the fake services and the view are both given its
  // address.
  TMyImageLayered Doc;
  std::unique_ptr<TFakeMainServices> Fake;
  std::unique_ptr<TMyImageLayeredView> View;

  void SetUp() override {
    auto Pic = TestPicture(100, 80, 3);
    Doc.AddBitmapAsBackground(Pic.get(), QStringLiteral("#0"));
    Doc.SetLayerIndex(0);
    Fake = std::make_unique<TFakeMainServices>(&Doc);
    View = std::make_unique<TMyImageLayeredView>();
    View->resize(300, 200);
    View->SetImage(&Doc);
  }
  void TearDown() override {
    // A failed assertion can leave a stroke open, so it is ended while the view still has its
    // document. Clearing CanDrawBrushLine keeps a Shift+click in the next test from joining this
    // test's last point.
    Strokes().Abort();
    Strokes().CanDrawBrushLine = false;
    View->SetImage(nullptr);
  }
  TBitmap* Layer() { return Doc.CurrentLayer()->Bitmap(); }
  // The engine takes client coordinates; converting here lets the tests give their points in layer
  // pixels.
  TPoint C(int X, int Y) { return View->LayerToClient(TPoint{X, Y}); }
  TBrushStrokeParams Brush() {
    TBrushStrokeParams P;
    P.BrushButton = 9;  // hard disc
    P.Radius = 4;
    P.Fore = RGB(0, 255, 0);
    P.Title = QStringLiteral("Outil Pinceau");
    return P;
  }
};

TEST_F(StrokeEngineTest, StrokeStaysInsideAnEllipticSelection) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(20, 20, 60, 60);
  auto Original = Copy(*Layer());
  // The stroke starts and ends outside the selection, crossing it from side to side along its
  // middle row.
  Strokes().CommencerDessin(View.get(), C(5, 40), {}, Brush());
  Strokes().DessinerVers(C(95, 40), false, {});
  Strokes().FinDessin();
  // The shape: black inside the ellipse.
  auto Shape = Fake->WholeLayerSelectionMask(false, 0);
  int Inside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      // The mask has 3 bytes a pixel, so x * 3 is the pixel's first byte; 0 is black, which means
      // inside.
      const bool In = Shape->ScanLine(y)[x * 3] == 0;
      if (!In) {
        ASSERT_EQ(PixelAt(*Layer(), x, y), PixelAt(*Original, x, y)) << x << "," << y;
      } else if (PixelAt(*Layer(), x, y) == TColor(RGB(0, 255, 0))) {
        ++Inside;
      }
    }
  // A tip of radius 4 over 40 columns covers roughly 300 pixels, so 80 leaves ample room for soft
  // edges while still failing on a missing stroke.
  EXPECT_GT(Inside, 80) << Inside;
  // The stroke's rectangle: the path grown by the tip, cut to the selection.
  EXPECT_EQ(Strokes().Dirty(), TRect(20, 34, 60, 46));
}

TEST_F(StrokeEngineTest, ShiftLocksTheDirectionAndJoinsStrokes) {
  auto P = Brush();
  P.StepPos = 0;
  Strokes().CommencerDessin(View.get(), C(10, 10), {}, P);
  Strokes().DessinerVers(C(30, 14), false, Qt::ShiftModifier);  // more across than down
  // The direction was locked by the first move, 20 across against 4 down. This point is as far
  // down as across, yet y stays at 10.
  Strokes().DessinerVers(C(40, 40), false, Qt::ShiftModifier);
  EXPECT_EQ(Strokes().LastPoint(), (TPoint{40, 10}));
  Strokes().FinDessin();
  EXPECT_TRUE(Strokes().CanDrawBrushLine);
  // Shift+click joins the end of the previous stroke with a straight line.
  auto Before = Copy(*Layer());
  Strokes().CommencerDessin(View.get(), C(40, 60), Qt::ShiftModifier, P);
  Strokes().FinDessin();
  // Shows that the pixel was not already green. The joining line runs down column 40 from (40, 10)
  // to (40, 60), through row 35.
  EXPECT_NE(PixelAt(*Layer(), 40, 35), PixelAt(*Before, 40, 35));
  EXPECT_EQ(PixelAt(*Layer(), 40, 35), TColor(RGB(0, 255, 0)));
}

TEST_F(StrokeEngineTest, FadeStopsTheStrokeWhenPressureRunsOut) {
  TBrushList L;
  // A black disc on white: the pixels within 4 of the centre (4, 4).
  auto B = MakeBitmap(9, 9, [](int x, int y) { return (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 16 ? TColor(0) : clWhite; });
  ASSERT_TRUE(L.AddBrushImage(B.get()));
  L.ItemIndex = 0;
  auto P = Brush();
  P.Tool = TStrokeTool::stAdvancedBrush;
  P.SetPage = true;
  // Only the address of L is passed on, so the list has to live until the stroke ends.
  P.Brushes = &L;
  P.Fade = true;
  P.PressurePos = 1;  // 3 %
  P.StepPos = 0;
  Strokes().CommencerDessin(View.get(), C(10, 40), {}, P);
  Strokes().DessinerVers(C(80, 40), false, {});
  EXPECT_LE(Strokes().Pressure(), 0);
  // Once the pressure is used up, a further move may neither add a dab nor change a pixel, though
  // the stroke is still open.
  const int Dabs = Strokes().DabCount();
  auto Mid = Copy(*Layer());
  Strokes().DessinerVers(C(80, 70), false, {});
  EXPECT_EQ(Strokes().DabCount(), Dabs);
  EXPECT_TRUE(SameBitmaps(*Mid, *Layer()));
  Strokes().FinDessin();
}

TEST(LineWalk, VisitsEveryPointUpToTheEnd) {
  std::vector<TPoint> Pts;
  LineDDA(0, 0, 4, 2, [&](int X, int Y) { Pts.push_back({X, Y}); });
  // The longer axis sets the number of points and the end point is left out: x takes 0, 1, 2 and
  // 3.
  ASSERT_EQ(Pts.size(), 4u);
  EXPECT_EQ(Pts.front(), (TPoint{0, 0}));
  EXPECT_EQ(Pts.back().X, 3);
  Pts.clear();
  LineDDA(5, 5, 5, 1, [&](int X, int Y) { Pts.push_back({X, Y}); });
  ASSERT_EQ(Pts.size(), 4u);
  // The same holds going backwards: y takes 5, 4, 3 and 2, and 1 is left out.
  EXPECT_EQ(Pts.back(), (TPoint{5, 2}));
}

}  // namespace

namespace {

// Every retouching tool keeps its change inside an elliptic selection and gives the
// undo step only the rectangle it touched, cut to the selection.
TEST_F(StrokeEngineTest, RetouchingToolsStayInsideAnEllipticSelection) {
  for (TRetouchTool Tool : {TRetouchTool::rtDrop, TRetouchTool::rtFinger, TRetouchTool::rtAirbrush, TRetouchTool::rtRetouch, TRetouchTool::rtDeform, TRetouchTool::rtArt}) {
    SCOPED_TRACE(int(Tool));
    Fake->SelectionVisible = true;
    Fake->SelectionShaped = true;
    Fake->Selection = TRect(20, 20, 60, 60);
    // Taken anew for each tool. The loop at the end copies the rows back, 300 bytes being 100
    // pixels of 3 bytes.
    auto Original = Copy(*Layer());
    TRetouchParams P;
    P.Tool = Tool;
    P.Radius = Tool == TRetouchTool::rtDeform ? 20 : 6;
    P.PressurePos = 10;
    P.Mode = Tool == TRetouchTool::rtRetouch ? 1 : Tool == TRetouchTool::rtArt ? 9 : 1;
    P.Fore = RGB(255, 0, 255);
    ASSERT_TRUE(Strokes().CommencerRetouche(View.get(), C(10, 40), P));
    EXPECT_FALSE(Strokes().CommencerRetouche(View.get(), C(10, 40), P));  // one stroke at a time
    // Steps from 15 to 90, so the tool works outside the selection on both sides as well as within
    // it.
    for (int x = 15; x <= 90; x += 15) Strokes().AppliquerRetouche(C(x, 40), {});
    Strokes().FinRetouche();
    EXPECT_FALSE(Strokes().Drawing());
    auto Shape = Fake->WholeLayerSelectionMask(false, 0);
    int Changed = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        // The edge smoothing may touch the two pixels round the shape.
        bool Near = false;
        for (int dy = -2; dy <= 2 && !Near; ++dy)
          for (int dx = -2; dx <= 2 && !Near; ++dx) {
            const int xx = x + dx, yy = y + dy;
            // The range tests come first, so that no row or column outside the mask is read.
            Near = xx >= 0 && yy >= 0 && xx < 100 && yy < 80 && Shape->ScanLine(yy)[xx * 3] == 0;
          }
        const bool Same = PixelAt(*Layer(), x, y) == PixelAt(*Original, x, y);
        if (!Near) {
          ASSERT_TRUE(Same) << x << "," << y;
        } else if (!Same) {
          ++Changed;
        }
      }
    // A tool that did nothing would pass the checks above.
    EXPECT_GT(Changed, 20);
    const TRect D = Strokes().Dirty();
    // Right and bottom are exclusive, so 60 is still within the selection.
    EXPECT_TRUE(D.Left >= 20 && D.Top >= 20 && D.Right <= 60 && D.Bottom <= 60) << D.Left << "," << D.Right;
    // Back to the picture for the next tool.
    for (int y = 0; y < 80; ++y) std::copy_n(Original->ScanLine(y), 300, Layer()->ScanLine(y));
  }
}

}  // namespace
