/*
 * Checks the outline cursor that TCursorEx draws on a view's surface, by comparing the screen with
 * Clean, a snapshot taken without the outline. A test sets the global CursorExShape, places the
 * real mouse pointer, then shows, moves or hides the cursor and looks at which pixels differ.
 * Hiding must bring back Clean exactly. Since the shape is global, the fixture resets it before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <functional>
#include <set>

#include "ViewFixtures.h"
#include "view/CurEx.h"
#include "view/MyImage.h"

using namespace viewtest;
using gwtest::SameBitmaps;

namespace {

class OutlineCursor : public ::testing::Test {
 protected:
  // Declared before C, and so destroyed after it: the cursor is given a pointer to this view.
  std::unique_ptr<TMyImage> V;
  std::unique_ptr<TCursorEx> C;
  std::unique_ptr<TBitmap> Clean;

  void SetUp() override {
    ResetCursorExShape();
    V = ShownView<TMyImage>(500, 400);
    auto B = gwtest::SolidBitmap(460, 360, 0x204060);
    V->SetBitmap(B.get());
    // The view has to be painted before the snapshot, or Clean would not hold the picture.
    V->UpdateNow();
    Clean = Snapshot(*V);
    C = std::make_unique<TCursorEx>(V.get());
  }
  void TearDown() override { ResetCursorExShape(); }
  // Show takes no position, so the system pointer itself is moved; setPos wants global
  // coordinates.
  void PlaceMouse(QPoint P) { QCursor::setPos(V->viewport()->mapToGlobal(P)); }
  void ShowAt(QPoint P) {
    PlaceMouse(P);
    // Passing true also lifts the lock that a new cursor starts with. A failed assertion here
    // leaves only this helper, and the calling test goes on.
    C->Show(true);
    ASSERT_TRUE(C->Visible());
  }
  bool Changed(int X, int Y) { return ScreenPixel(*V, X, Y) != gwtest::PixelAt(*Clean, X, Y); }
  std::set<std::pair<int, int>> ChangedPixels() {
    std::set<std::pair<int, int>> S;
    for (int Y = 0; Y < V->Screen()->Height(); ++Y)
      for (int X = 0; X < V->Screen()->Width(); ++X)
        if (Changed(X, Y)) S.insert({X, Y});
    return S;
  }
};

TEST_F(OutlineCursor, OnePixelBrushInvertsItsPixelAndShowsCornerTicks) {
  CursorExShape = {TCursorExStyle::csCircle, 1, 1};
  ShowAt({50, 50});
  std::set<std::pair<int, int>> Want{{50, 50}};
  // Four diagonal ticks of 6 pixels point at the centre. The first runs from (43, 43) to (48, 48),
  // which leaves (49, 49) untouched between it and the brush pixel.
  for (int i = 0; i < 6; ++i) {
    Want.insert({43 + i, 43 + i});
    Want.insert({57 - i, 43 + i});
    Want.insert({43 + i, 57 - i});
    Want.insert({57 - i, 57 - i});
  }
  EXPECT_EQ(ChangedPixels(), Want);
  // The outline is an exclusive or with the picture: 0x204060 becomes 0xDF98AE.
  EXPECT_EQ(ScreenPixel(*V, 50, 50), 0x204060 ^ 0xFFD8CE);
  C->MoveTo(120, 90);
  EXPECT_FALSE(Changed(50, 50));
  EXPECT_FALSE(Changed(44, 44));
  EXPECT_TRUE(Changed(120, 90));
}

TEST_F(OutlineCursor, FootprintStartsHalfTheBrushLeftAndUpOfThePixelUnderTheMouse) {
  CursorExShape = {TCursorExStyle::csRectangle, 5, 5};
  ShowAt({50, 50});
  // Pixel (42, 42) lies under the mouse; the footprint covers pixels 40..44.
  for (int X = 48; X < 53; ++X) {
    // Image pixel 40 is at client 48 here, so the five pixels 40 to 44 take up 48 to 52. Only the
    // edges are drawn; the middle stays as it was.
    EXPECT_TRUE(Changed(X, 48)) << X;
    EXPECT_TRUE(Changed(X, 52)) << X;
  }
  EXPECT_FALSE(Changed(53, 48));
  EXPECT_FALSE(Changed(50, 50));
  // At zoom 3 the same brush covers whole screen cells: 15 pixels from a cell edge.
  C->Hide(false);
  V->SetZoom(3);
  V->UpdateNow();
  // Changed compares with Clean, which must therefore be taken again at the new zoom, with the
  // outline hidden.
  Clean = Snapshot(*V);
  C->Show(false);
  const TRect IR = V->ImgRect();
  const TPoint P = V->ClientToBmp(TPoint{50, 50});
  // The brush starts (5 - 1) / 2 = 2 image pixels left of the one under the mouse, each 3 screen
  // pixels wide. Its 5 pixels cover L to L + 14.
  const int L = IR.Left + (P.X - 2) * 3;
  EXPECT_TRUE(Changed(L, IR.Top + (P.Y - 2) * 3));
  EXPECT_TRUE(Changed(L + 14, IR.Top + (P.Y - 2) * 3));
  EXPECT_FALSE(Changed(L + 15, IR.Top + (P.Y - 2) * 3));
}

TEST_F(OutlineCursor, LargeOutlinesGetACentreCross) {
  // The two rectangles show that one side of 49 is enough to drop the cross while 50 by 50 has it.
  // The triangle needs a larger size than the circle.
  const struct {
    TCursorExStyle Style;
    int W, H;
    bool Cross;
  } Cases[] = {{TCursorExStyle::csCircle, 60, 60, true},    {TCursorExStyle::csTriangle, 60, 60, false}, {TCursorExStyle::csTriangle, 260, 60, true},
               {TCursorExStyle::csRectangle, 60, 49, false}, {TCursorExStyle::csRectangle, 50, 50, true}};
  for (const auto& K : Cases) {
    CursorExShape = {K.Style, K.W, K.H};
    ShowAt({250, 200});
    // The footprint's top-left pixel and the cross's left arm.
    const TPoint P = V->ClientToBmp(TPoint{250, 200});
    // Integer division matters for even sizes: a width of 60 starts 29 pixels left of the mouse's
    // pixel, and the centre is 30 pixels further right.
    const TPoint Cl = V->BmpToClient(TPoint{P.X - (K.W - 1) / 2, P.Y - (K.H - 1) / 2});
    const int CX = Cl.X + K.W / 2, CY = Cl.Y + K.H / 2;
    EXPECT_EQ(Changed(CX - 7, CY), K.Cross) << static_cast<int>(K.Style) << " " << K.W << "x" << K.H;
    // This locks the cursor again; the next ShowAt unlocks it.
    C->Hide(true);
    EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen()));
  }
}

TEST_F(OutlineCursor, SlantedBrushBandThickness) {
  CursorExShape = {TCursorExStyle::csOblicLine1, 30, 30};
  ShowAt({100, 100});
  // Pixel (92, 92) under the mouse, footprint from (78, 78): client (86, 86) to (116, 116).
  // The band rises from the bottom-left corner 3 pixels high (5 / 1.414 truncated).
  for (int Y = 112; Y <= 115; ++Y) EXPECT_TRUE(Changed(86, Y)) << Y;
  // Row 115 is the footprint's last; a band 3 high reaches up to row 112 and no further.
  EXPECT_FALSE(Changed(86, 111));
  C->Hide(false);
  CursorExShape = {TCursorExStyle::csOblicLine2, 30, 30};
  C->Show(false);
  // The other slant mirrors it: the band starts at the top-left corner and goes down from row 86
  // to 89.
  for (int Y = 86; Y <= 89; ++Y) EXPECT_TRUE(Changed(86, Y)) << Y;
  EXPECT_FALSE(Changed(86, 90));
}

TEST_F(OutlineCursor, LockingHidesUntilUnlocked) {
  CursorExShape = {TCursorExStyle::csCircle, 9, 9};
  PlaceMouse({80, 80});
  C->Show(false);
  EXPECT_FALSE(C->Visible()) << "locked after creation";
  C->Show(true);
  EXPECT_TRUE(C->Visible());
  // Hide(true) locks as well as hides. From then on Show(false) and MoveTo draw nothing, until
  // Show(true) unlocks.
  C->Hide(true);
  EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen()));
  C->Show(false);
  EXPECT_FALSE(C->Visible());
  C->MoveTo(90, 90);
  EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen()));
  C->Show(true);
  EXPECT_TRUE(C->Visible());
  EXPECT_FALSE(SameBitmaps(*Clean, *V->Screen()));
}

// The view composes part of its surface while the outline shows (a stroke repaints its
// dabs, a paint event recomposes a damaged area): the outline stays whole, and moving or
// hiding it afterwards leaves no trace of it.
TEST_F(OutlineCursor, RecomposingUnderTheOutlineLeavesNoTraceOnceItMoves) {
  CursorExShape = {TCursorExStyle::csCircle, 30, 30};
  const struct {
    const char* Name;
    std::function<void()> Recompose;
  } Cases[] = {
      {"half the outline repainted", [this] { V->RepaintClientRect(TRect{40, 40, 95, 160}); }},
      {"the whole outline repainted", [this] { V->RepaintClientRect(TRect{0, 0, 300, 300}); }},
      {"a damaged area painted", [this] {
         V->InvalidateRect(TRect{90, 90, 140, 140});
         V->UpdateNow();
       }},
  };
  for (const auto& K : Cases) {
    ShowAt({100, 100});
    // The exact set of outline pixels, so that a lost piece and a stray one both fail the
    // comparison after recomposing.
    const auto Shown = ChangedPixels();
    ASSERT_FALSE(Shown.empty());
    K.Recompose();
    EXPECT_EQ(ChangedPixels(), Shown) << K.Name << ": the outline stays as it was";
    // Moving away first tests the removal at the old place, and hiding tests it at the new one;
    // either leftover would differ from Clean.
    C->MoveTo(300, 250);
    C->Hide(true);
    EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen())) << K.Name;
  }
}

TEST_F(OutlineCursor, LeavingTheViewTakesTheOutlineAlong) {
  CursorExShape = {TCursorExStyle::csCircle, 12, 12};
  ShowAt({80, 80});
  C->MoveTo(-5, 30);
  EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen()));
  // Position gives (-1, -1) for any point off the view, not the (-5, 30) passed in.
  EXPECT_EQ(C->Position(), (TPoint{-1, -1}));
  C->MoveTo(200, 150);
  // A second move to the same point must not cancel the outline, as inverting the same pixels
  // twice would.
  C->MoveTo(200, 150);
  const auto Once = ChangedPixels();
  EXPECT_FALSE(Once.empty());
  EXPECT_EQ(Once.count({80, 80}), 0u);
  // A new shape takes effect at the next move, and the old outline still goes exactly.
  CursorExShape = {TCursorExStyle::csRectangle, 3, 3};
  C->MoveTo(210, 150);
  C->Hide(false);
  EXPECT_TRUE(SameBitmaps(*Clean, *V->Screen()));
}

}  // namespace
