/*
 * Checks the selection frame that lies over a view: which parts it draws, how mouse and keys move
 * or resize it, and that it leaves no traces on the view's surface. The fixture puts the frame at
 * (20, 20)-(120, 70) in bitmap pixels, which is (28, 28)-(128, 78) in client pixels at zoom 1, and
 * records the stages the frame reports. Mouse events go straight to the frame, except where a band
 * is drawn on the view itself. Many tests end by comparing the surface, as painted piece by piece,
 * with a full repaint.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ViewFixtures.h"
#include "view/MyImage.h"
#include "view/SelectionControl.h"

using namespace viewtest;
using gwtest::SameBitmaps;

namespace {

class SelectionFrame : public ::testing::Test {
 protected:
  std::unique_ptr<TMyImage> V;
  TSelectionControl* F = nullptr;
  std::vector<TSelOption> Stages;

  void SetUp() override {
    V = ShapeSelectingView();
    F = new TSelectionControl(V.get());
    F->SetBmpSelRect({20, 20, 120, 70});
    F->show();
    V->UpdateNow();
    // Connected last, so that nothing the setup does is recorded in Stages.
    QObject::connect(F, &TSelectionControl::OnUpdating, [this](TSelOption O) { Stages.push_back(O); });
  }
  // The animation test changes ShapeSettings.AnimIncrement, which outlives the view and the frame.
  void TearDown() override { ResetShapeSettings(); }

  // Mouse events on the frame, given in the view's client coordinates.
  void FrameMouse(QEvent::Type Type, QPoint ViewPoint, Qt::MouseButton B, Qt::MouseButtons Held,
                  Qt::KeyboardModifiers M = Qt::NoModifier) {
    // The frame moves while it is dragged, so its pos() is read afresh for each event; an offset
    // kept from the press would make later points drift by the distance already moved.
    QMouseEvent E(Type, QPointF(ViewPoint - F->pos()), QPointF(V->viewport()->mapToGlobal(ViewPoint)), B, Held, M);
    QApplication::sendEvent(F, &E);
  }
  // Release = false leaves the drag open, for tests that look at the state in the middle of it or
  // end it in another way.
  void DragFrame(QPoint From, QPoint To, Qt::KeyboardModifiers M = Qt::NoModifier, bool Release = true) {
    FrameMouse(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton, M);
    FrameMouse(QEvent::MouseMove, (From + To) / 2, Qt::NoButton, Qt::LeftButton, M);
    FrameMouse(QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton, M);
    if (Release) FrameMouse(QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton, M);
  }
  void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier) { F->KeyDown(K, M); }
  // The view's surface equals what a full repaint gives: nothing left behind.
  ::testing::AssertionResult SurfaceIsClean() {
    // Settles the pending partial paints first. The result has to be copied, because the full
    // repaint below draws over the same surface.
    V->UpdateNow();
    auto Now = Snapshot(*V);
    V->Invalidate();
    V->UpdateNow();
    return SameBitmaps(*V->Screen(), *Now);
  }
};

// FilterDrawFlags edits its argument in place. In these cases 1 stays only with a border, 2 only
// with bounds on a shape that is neither ssRect nor ssBitmap, and 4 only with border and inversion
// together: 7 becomes 5 for a bordered, inverted ellipse without bounds. 8 stays for the inverted
// frame without a border.
TEST_F(SelectionFrame, DrawFlagsFollowBorderBoundsAndInversion) {
  const struct {
    bool Border, Bounds, Invert;
    TMyShape Shape;
    uint8_t In, Out;
  } Cases[] = {
      {true, true, false, TMyShape::ssEllipse, 3, 3},  {true, true, false, TMyShape::ssRect, 3, 1},   {true, true, false, TMyShape::ssBitmap, 3, 1},
      {false, true, false, TMyShape::ssRect, 7, 0},    {true, false, true, TMyShape::ssEllipse, 7, 5}, {true, false, false, TMyShape::ssEllipse, 7, 1},
      {false, false, true, TMyShape::ssEllipse, 15, 8},
  };
  for (const auto& C : Cases) {
    F->SetShowBorder(C.Border);
    F->SetShowBounds(C.Bounds);
    F->SetInvert(C.Invert);
    F->SetShape(C.Shape);
    uint8_t Flags = C.In;
    F->FilterDrawFlags(Flags);
    EXPECT_EQ(Flags, C.Out) << C.Border << C.Bounds << C.Invert << " shape " << int(C.Shape);
  }
}

TEST_F(SelectionFrame, BoundsOfAnUnborderedFrameShowOnlyWhileItMoves) {
  F->SetShowBorder(false);
  F->SetShowBounds(true);
  V->UpdateNow();
  auto Clean = Snapshot(*V);
  V->Invalidate();
  V->UpdateNow();
  EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen())) << "nothing drawn";
  // The drag is left open, so the frame still counts as moving: flag 2 now passes although the
  // shape is a rectangle, and flag 1 is dropped for want of a border.
  DragFrame({60, 40}, {70, 45}, Qt::NoModifier, false);
  uint8_t Flags = 3;
  F->FilterDrawFlags(Flags);
  EXPECT_EQ(Flags, 2);
  // Dotted bounds along the top edge at the new place, client (38, 33) to (138, 83).
  int Changed = 0;
  for (int X = 38; X < 138; ++X) Changed += ScreenPixel(*V, X, 33) != gwtest::PixelAt(*Clean, X, 33);
  // The edge is 100 pixels long but dotted, so only a part of it differs from the clean picture;
  // the limit is a loose lower bound.
  EXPECT_GT(Changed, 25);
  FrameMouse(QEvent::MouseButtonRelease, {70, 45}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(SelectionFrame, EllipseShowsItsBoundsOnlyWhenAsked) {
  F->SetShape(TMyShape::ssEllipse);
  V->Invalidate();
  V->UpdateNow();
  auto Plain = gwtest::Copy(*V->Screen());
  // Near the corner of the frame (client 28, 28), outside the ellipse.
  int Changed = 0;
  for (int X = 28; X < 36; ++X) Changed += ScreenPixel(*V, X, 28) != gwtest::PixelAt(*Plain, X, 28);
  EXPECT_EQ(Changed, 0);
  F->SetShowBounds(true);
  // No Invalidate here: SetShowBounds itself has to ask for the repaint. Changed is still 0, so
  // the loop below counts only what the bounds add.
  V->UpdateNow();
  for (int X = 28; X < 36; ++X) Changed += ScreenPixel(*V, X, 28) != gwtest::PixelAt(*Plain, X, 28);
  EXPECT_GT(Changed, 2);
  EXPECT_TRUE(SurfaceIsClean());
}

// The interval grows in multiples of 112 as the outline gets longer, and the step grows with it
// more slowly: one point more, from 737 to 738, doubles the interval to 224 and raises the step
// from 2 to 3.
TEST_F(SelectionFrame, AnimationSlowsDownForLongOutlines) {
  const struct {
    int Points, Interval, Step;
  } Cases[] = {{737, 112, 2}, {738, 224, 3}, {3738, 336, 3}, {7374, 448, 4}, {37374, 560, 4}};
  for (const auto& C : Cases) {
    TPointsDataEx D;
    // Fills rows of 200 points, so that any count fits in a small area: point 736 lies at (136,
    // 3).
    for (int i = 0; i < C.Points; ++i) D.Points.push_back({i % 200, i / 200});
    D.Bounds = {0, 0, 199, C.Points / 200};
    F->ShapeManager()->SetPoints(D);
    // Locking stops the timer and unlocking starts it again; interval and step are checked after
    // that restart, for the outline just set.
    F->LockAnimation(true);
    EXPECT_FALSE(F->Timer->isActive());
    F->LockAnimation(false);
    EXPECT_TRUE(F->Timer->isActive());
    EXPECT_EQ(F->Timer->interval(), C.Interval) << C.Points;
    EXPECT_EQ(ShapeSettings.AnimIncrement, C.Step) << C.Points;
  }
  F->hide();
  EXPECT_FALSE(F->Timer->isActive());
}

// A plain arrow goes 1 pixel and Shift makes it 8. Alt moves only the right edge, 120 to 121 or
// 128, but when CanResizeSel is off it falls back to moving the whole frame.
TEST_F(SelectionFrame, ArrowKeysMoveAndAltResizes) {
  const struct {
    bool CanResize;
    Qt::KeyboardModifiers Mods;
    TRect Expected;
  } Cases[] = {
      {true, Qt::AltModifier, {20, 20, 121, 70}},
      {true, Qt::AltModifier | Qt::ShiftModifier, {20, 20, 128, 70}},
      {false, Qt::AltModifier, {21, 20, 121, 70}},
      {true, Qt::NoModifier, {21, 20, 121, 70}},
      {true, Qt::ShiftModifier, {28, 20, 128, 70}},
  };
  for (const auto& C : Cases) {
    F->SetBmpSelRect({20, 20, 120, 70});
    F->CanResizeSel = C.CanResize;
    Key(Qt::Key_Right, C.Mods);
    EXPECT_EQ(F->BmpSelRect(), C.Expected) << C.CanResize << " " << int(C.Mods);
  }
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(SelectionFrame, DraggingInsideMovesAndReportsEveryStage) {
  DragFrame({60, 40}, {75, 50});
  EXPECT_EQ(F->BmpSelRect(), (TRect{35, 30, 135, 80}));
  // The press gives soStart, the moves soChanging, and the release soChanged followed by soEnd.
  // Only the ends of the list are fixed, so further soChanging reports do no harm.
  ASSERT_GE(Stages.size(), 4u);
  EXPECT_EQ(Stages.front(), TSelOption::soStart);
  EXPECT_EQ(Stages[1], TSelOption::soChanging);
  EXPECT_EQ(Stages[Stages.size() - 2], TSelOption::soChanged);
  EXPECT_EQ(Stages.back(), TSelOption::soEnd);
  EXPECT_EQ(F->UpdatingState(), 0);
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(SelectionFrame, EscapeWhileDraggingAHandleRestoresTheRectangle) {
  // The bottom-right handle of the frame (20..120, 20..70 at client offset 8).
  DragFrame({126, 76}, {150, 90}, Qt::NoModifier, false);
  // The handle was gripped 2 pixels inside the corner, yet the corner moves by the mouse's
  // distance, 24 and 14, and does not jump to the pointer.
  EXPECT_EQ(F->BmpSelRect(), (TRect{20, 20, 144, 84}));
  Stages.clear();
  Key(Qt::Key_Escape);
  EXPECT_EQ(F->BmpSelRect(), (TRect{20, 20, 120, 70}));
  // Going back counts as one more change and then the end; soChanged is not reported for a
  // cancelled drag.
  EXPECT_EQ(Stages, (std::vector<TSelOption>{TSelOption::soChanging, TSelOption::soEnd}));
  FrameMouse(QEvent::MouseButtonRelease, {150, 90}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(SurfaceIsClean());
}

// Shift reverses AspectRatio, so the ratio is kept when exactly one of them is on. The drag is 40
// by 5: without the ratio the corner goes to (160, 75). The ratio is taken between sizes less one,
// 99 / 49 for the 100 x 50 frame, and the tolerance allows for whole pixels.
TEST_F(SelectionFrame, AspectRatioAndShiftOnCorners) {
  const struct {
    bool Aspect;
    Qt::KeyboardModifiers Mods;
    bool KeepsRatio;
  } Cases[] = {{true, Qt::NoModifier, true}, {true, Qt::ShiftModifier, false}, {false, Qt::ShiftModifier, true},
               {false, Qt::NoModifier, false}};
  for (const auto& C : Cases) {
    F->SetBmpSelRect({20, 20, 120, 70});
    F->AspectRatio = C.Aspect;
    DragFrame({126, 76}, {166, 81}, C.Mods);
    const TRect R = F->BmpSelRect();
    EXPECT_EQ(R.TopLeft(), (TPoint{20, 20}));
    if (C.KeepsRatio)
      EXPECT_NEAR(double(R.Width() - 1) / (R.Height() - 1), 99.0 / 49.0, 0.05) << C.Aspect;
    else
      EXPECT_EQ(R, (TRect{20, 20, 160, 75})) << C.Aspect;
  }
}

// The image is 200 wide. Moving 150..190 by 30 would reach 220, so the frame stops at 160..200 and
// keeps its width of 40; resizing by 30 keeps the left edge and cuts the right one to 200. A mouse
// drag obeys the same limit as MoveSel.
TEST_F(SelectionFrame, CheckBoundsStopsMovesAndCutsResizes) {
  F->CheckBounds = true;
  F->SetBmpSelRect({150, 20, 190, 60});
  F->MoveSel(30, 0);
  EXPECT_EQ(F->BmpSelRect(), (TRect{160, 20, 200, 60}));
  F->SetBmpSelRect({150, 20, 190, 60});
  F->ResizeSel(30, 0);
  EXPECT_EQ(F->BmpSelRect(), (TRect{150, 20, 200, 60}));
  F->SetBmpSelRect({150, 20, 190, 60});
  DragFrame({180, 40}, {230, 40});
  EXPECT_EQ(F->BmpSelRect(), (TRect{160, 20, 200, 60}));
}

// Transform(2) keeps the top-left corner and swaps 100 x 40 to 40 x 100. The loop sets the shape
// anew for each flag but lets the rectangle carry over, as it checks the shape alone.
TEST_F(SelectionFrame, QuarterTurnsSwapTheSizeAndTurnTriangles) {
  F->SetBmpSelRect({10, 10, 110, 50});
  F->SetShape(TMyShape::ssTriangle4);
  F->Transform(2);
  EXPECT_EQ(F->BmpSelRect(), (TRect{10, 10, 50, 110}));
  EXPECT_EQ(F->Shape(), TMyShape::ssTriangle1);
  const struct {
    int Flag;
    TMyShape From, To;
  } Cases[] = {{0, TMyShape::ssTriangle1, TMyShape::ssTriangle3}, {0, TMyShape::ssTriangle2, TMyShape::ssTriangle2}, {1, TMyShape::ssTriangle2, TMyShape::ssTriangle4},
               {3, TMyShape::ssTriangle1, TMyShape::ssTriangle4}, {4, TMyShape::ssTriangle2, TMyShape::ssTriangle4}, {2, TMyShape::ssEllipse, TMyShape::ssEllipse}};
  for (const auto& C : Cases) {
    F->SetShape(C.From);
    F->Transform(C.Flag);
    EXPECT_EQ(F->Shape(), C.To) << C.Flag << " " << int(C.From);
  }
  EXPECT_TRUE(SurfaceIsClean());
}

TEST_F(SelectionFrame, RightButtonNeitherMovesNorResizes) {
  FrameMouse(QEvent::MouseButtonPress, {60, 40}, Qt::RightButton, Qt::RightButton);
  FrameMouse(QEvent::MouseMove, {90, 60}, Qt::NoButton, Qt::RightButton);
  FrameMouse(QEvent::MouseButtonRelease, {90, 60}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(F->BmpSelRect(), (TRect{20, 20, 120, 70}));
  EXPECT_TRUE(Stages.empty());
}

TEST_F(SelectionFrame, TransparentFramesLetTheMouseThroughToTheView) {
  QSignalSpy Downs(V.get(), &TMyCustomImage::ImageMouseDown);
  std::vector<TRect> Bands;
  QObject::connect(V.get(), &TMyImage::OnSelection, [&](TRect R, TSelOption O) {
    if (O == TSelOption::soEnd) Bands.push_back(R);
  });
  F->SetTransparent(true);
  DragFrame({60, 40}, {100, 80});
  EXPECT_EQ(F->BmpSelRect(), (TRect{20, 20, 120, 70}));
  ASSERT_EQ(Downs.count(), 1);
  // The point arrives in the view's client coordinates, not relative to the frame that received
  // the event.
  EXPECT_EQ(Downs[0][2].value<TPoint>(), (TPoint{60, 40}));
  // The band drawn through the frame ends even though the release falls on the frame.
  EXPECT_EQ(Bands, (std::vector<TRect>{{60, 40, 100, 80}}));
}

TEST_F(SelectionFrame, InvertedFramesDrawTheImageBorderAndLeaveNoTrace) {
  F->SetInvert(true);
  V->UpdateNow();
  EXPECT_TRUE(SurfaceIsClean());
  // Advances the animation by hand, so the test need not wait for the timer.
  F->TimerTick();
  EXPECT_TRUE(SurfaceIsClean());
  F->MoveSel(5, 5);
  EXPECT_TRUE(SurfaceIsClean());
  F->hide();
  // Copied without an UpdateNow after hide(): hiding must already have taken the outline off the
  // surface.
  auto Hidden = Snapshot(*V);
  V->Invalidate();
  V->UpdateNow();
  EXPECT_TRUE(SameBitmaps(*V->Screen(), *Hidden));
}

// The usual road: a rubber band ends, the frame takes its shape and shows.
TEST_F(SelectionFrame, ABandBecomesTheFrame) {
  F->hide();
  V->SetSelShape(TMyShape::ssEllipse);
  // The old frame goes as soon as a new band starts, so the two are not on the surface together.
  // At the end the shape and the rectangle are set before show(), so the frame does not appear
  // with its former outline. R is in client pixels and has to be converted: (40, 40) becomes (32,
  // 32).
  QObject::connect(V.get(), &TMyImage::OnSelection, [this](TRect R, TSelOption O) {
    if (O == TSelOption::soStart) F->hide();
    if (O != TSelOption::soEnd) return;
    F->AssignImageShape();
    F->SetBmpSelRect(V->ClientToBmp(R));
    F->show();
  });
  Press(V->viewport(), {40, 40});
  Move(V->viewport(), {70, 60});
  Move(V->viewport(), {110, 90});
  Release(V->viewport(), {110, 90});
  EXPECT_TRUE(F->Visible());
  EXPECT_EQ(F->Shape(), TMyShape::ssEllipse);
  EXPECT_EQ(F->BmpSelRect(), (TRect{32, 32, 102, 82}));
  EXPECT_TRUE(SurfaceIsClean());
  // A second band hides the frame and ends as a new one.
  Press(V->viewport(), {150, 100});
  Move(V->viewport(), {170, 120});
  Move(V->viewport(), {190, 140});
  Release(V->viewport(), {190, 140});
  EXPECT_EQ(F->BmpSelRect(), (TRect{142, 92, 182, 132}));
  EXPECT_TRUE(SurfaceIsClean());
}

}  // namespace
