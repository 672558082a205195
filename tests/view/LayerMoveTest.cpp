/*
 * Drives the layered view in its layer-moving mode with mouse and key events and checks where the
 * layer ends up, which stages are reported and what is drawn. The fixture puts a 20 by 20 blue
 * layer at (40, 30) on a white background, shown at zoom 1, so a press at image point (50, 40)
 * lands inside it. Drags send a one-pixel move first and the real distance after it. Positions are
 * read from the document's current layer, so they depend on which layer is selected.
 */
#include <gtest/gtest.h>

#include "ViewFixtures.h"
#include "document/MyGraphic.h"
#include "view/MyImageLayeredView.h"

using namespace viewtest;

namespace {

class LayerMove : public ::testing::Test {
 protected:
  TMyImageLayered Doc;
  // Declared after Doc, so it is destroyed before the document it shows.
  std::unique_ptr<TMyImageLayeredView> V;
  std::vector<TSelOption> Stages;

  void SetUp() override {
    ResetMyGraphicGlobals();
    Doc.AddBackground(200, 150, clWhite, QStringLiteral("bkg"));
    auto Top = gwtest::SolidBitmap(20, 20, clBlue);
    Doc.AddLayer(Top.get(), nullptr, {40, 30}, 100, QStringLiteral("top"));
    V = ShownView<TMyImageLayeredView>(300, 250);
    V->SetImage(&Doc);
    V->SetSelectionMode(TSelMode::smMoveLayer);
    V->UpdateNow();
    QObject::connect(V.get(), &TMyImageLayeredView::OnMovingLayer, [this](TSelOption O) { Stages.push_back(O); });
  }
  void TearDown() override {
    V->SetImage(nullptr);
    ResetMyGraphicGlobals();
  }
  QWidget* Port() { return V->viewport(); }
  TPoint Pos() const { return Doc.CurrentLayer()->Pos; }
  // Image point (X, Y) in client coordinates at zoom 1 with the margin of 8.
  static QPoint At(int X, int Y) { return {X + 8, Y + 8}; }
  void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier) { V->KeyDown(K, M); }
};

TEST_F(LayerMove, DraggingMovesTheLayerAndReportsEveryStage) {
  Press(Port(), At(50, 40));
  Move(Port(), At(51, 41));
  Move(Port(), At(70, 52));
  // The distance counts from the press, not from the first move: (20, 12) added to (40, 30).
  EXPECT_EQ(Pos(), (TPoint{60, 42}));
  Release(Port(), At(70, 52));
  // Two moves give a single soChanging, and the release confirms with soChanged before soEnd.
  EXPECT_EQ(Stages, (std::vector<TSelOption>{TSelOption::soStart, TSelOption::soChanging, TSelOption::soChanged, TSelOption::soEnd}));
  V->UpdateNow();
  // The first pixel lies in the layer's new place only, the second in its old place only, so both
  // the drawing and the clean-up are checked.
  EXPECT_EQ(ScreenPixel(*V, 60 + 8 + 15, 42 + 8 + 15), clBlue);
  EXPECT_EQ(ScreenPixel(*V, 40 + 8 + 2, 30 + 8 + 2), clWhite);
}

TEST_F(LayerMove, ShiftKeepsTheMoveOnOneAxisAndAnEqualDiagonalGoesVertically) {
  Press(Port(), At(50, 40));
  Move(Port(), At(51, 41));
  Move(Port(), At(60, 50), Qt::LeftButton, Qt::ShiftModifier);
  // The distance is (10, 10), a tie, and only the vertical part is kept.
  EXPECT_EQ(Pos(), (TPoint{40, 40}));
  Move(Port(), At(70, 43), Qt::LeftButton, Qt::ShiftModifier);
  // The axis is chosen again on every move from the whole distance: (20, 3) is now mainly
  // horizontal, so the earlier vertical shift is dropped.
  EXPECT_EQ(Pos(), (TPoint{60, 30}));
  // Releasing Shift during the drag frees the move at once.
  int K = Qt::Key_Shift;
  V->KeyUp(K, Qt::NoModifier);
  // The full distance (20, 3) applies without another mouse move.
  EXPECT_EQ(Pos(), (TPoint{60, 33}));
  Release(Port(), At(70, 43));
}

TEST_F(LayerMove, GridAlignmentSnapsTowardZero) {
  V->GridAlign = true;
  V->GridWidth = 16;
  Press(Port(), At(50, 40));
  Move(Port(), At(49, 39));
  Move(Port(), At(3, 33));  // position (-7, 23)
  // -7 goes to 0 and 23 to 16. Rounding down would have sent -7 to -16.
  EXPECT_EQ(Pos(), (TPoint{0, 16}));
  Release(Port(), At(3, 33));
}

TEST_F(LayerMove, ArrowKeysStepByOneOrEight) {
  Key(Qt::Key_Right);
  EXPECT_EQ(Pos(), (TPoint{41, 30}));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Pos(), (TPoint{41, 38}));
  // Caps Lock counts like Shift, so the next arrow steps by 8, from 41 to 33.
  SetCapsLockSource([] { return true; });
  Key(Qt::Key_Left);
  EXPECT_EQ(Pos(), (TPoint{33, 38}));
  EXPECT_EQ(Stages, (std::vector<TSelOption>{TSelOption::soChanged, TSelOption::soChanged, TSelOption::soChanged}));
}

// The press is over the blue layer in all three cases, yet the current layer must neither move nor
// report a stage, by mouse or by key.
TEST_F(LayerMove, BackgroundLockedAndHiddenLayersStay) {
  const struct {
    int Index;
    bool Locked, Visible;
  } Cases[] = {{0, false, true}, {1, true, true}, {1, false, false}};
  for (const auto& C : Cases) {
    Doc.SetLayerIndex(C.Index);
    Doc.CurrentLayer()->Locked = C.Locked;
    Doc.CurrentLayer()->Visible = C.Visible;
    const TPoint Before = Pos();
    Press(Port(), At(50, 40));
    Move(Port(), At(51, 41));
    Move(Port(), At(90, 80));
    Release(Port(), At(90, 80));
    Key(Qt::Key_Right);
    EXPECT_EQ(Pos(), Before) << C.Index;
    EXPECT_TRUE(Stages.empty());
    Doc.CurrentLayer()->Locked = false;
    Doc.CurrentLayer()->Visible = true;
  }
}

TEST_F(LayerMove, AutoSelectionTakesTheTopmostLayerUnderTheMouse) {
  auto Second = gwtest::SolidBitmap(20, 20, clRed);
  Doc.AddLayer(Second.get(), nullptr, {100, 30}, 100, QStringLiteral("second"));
  V->AutoSelectLayer = true;
  std::vector<TLayerItem*> Selected;
  QObject::connect(V.get(), &TMyImageLayeredView::OnAutoSelectLayer, [&](TLayerItem* L) { Selected.push_back(L); });
  Press(Port(), At(45, 35));
  // The press alone selects the layer, before any move. Only layer 1 and the background lie under
  // (45, 35).
  EXPECT_EQ(Doc.LayerIndex(), 1);
  EXPECT_EQ(Selected, (std::vector<TLayerItem*>{Doc.Layers()->GetItem(1)}));
  Move(Port(), At(46, 36));
  Move(Port(), At(55, 45));
  Release(Port(), At(55, 45));
  EXPECT_EQ(Doc.Layers()->GetItem(1)->Pos, (TPoint{50, 40}));
  EXPECT_EQ(Doc.Layers()->GetItem(2)->Pos, (TPoint{100, 30}));
  // Over the background alone nothing can be moved.
  Press(Port(), At(150, 120));
  // State 0 means that no drag is under way.
  EXPECT_EQ(V->MoveState(), 0);
  Release(Port(), At(150, 120));
}

TEST_F(LayerMove, TheDraggedLayersShadowComesBackWhenTheDragEnds) {
  TLayerShadowInfos& S = Doc.CurrentLayer()->ShadowInfos;
  S.DrawShadow = true;
  S.DX = S.DY = 6;
  S.Blur = 0;
  // The shadow fields are set directly on the layer, so a repaint has to be requested.
  V->Invalidate();
  V->UpdateNow();
  // Below the layer's bottom-right corner, inside the shadow.
  EXPECT_NE(ScreenPixel(*V, 40 + 8 + 23, 30 + 8 + 23), clWhite);
  Press(Port(), At(50, 40));
  Move(Port(), At(51, 41));
  Move(Port(), At(60, 40));
  V->UpdateNow();
  // The layer is now at (50, 30), and the same spot beside it stays white because the shadow is
  // left out during the drag.
  EXPECT_EQ(ScreenPixel(*V, 50 + 8 + 23, 30 + 8 + 23), clWhite);
  Release(Port(), At(60, 40));
  V->UpdateNow();
  EXPECT_NE(ScreenPixel(*V, 50 + 8 + 23, 30 + 8 + 23), clWhite);
}

TEST_F(LayerMove, EscapeDuringADragPutsTheLayerBack) {
  Press(Port(), At(50, 40));
  Move(Port(), At(51, 41));
  Move(Port(), At(80, 60));
  Stages.clear();
  Key(Qt::Key_Escape);
  EXPECT_EQ(Pos(), (TPoint{40, 30}));
  // A cancelled drag reports the move back and the end, without the soChanged of a finished one.
  EXPECT_EQ(Stages, (std::vector<TSelOption>{TSelOption::soChanging, TSelOption::soEnd}));
  EXPECT_EQ(V->MoveState(), 0);
  Release(Port(), At(80, 60));
}

}  // namespace
