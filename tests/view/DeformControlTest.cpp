// The deformation box over a view: dragging handles in both modes with the ratio lock
// and Shift, cancelling with Esc, the double click, the arrow keys and the overlay on
// the view's surface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <vector>

#include "ViewFixtures.h"
#include "view/DeformControl.h"
#include "view/MyImage.h"

using namespace viewtest;

namespace {

// The overlay is combined with the picture by exclusive-or with this colour. A second drawing on
// the same pixel would cancel the first, since P ^ C ^ C is P, so comparing with the picture pixel
// ^ BoxColor tells one drawing from none or two.
constexpr TColor BoxColor = 0xFFD8CE;

// Gives each test a 520 by 420 view holding a 460 by 360 picture, with the control on top. Signals
// fill Stages and DoubleClicks while a test drives the control.
class DeformBox : public ::testing::Test {
 protected:
  std::unique_ptr<TMyImage> V;
  std::unique_ptr<TBitmap> Clean;
  // Owned by the fixture. A test that deletes the box early must set this to nullptr, because
  // TearDown deletes it again and only a null pointer makes that harmless.
  TDeformControl* Box = nullptr;
  std::vector<TSelOption> Stages;
  int DoubleClicks = 0;

  void SetUp() override {
    ResetMyGraphicGlobals();
    V = ShownView<TMyImage>(520, 420);
    auto B = gwtest::TestPicture(460, 360);
    V->SetBitmap(B.get());
    V->UpdateNow();
    // Taken after the paint and before the control is created, so it holds the picture with no
    // overlay in it.
    Clean = Snapshot(*V);
    Box = new TDeformControl(V.get());
    QObject::connect(Box, &TDeformControl::OnUpdating, [this](TSelOption O) { Stages.push_back(O); });
    QObject::connect(Box, &TDeformControl::OnDblClick, [this] { ++DoubleClicks; });
  }
  void TearDown() override {
    // The box goes before the view it was built over.
    delete Box;
    V.reset();
  }
  // Mode and ratio are set before the corners, and Stages is emptied last, so a test counts only
  // what is reported after this call.
  void Start(TDeformMode Mode, bool Ratio, const TRect& R) {
    Box->SetDeformMode(Mode);
    Box->AspectRatio = Ratio;
    Box->InitVertices(R, true);
    Box->show();
    V->UpdateNow();
    Stages.clear();
  }
  // At zoom 1 a control point is the image pixel of the same coordinates.
  QPoint At(const TPoint& P) const {
    const TPoint C = Box->BmpToClient(P);
    return {C.X, C.Y};
  }
  // Corners run clockwise from the top left: {0, 0, 200, 100} gives (0, 0), (200, 0), (200, 100),
  // (0, 100).
  TDeformBoxArray Corners() const {
    TDeformBoxArray A;
    Box->GetVertices(A);
    return A;
  }
  void KeyDown(int Key, Qt::KeyboardModifiers M = Qt::NoModifier) { Box->KeyDown(Key, M); }
  void KeyUp(int Key, Qt::KeyboardModifiers M = Qt::NoModifier) { Box->KeyUp(Key, M); }
  // Plays the order Qt uses for a double click: a full click, then the double-click event in place
  // of a second press, then the last release.
  void DoubleClick(const QPoint& P) {
    Press(Box, P);
    Release(Box, P);
    QMouseEvent E(QEvent::MouseButtonDblClick, QPointF(P), QPointF(Box->mapToGlobal(P)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box, &E);
    Release(Box, P);
  }
  bool Changed(int X, int Y) { return ScreenPixel(*V, X, Y) != gwtest::PixelAt(*Clean, X, Y); }
};

struct TDragCase {
  const char* Name;
  TDeformMode Mode;
  bool Ratio;
  TPoint From;
  TPoint To;
  Qt::KeyboardModifiers Mods;
  // In image pixels, in the order of Corners().
  TDeformBoxArray Want;
};

// The ratio relates width - 1 to height - 1, here 199 to 99. Dragging the corner to x = 300 gives
// 299 * 99 / 199 = 148.7, rounded to 149, so the height is 150 and the mouse's y is ignored.
// Dragging the bottom edge to 199 gives 198 * 199 / 99 = 398, so the width is 399.
TEST_F(DeformBox, DragsFollowTheModeTheRatioAndShift) {
  const TDragCase Cases[] = {
      {"corner keeps the ratio", TDeformMode::vmScale, true, {200, 100}, {300, 300}, Qt::NoModifier,
       {{{0, 0}, {300, 0}, {300, 150}, {0, 150}}}},
      {"Shift releases the ratio", TDeformMode::vmScale, true, {200, 100}, {300, 300}, Qt::ShiftModifier,
       {{{0, 0}, {300, 0}, {300, 300}, {0, 300}}}},
      {"Shift holds the ratio when it is off", TDeformMode::vmScale, false, {200, 100}, {300, 300}, Qt::ShiftModifier,
       {{{0, 0}, {300, 0}, {300, 150}, {0, 150}}}},
      {"corner 0 keeps the opposite corner", TDeformMode::vmScale, false, {0, 0}, {50, 20}, Qt::NoModifier,
       {{{50, 20}, {200, 20}, {200, 100}, {50, 100}}}},
      {"right edge dragged vertically", TDeformMode::vmScale, false, {200, 50}, {200, 90}, Qt::NoModifier,
       {{{0, 0}, {200, 0}, {200, 100}, {0, 100}}}},
      {"right edge dragged across", TDeformMode::vmScale, false, {200, 50}, {260, 90}, Qt::NoModifier,
       {{{0, 0}, {260, 0}, {260, 100}, {0, 100}}}},
      {"bottom edge with the ratio", TDeformMode::vmScale, true, {100, 100}, {140, 199}, Qt::NoModifier,
       {{{0, 0}, {399, 0}, {399, 199}, {0, 199}}}},
      {"distort top edge moves corners 0 and 1", TDeformMode::vmDistort, true, {100, 0}, {110, 20}, Qt::NoModifier,
       {{{10, 20}, {210, 20}, {200, 100}, {0, 100}}}},
      {"distort corner alone", TDeformMode::vmDistort, true, {200, 100}, {250, 130}, Qt::NoModifier,
       {{{0, 0}, {200, 0}, {250, 130}, {0, 100}}}},
      {"inside moves the whole box", TDeformMode::vmDistort, true, {50, 50}, {60, 70}, Qt::NoModifier,
       {{{10, 20}, {210, 20}, {210, 120}, {10, 120}}}},
  };
  for (const TDragCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every case begins again from the same box, so no result carries over to the next one.
    Start(C.Mode, C.Ratio, {0, 0, 200, 100});
    Press(Box, At(C.From), Qt::LeftButton, C.Mods);
    viewtest::Move(Box, At(C.To), Qt::LeftButton, C.Mods);
    Release(Box, At(C.To), Qt::LeftButton, C.Mods);
    EXPECT_EQ(Corners(), C.Want);
    const TDeformBoxArray Got = Corners();
    // The edge middles stay the middles of their corners.
    const auto& H = Box->Vertices();
    // Handle 4 + E lies between corners E and E + 1, and the modulo joins corner 3 back to corner
    // 0. With the corners (300, 0) and (300, 150), handle 5 is expected at (300, 75).
    for (int E = 0; E < 4; ++E) {
      const TPoint& A = Got[size_t(E)];
      const TPoint& B = Got[size_t((E + 1) % 4)];
      EXPECT_EQ(H[size_t(4 + E)], (TPoint{(A.X + B.X) / 2, (A.Y + B.Y) / 2})) << E;
    }
    Box->hide();
  }
}

// The mouse stays at (300, 300) while Shift goes down and up, so the box has to be worked out
// again from the last drag position without a new move event.
TEST_F(DeformBox, ShiftDuringADragSwitchesTheRatioAtOnce) {
  Start(TDeformMode::vmScale, true, {0, 0, 200, 100});
  // A box 200 wide and 100 high counts as 199 to 99, not 2 to 1.
  EXPECT_DOUBLE_EQ(Box->Ratio(), 199.0 / 99.0);
  Press(Box, At({200, 100}));
  viewtest::Move(Box, At({300, 300}));
  EXPECT_EQ(Box->BmpBounds(), (TRect{0, 0, 300, 150}));
  KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(Box->BmpBounds(), (TRect{0, 0, 300, 300}));
  KeyUp(Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(Box->BmpBounds(), (TRect{0, 0, 300, 150}));
  Release(Box, At({300, 300}));
  EXPECT_EQ(Stages.front(), TSelOption::soStart);
  // Letting go confirms the drag with soChanged before soEnd. The index needs at least two
  // recorded stages, or the unsigned subtraction wraps.
  EXPECT_EQ(Stages[Stages.size() - 2], TSelOption::soChanged);
  EXPECT_EQ(Stages.back(), TSelOption::soEnd);
}

TEST_F(DeformBox, EscRestoresTheBoxExactly) {
  Start(TDeformMode::vmDistort, true, {10, 20, 210, 120});
  const TVerticesArray Before = Box->Vertices();
  Press(Box, At({210, 120}));
  viewtest::Move(Box, At({260, 170}));
  // Without a real change here, the comparison after Esc would prove nothing.
  ASSERT_NE(Box->Vertices(), Before);
  Stages.clear();
  KeyDown(Qt::Key_Escape);
  EXPECT_EQ(Box->Vertices(), Before);
  // A cancelled drag reports the return as soChanging and then ends. No soChanged appears, which
  // sets it apart from a finished drag.
  EXPECT_EQ(Stages, (std::vector<TSelOption>{TSelOption::soChanging, TSelOption::soEnd}));
  EXPECT_FALSE(Box->DraggingVertices());
  // The release that follows reports nothing more.
  Release(Box, At({260, 170}));
  EXPECT_EQ(Stages.size(), 2u);
  // Esc without a drag leaves the box and reports nothing (the owner cancels).
  KeyDown(Qt::Key_Escape);
  EXPECT_EQ(Box->Vertices(), Before);
  EXPECT_EQ(Stages.size(), 2u);
}

// The click that opens a double click also presses inside the box, so the test checks that no drag
// is left running and that the corners have not shifted.
TEST_F(DeformBox, DoubleClickFiresOnlyInsideTheBoxAndStartsNoDrag) {
  Start(TDeformMode::vmDistort, true, {20, 20, 120, 120});
  DoubleClick(At({300, 250}));
  EXPECT_EQ(DoubleClicks, 0);
  const TVerticesArray Before = Box->Vertices();
  DoubleClick(At({60, 70}));
  EXPECT_EQ(DoubleClicks, 1);
  EXPECT_FALSE(Box->DraggingVertices());
  EXPECT_EQ(Box->Vertices(), Before);
}

TEST_F(DeformBox, ArrowsMoveTheBoxOnlyOutsideADrag) {
  Start(TDeformMode::vmScale, true, {20, 20, 120, 120});
  KeyDown(Qt::Key_Right);
  EXPECT_EQ(Box->BmpBounds(), (TRect{21, 20, 121, 120}));
  EXPECT_EQ(Stages, std::vector<TSelOption>{TSelOption::soChanged});
  // With Shift an arrow steps by 8 instead of 1: the top goes from 20 to 12 and the bottom from
  // 120 to 112.
  KeyDown(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Box->BmpBounds(), (TRect{21, 12, 121, 112}));
  KeyUp(Qt::Key_Shift);
  Press(Box, At({60, 60}));
  // Emptied after the press, so the checks below cover the arrow keys and the release.
  Stages.clear();
  for (int Key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}) KeyDown(Key);
  EXPECT_EQ(Box->BmpBounds(), (TRect{21, 12, 121, 112}));
  EXPECT_TRUE(Stages.empty());
  Release(Box, At({60, 60}));
  // A press that moved nothing reports its end only.
  EXPECT_EQ(Stages, std::vector<TSelOption>{TSelOption::soEnd});
}

TEST_F(DeformBox, TheOverlayIsDrawnOnceOverWhatTheViewComposesAndLeavesNoTrace) {
  Start(TDeformMode::vmScale, false, {40, 30, 240, 180});
  const TPoint H0 = Box->BmpToClient(TPoint{40, 30});
  // BmpToClient answers in the control's own coordinates. Adding the control's position turns them
  // into view coordinates, which ScreenPixel needs.
  const int X = H0.X + Box->x(), Y = H0.Y + Box->y();
  // The corner handle's top-left pixel shows the picture in exclusive-or, once.
  EXPECT_EQ(ScreenPixel(*V, X - 3, Y - 3), gwtest::PixelAt(*Clean, X - 3, Y - 3) ^ BoxColor);
  // The view composing a part again (a layer changed behind it) keeps the box once.
  V->RepaintClientRect({0, 0, 200, 200});
  V->UpdateNow();
  EXPECT_EQ(ScreenPixel(*V, X - 3, Y - 3), gwtest::PixelAt(*Clean, X - 3, Y - 3) ^ BoxColor);
  V->RepaintView();
  V->UpdateNow();
  EXPECT_EQ(ScreenPixel(*V, X - 3, Y - 3), gwtest::PixelAt(*Clean, X - 3, Y - 3) ^ BoxColor);
  // Moved: the old place is the picture again.
  Press(Box, At({100, 100}));
  // The drag starts inside the box, away from its handles, so the whole box moves by (50, 30) and
  // its corner handle is looked for at that offset.
  viewtest::Move(Box, At({150, 130}));
  Release(Box, At({150, 130}));
  V->UpdateNow();
  EXPECT_FALSE(Changed(X - 3, Y - 3));
  EXPECT_EQ(ScreenPixel(*V, X + 50 - 3, Y + 30 - 3), gwtest::PixelAt(*Clean, X + 50 - 3, Y + 30 - 3) ^ BoxColor);
  // Hidden, then gone: nothing of it stays on the surface.
  Box->hide();
  V->UpdateNow();
  EXPECT_TRUE(gwtest::SameBitmaps(*Clean, *V->Screen()));
  Box->show();
  V->UpdateNow();
  EXPECT_TRUE(Changed(X + 50 - 3, Y + 30 - 3));
  // Deleted while still showing, so the destructor has to take the overlay off the surface without
  // a hide() before it.
  delete Box;
  Box = nullptr;
  V->UpdateNow();
  EXPECT_TRUE(gwtest::SameBitmaps(*Clean, *V->Screen()));
}

// Zoom, scroll, arrow keys and a drag each update the surface in turn. Any pixel left behind or
// drawn twice on the way would differ from the full repaint that follows.
TEST_F(DeformBox, AfterAScrollAndAZoomAMoveLeavesNoTrace) {
  Start(TDeformMode::vmDistort, false, {40, 30, 300, 250});
  V->SetZoom(2);
  V->UpdateNow();
  V->ScrollBy(37, 23);
  V->UpdateNow();
  for (int Key : {Qt::Key_Right, Qt::Key_Down}) {
    KeyDown(Key, Qt::ShiftModifier);
    // Painting after each key makes every step its own partial update instead of merging the two.
    V->UpdateNow();
  }
  Press(Box, At({300, 250}));
  viewtest::Move(Box, At({260, 200}));
  Release(Box, At({260, 200}));
  V->UpdateNow();
  // What the surface holds equals a full composition with the box drawn once.
  auto Now = Snapshot(*V);
  V->RepaintView();
  V->UpdateNow();
  EXPECT_TRUE(gwtest::SameBitmaps(*Now, *V->Screen()));
  Box->hide();
  V->UpdateNow();
  auto Hidden = Snapshot(*V);
  V->RepaintView();
  V->UpdateNow();
  EXPECT_TRUE(gwtest::SameBitmaps(*Hidden, *V->Screen()));
  // Guards the two comparisons above: if the box did not show in this part of the view, they would
  // pass without testing it.
  EXPECT_FALSE(gwtest::SameBitmaps(*Now, *Hidden));
}

TEST_F(DeformBox, TheBoxFollowsTheZoom) {
  Start(TDeformMode::vmScale, false, {40, 30, 240, 180});
  V->SetZoom(2);
  V->UpdateNow();
  const TRect IR = V->ImgRect();
  // The control covers the whole view, whatever part of the picture shows.
  EXPECT_EQ(Box->geometry(), V->viewport()->rect());
  const TPoint C = Box->BmpToClient(TPoint{40, 30});
  // Image offsets double at zoom 2: 40 becomes 80 and 30 becomes 60, counted from the image's
  // corner on the client.
  EXPECT_EQ(C, (TPoint{IR.Left + 80, IR.Top + 60}));
  EXPECT_EQ(Box->ClientToBmp(C), (TPoint{40, 30}));
  // A handle's reach is measured in screen pixels: (5, 6) away from corner 0 still hits it, while
  // 8 away hits nothing and gives -1.
  EXPECT_EQ(Box->HandleAt({C.X + 5, C.Y + 6}), 0);
  EXPECT_EQ(Box->HandleAt({C.X + 8, C.Y}), -1);
  // Inside and outside the box at this zoom.
  EXPECT_TRUE(Box->PtInBox({IR.Left + 200, IR.Top + 200}));
  // At zoom 2 the box spans 80 to 480 across, so 200 lies inside and 500 outside.
  EXPECT_FALSE(Box->PtInBox({IR.Left + 500, IR.Top + 200}));
  // Scrolled, it still covers the view.
  V->ScrollBy(37, 23);
  V->UpdateNow();
  EXPECT_EQ(Box->geometry(), V->viewport()->rect());
  // ImgRect is read again because the scroll moved the image; IR still holds the old place.
  EXPECT_EQ(Box->BmpToClient(TPoint{40, 30}), (TPoint{V->ImgRect().Left + 80, V->ImgRect().Top + 60}));
}

}  // namespace
