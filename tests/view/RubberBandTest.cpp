/*
 * Sends hand-made mouse and key input to a TMyImage and checks the rubber band that results, by
 * its rectangle, its final stage and its pixels on the surface. The fixture records what
 * OnSelection reports, in order, and many tests read just the last record. Input is delivered
 * synchronously, so a report is there as soon as the call that caused it returns. Positions are
 * client coordinates, in which the 200 x 150 picture starts at (8, 8) at zoom 1.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QSignalSpy>

#include "ViewFixtures.h"
#include "view/MyImage.h"
#include "view/SelectionControl.h"

using namespace viewtest;
using gwtest::SameBitmaps;

namespace {

struct Report {
  TRect R;
  TSelOption Option;
};

class RubberBand : public ::testing::Test {
 protected:
  std::unique_ptr<TMyImage> V;
  std::vector<Report> Reports;
  // Read from the ShapeManager inside the soEnd report itself; -1 means that no band has ended
  // yet.
  int PointsAtEnd = -1;

  void SetUp() override {
    V = ShapeSelectingView();
    QObject::connect(V.get(), &TMyImage::OnSelection, [this](TRect R, TSelOption O) {
      Reports.push_back({R, O});
      if (O == TSelOption::soEnd) PointsAtEnd = V->ShapeManager()->PointsCount();
    });
  }
  // Both resets touch program-wide settings, so a change made by one test does not reach the next.
  void TearDown() override {
    ResetMyGraphicGlobals();
    ResetShapeSettings();
  }
  QWidget* Port() { return V->viewport(); }
  // Goes through the midpoint, so the band sees two moves. The press carries no modifiers; Mods
  // come with the moves and the release.
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    Press(Port(), From);
    Move(Port(), (From + To) / 2, Qt::LeftButton, Mods);
    Move(Port(), To, Qt::LeftButton, Mods);
    Release(Port(), To, Qt::LeftButton, Mods);
  }
  void Key(int K, Qt::KeyboardModifiers Mods = Qt::NoModifier) { V->KeyDown(K, Mods); }
  // Needs at least one report, as back() on an empty vector is undefined.
  TSelOption LastOption() const { return Reports.back().Option; }
};

TEST_F(RubberBand, PressAndReleaseWithoutMovingReportsNothing) {
  Press(Port(), {50, 50});
  Release(Port(), {50, 50});
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(V->SelectingState(), 0);
}

// At zoom 1 a shape 7 pixels wide is refused and 8 x 8 is accepted; at zoom 12, where an image
// pixel covers 12 client pixels, a width of 10 is refused and 12 x 12 accepted. A line needs less:
// 2 x 1 will do, 1 x 1 will not.
TEST_F(RubberBand, TooSmallBandsAreCancelled) {
  const struct {
    double Zoom;
    TSelMode Mode;
    int DX, DY;
    TSelOption Expected;
  } Cases[] = {
      {1, TSelMode::smShape, 7, 20, TSelOption::soNoValid}, {1, TSelMode::smShape, 8, 8, TSelOption::soEnd},    {12, TSelMode::smShape, 10, 20, TSelOption::soNoValid},
      {12, TSelMode::smShape, 12, 12, TSelOption::soEnd},   {1, TSelMode::smLine, 2, 1, TSelOption::soEnd},     {1, TSelMode::smLine, 1, 1, TSelOption::soNoValid},
  };
  for (const auto& C : Cases) {
    Reports.clear();
    V->SetZoom(C.Zoom);
    V->SetSelectionMode(C.Mode);
    V->UpdateNow();
    // Read again for each case, since the zoom changes the image's place. The offset 24 is two
    // whole image pixels at zoom 12, so the band starts on a pixel edge.
    const TRect IR = V->ImgRect();
    const QPoint From(IR.Left + 24, IR.Top + 24);
    Drag(From, From + QPoint(C.DX, C.DY));
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.front().Option, TSelOption::soStart);
    EXPECT_EQ(LastOption(), C.Expected) << C.Zoom << " " << C.DX << "x" << C.DY;
  }
}

// With Shift the two extents decide: 30 x 25 is near enough to a diagonal and becomes 25 x 25,
// while 30 x 20 falls to the horizontal and 10 x 40 to the vertical.
TEST_F(RubberBand, ShiftConstrainsLinesToDiagonalsOrAxes) {
  V->SetSelectionMode(TSelMode::smLine);
  V->SetLineShape(TMyShape::ssLine);
  Drag({50, 50}, {80, 75}, Qt::ShiftModifier);
  EXPECT_EQ(LastOption(), TSelOption::soEnd);
  EXPECT_EQ(Reports.back().R, (TRect{50, 50, 75, 75}));
  Drag({50, 50}, {80, 70}, Qt::ShiftModifier);
  EXPECT_EQ(Reports.back().R, (TRect{50, 50, 80, 50}));
  Drag({50, 50}, {60, 90}, Qt::ShiftModifier);
  EXPECT_EQ(Reports.back().R, (TRect{50, 50, 50, 90}));
}

// Shift takes the shorter side: 30 x 60 becomes 30 x 30. Without it the far corner (280, 240) is
// cut to (208, 158), the image's end at 8 + 200 and 8 + 150.
TEST_F(RubberBand, ShapesAreClippedToTheImageAndSquaredWithShift) {
  Drag({100, 100}, {130, 160}, Qt::ShiftModifier);
  EXPECT_EQ(Reports.back().R, (TRect{100, 100, 130, 130}));
  ASSERT_EQ(V->ImgRect(), (TRect{8, 8, 208, 158}));
  Drag({100, 100}, {280, 240});
  EXPECT_EQ(Reports.back().R, (TRect{100, 100, 208, 158}));
}

TEST_F(RubberBand, RightClickDuringADragCancelsWithoutAMenu) {
  QSignalSpy Popups(V.get(), &TMyCustomImage::ContextPopup);
  auto Before = Snapshot(*V);
  Press(Port(), {50, 50});
  Move(Port(), {90, 90});
  EXPECT_FALSE(SameBitmaps(*Before, *V->Screen())) << "the band is drawn";
  Press(Port(), {90, 90}, Qt::RightButton);
  EXPECT_EQ(LastOption(), TSelOption::soNoValid);
  // Stands for the menu request that follows a real right click. The one belonging to the
  // cancelling press is swallowed; the later one, sent when both buttons are up, opens the menu
  // again.
  QContextMenuEvent Menu(QContextMenuEvent::Mouse, QPoint(90, 90), Port()->mapToGlobal(QPoint(90, 90)));
  QApplication::sendEvent(Port(), &Menu);
  EXPECT_EQ(Popups.count(), 0);
  Release(Port(), {90, 90}, Qt::RightButton);
  Release(Port(), {90, 90});
  // The exclusive-or band is gone.
  EXPECT_TRUE(SameBitmaps(*Before, *V->Screen()));
  QContextMenuEvent Later(QContextMenuEvent::Mouse, QPoint(90, 90), Port()->mapToGlobal(QPoint(90, 90)));
  QApplication::sendEvent(Port(), &Later);
  EXPECT_EQ(Popups.count(), 1);
}

TEST_F(RubberBand, PointByPointPolygons) {
  V->SetSelShape(TMyShape::ssPolygon);
  V->MultiLine = true;
  auto Begin = [&] {
    Reports.clear();
    PointsAtEnd = -1;
    Click(Port(), {50, 50});
    // No button is held between clicks: the move only places the tracked point, which is not yet
    // part of the polygon.
    Move(Port(), {120, 50}, Qt::NoButton);
    Click(Port(), {120, 50});
    Move(Port(), {120, 110}, Qt::NoButton);
  };
  // Enter adds the tracked point: a triangle.
  Begin();
  Key(Qt::Key_Return);
  EXPECT_EQ(LastOption(), TSelOption::soEnd);
  EXPECT_EQ(PointsAtEnd, 3);
  // A tracked point near the first one closes the polygon: with two points, nothing.
  Begin();
  // (55, 54) is 5 and 4 pixels from the first point, so Enter closes instead of adding, and two
  // clicked points make no polygon.
  Move(Port(), {55, 54}, Qt::NoButton);
  Key(Qt::Key_Return);
  EXPECT_EQ(LastOption(), TSelOption::soNoValid);
  // A click near the first point with three points finishes without a new one.
  Begin();
  Click(Port(), {120, 110});
  Move(Port(), {53, 46}, Qt::NoButton);
  Click(Port(), {53, 46});
  EXPECT_EQ(LastOption(), TSelOption::soEnd);
  EXPECT_EQ(PointsAtEnd, 3);
  EXPECT_EQ(V->SelectingState(), 0);
}

TEST_F(RubberBand, FreeHandPolygonCollectsThePointsDragged) {
  V->SetSelShape(TMyShape::ssPolygon);
  Press(Port(), {40, 40});
  // The press point, (80, 40), (120, 90) and (40, 100) make the four points; the release repeats
  // the last place and adds none.
  for (QPoint P : {QPoint(80, 40), QPoint(81, 41), QPoint(120, 90), QPoint(40, 100)}) Move(Port(), P);
  Release(Port(), {40, 100});
  EXPECT_EQ(LastOption(), TSelOption::soEnd);
  // (81, 41) lies closer than the minimum distance to (80, 40).
  EXPECT_EQ(PointsAtEnd, 4);
}

TEST_F(RubberBand, ScrollingDuringADragKeepsTheBandOnTheImage) {
  V->SetZoom(2);
  V->UpdateNow();
  Press(Port(), {60, 60});
  Move(Port(), {100, 100});
  // The image moves 10 left and 6 up under the resting mouse, so the band's start goes from (60,
  // 60) to (50, 54). The move to the same place afterwards brings a report with the new rectangle.
  V->ScrollBy(10, 6);
  Move(Port(), {100, 100});
  EXPECT_EQ(Reports.back().R, (TRect{50, 54, 100, 100}));
  Release(Port(), {100, 100});
  EXPECT_EQ(LastOption(), TSelOption::soEnd);
}

// A shape of the other kind does not take effect: asking for a line leaves SelShape at ssRect, and
// asking for a rectangle leaves LineShape at ssLineWidth.
TEST_F(RubberBand, LineShapesAndSelectionShapesKeepToTheirKinds) {
  V->SetSelShape(TMyShape::ssLine);
  EXPECT_EQ(V->SelShape(), TMyShape::ssRect);
  V->SetLineShape(TMyShape::ssRect);
  EXPECT_EQ(V->LineShape(), TMyShape::ssLineWidth);
  V->SetLineShape(TMyShape::ssLine);
  EXPECT_EQ(V->LineShape(), TMyShape::ssLine);
}

TEST_F(RubberBand, ArrowKeysScrollUnlessAFrameIsShown) {
  V->SetZoom(4);
  V->UpdateNow();
  // Steps are measured from here: 3 for a plain arrow and 24 with Shift, which gives 27. Caps Lock
  // counts as Shift, so Left then goes back to 3.
  const int H0 = V->HorzPosition();
  Key(Qt::Key_Right);
  EXPECT_EQ(V->HorzPosition(), H0 + 3);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(V->HorzPosition(), H0 + 27);
  // Replaces the keyboard's real state. It has to be put back before the Down keys below, which
  // expect the plain step of 3.
  SetCapsLockSource([] { return true; });
  Key(Qt::Key_Left);
  EXPECT_EQ(V->HorzPosition(), H0 + 3);
  SetCapsLockSource(nullptr);
  TSelectionControl Frame(V.get());
  Frame.SetBmpSelRect({10, 10, 50, 50});
  Frame.show();
  Key(Qt::Key_Down);
  EXPECT_EQ(V->VertPosition(), 0);
  Frame.hide();
  Key(Qt::Key_Down);
  EXPECT_EQ(V->VertPosition(), 3);
}

TEST_F(RubberBand, PausedBandsFreezeAndResume) {
  Press(Port(), {50, 50});
  Move(Port(), {90, 90});
  V->SetPaused(true);
  EXPECT_TRUE(V->Paused());
  // A release while paused does not end the band: the state is 4, then 3 once resumed. The next
  // press takes up the same band (state 2), whose start stays at (50, 50).
  Release(Port(), {90, 90});
  EXPECT_EQ(V->SelectingState(), 4);
  V->SetPaused(false);
  EXPECT_EQ(V->SelectingState(), 3);
  Press(Port(), {100, 95});
  EXPECT_EQ(V->SelectingState(), 2);
  Move(Port(), {110, 100});
  Release(Port(), {110, 100});
  EXPECT_EQ(LastOption(), TSelOption::soEnd);
  EXPECT_EQ(Reports.back().R, (TRect{50, 50, 110, 100}));
}

}  // namespace
