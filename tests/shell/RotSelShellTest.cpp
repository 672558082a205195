// The numeric transform of the layer opened from the real main window: the Layer menu's
// item (an undo step of the whole layer first), the selection popup's (the selection made
// a layer first, which Cancel takes away again with its step), the outline on the view and
// the flag of a start from the selection, which no later transform inherits.
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "LayerStackState.h"
#include "ShellFixture.h"
#include "dialogs/geometry/RotSel.h"
#include "document/Undo.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"

namespace {

using namespace gwtest;

// Drives the numeric transform through the real menu items and the dialog that RotSelForm()
// returns. Each test notes the StateOf snapshot or the undo count first, then checks what OK,
// Cancel, Undo or Redo leaves against those notes.
class RotSelShellTest : public ShellTest {
 protected:
  TMainForm* F = nullptr;
  TNewImgForm* D = nullptr;

  // A 60 x 40 picture with a 20 x 10 layer at (10, 10), current.
  void SetUp() override {
    ShellTest::SetUp();
    F = MakeShownForm();
    auto Bkg = TestPicture(60, 40, 1);
    D = F->NouvelleImage(Bkg.get(), QStringLiteral("/p/turn.png"), TImageSourceType::srcFile, 0);
    auto P = TestPicture(20, 10, 2);
    D->LayerNav()->AddLayer(P.get(), nullptr, TPoint(10, 10), 100, QStringLiteral("#1"));
    // Index 0 is the background and 1 the layer just added, so Current() and the Layer menu's
    // commands work on the 20 x 10 layer.
    SelectLayerIndex(1);
    QCoreApplication::processEvents();
  }
  TMyImageLayered* Img() { return D->Image(); }
  TLayerItem* Current() { return Img()->CurrentLayer(); }
  int Steps() { return F->ListeUndo()->Count(); }
  // Imitates a slider moved with an arrow key: the value is set first, then the key's release is
  // sent. The tests look for the layer's Transformation only after both.
  void Release(QSlider* Bar, int Value) {
    Bar->setValue(Value);
    QTest::keyRelease(Bar, Qt::Key_Right);
  }
  QAction* SelectionPopupItem() {
    QMenu* Pop = F->findChild<QMenu*>(QStringLiteral("PopSel"));
    return Pop ? Pop->findChild<QMenu*>(QStringLiteral("PopSelTransform"))
                     ->findChild<QAction*>(QStringLiteral("PopSelTransformParams"))
               : nullptr;
  }
  // The rectangle is in image pixels with right and bottom exclusive: (12, 12, 22, 18) selects 10
  // x 6 pixels.
  void ShowSelection(const TRect& R) {
    D->Sel->setVisible(true);
    D->Sel->SetBmpSelRect(R);
  }
};

TEST_F(RotSelShellTest, LayerMenuOpensWithAStepAndOkTurnsTheLayer) {
  const auto Before = StateOf(Img());
  const int Count = Steps();
  F->MenuItem("MenuCalqueTransformParams")->trigger();
  ASSERT_NE(RotSelForm(), nullptr);
  ASSERT_TRUE(RotSelForm()->isVisible());
  // The step is counted before any slider moves: opening the dialog adds it, so it can hold the
  // layer as it was.
  EXPECT_EQ(Steps(), Count + 1);
  EXPECT_EQ(F->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Transformation paramétrée"));
  EXPECT_TRUE(F->TransformLibre);
  EXPECT_FALSE(F->FlagTransformNewLayer);
  // The slider counts tenths of a degree, so 900 is a quarter turn.
  Release(RotSelForm()->TBAngle, 900);
  // While the dialog is open the turn lives in Transformation. OK works it into the bitmap and
  // clears it, which the checks after the click show.
  ASSERT_NE(Current()->Transformation(), nullptr);
  RotSelForm()->BOk->click();
  EXPECT_FALSE(F->TransformLibre);
  EXPECT_EQ(Current()->Transformation(), nullptr);
  EXPECT_EQ(Current()->Bitmap()->Width(), 10);
  EXPECT_EQ(Current()->Bitmap()->Height(), 20);
  // The turn keeps the layer's centre: 20 x 10 at (10, 10) has its centre at (20, 15), and 10 x 20
  // around that point starts at (20 - 5, 15 - 10) = (15, 5).
  EXPECT_EQ(Current()->Pos, TPoint(15, 5));
  EXPECT_TRUE(D->SelVisible());
  EXPECT_EQ(D->Sel->BmpSelRect(), TRect(15, 5, 25, 25));
  // OK adds no step of its own, so a single Undo takes back the whole transform.
  EXPECT_EQ(Steps(), Count + 1);
  F->Undo();
  EXPECT_EQ(StateOf(Img()), Before) << "the step gives the layer back";
}

TEST_F(RotSelShellTest, LayerPopupRunsTheSameCommand) {
  QMenu* Pop = F->findChild<QMenu*>(QStringLiteral("PopCalque"));
  ASSERT_NE(Pop, nullptr);
  QAction* Item = Pop->findChild<QAction*>(QStringLiteral("PopCalqueTransformParams"));
  ASSERT_NE(Item, nullptr);
  // Called directly, without showing the popup, so that the item's enabled state is up to date
  // when it is checked.
  PopCalquePopup(F, Pop);
  ASSERT_TRUE(Item->isEnabled());
  const int Count = Steps();
  Item->trigger();
  ASSERT_NE(RotSelForm(), nullptr);
  EXPECT_TRUE(RotSelForm()->isVisible());
  EXPECT_EQ(Steps(), Count + 1);
  RotSelForm()->BAnnuler->click();
  EXPECT_EQ(Steps(), Count) << "Cancel drops the step";
  EXPECT_FALSE(F->TransformLibre);
}

TEST_F(RotSelShellTest, CancelAfterAStartFromTheSelectionPutsEverythingBack) {
  ShowSelection(TRect(12, 12, 22, 18));
  const auto Before = StateOf(Img());
  const int Count = Steps();
  QAction* Item = SelectionPopupItem();
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->text(), QStringLiteral("Transformation paramétrée..."));
  Item->trigger();
  ASSERT_NE(RotSelForm(), nullptr);
  ASSERT_TRUE(RotSelForm()->isVisible());
  // Three layers: the background, the 20 x 10 layer and the one made from the selection.
  EXPECT_EQ(Img()->Layers()->Count(), 3) << "the selection became a layer";
  EXPECT_TRUE(F->FlagTransformNewLayer);
  EXPECT_EQ(Steps(), Count + 1);
  Release(RotSelForm()->TBEchelle, 150);
  ASSERT_NE(Current()->Transformation(), nullptr);
  RotSelForm()->BAnnuler->click();
  EXPECT_EQ(Img()->Layers()->Count(), 2);
  EXPECT_EQ(StateOf(Img()), Before);
  EXPECT_EQ(Steps(), Count);
  EXPECT_FALSE(F->FlagTransformNewLayer);
  // Looks at each remaining layer, so a transform left pending on one that was not current is
  // found too.
  for (int I = 0; I < Img()->Layers()->Count(); ++I) EXPECT_EQ(Img()->Layers()->GetItem(I)->Transformation(), nullptr);
}

TEST_F(RotSelShellTest, ASelectionWithNoPixelOfTheLayerOpensNothing) {
  // The rectangle lies inside the 60 x 40 picture but clear of the layer, which covers (10, 10) to
  // (30, 20), so there are no pixels to make a layer from.
  ShowSelection(TRect(40, 24, 50, 34));
  const auto Before = StateOf(Img());
  const int Count = Steps();
  SelectionPopupItem()->trigger();
  // Passes both when the dialog does not exist and when it exists but is hidden.
  EXPECT_FALSE(RotSelForm() && RotSelForm()->isVisible());
  EXPECT_EQ(StateOf(Img()), Before);
  EXPECT_EQ(Steps(), Count);
  EXPECT_FALSE(F->FlagTransformNewLayer);
}

TEST_F(RotSelShellTest, AStartFromTheSelectionDoesNotLeakIntoTheNextTransform) {
  ShowSelection(TRect(12, 12, 22, 18));
  SelectionPopupItem()->trigger();
  ASSERT_TRUE(RotSelForm()->isVisible());
  RotSelForm()->BOk->click();
  // OK has to clear the flag as well as Cancel: were it still set, cancelling the next transform
  // could take away the layer made here.
  EXPECT_FALSE(F->FlagTransformNewLayer);
  ASSERT_EQ(Img()->Layers()->Count(), 3);
  const auto Made = StateOf(Img());
  // A later transform from the Layer menu, cancelled: the layer made before stays.
  F->MenuItem("MenuCalqueTransformParams")->trigger();
  ASSERT_TRUE(RotSelForm()->isVisible());
  Release(RotSelForm()->TBAngle, 200);
  RotSelForm()->BAnnuler->click();
  EXPECT_EQ(Img()->Layers()->Count(), 3);
  EXPECT_EQ(StateOf(Img()), Made);
}

TEST_F(RotSelShellTest, UndoAndRedoAfterAStartFromTheSelectionKeepTheTransformedLayer) {
  ShowSelection(TRect(12, 12, 22, 18));
  const auto Before = StateOf(Img());
  const int Count = Steps();
  SelectionPopupItem()->trigger();
  ASSERT_TRUE(RotSelForm()->isVisible());
  Release(RotSelForm()->TBAngle, 900);
  RotSelForm()->BOk->click();
  ASSERT_EQ(Img()->Layers()->Count(), 3);
  // The selection was 10 x 6, so the quarter turn makes the new layer 6 x 10.
  EXPECT_EQ(Current()->Bitmap()->Width(), 6);
  EXPECT_EQ(Current()->Bitmap()->Height(), 10);
  const auto Turned = StateOf(Img());
  EXPECT_EQ(Steps(), Count + 1) << "one step for the new layer and its transform";
  EXPECT_EQ(F->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Transformation paramétrée"));
  F->Undo();
  EXPECT_EQ(StateOf(Img()), Before);
  F->Redo();
  EXPECT_EQ(StateOf(Img()), Turned) << "Redo brings the layer back as it was transformed";
}

TEST_F(RotSelShellTest, OutlineIsDrawnInExclusiveOrOverTheView) {
  F->MenuItem("MenuCalqueTransformParams")->trigger();
  ASSERT_TRUE(RotSelForm()->isVisible());
  // Moving the angle away and back to 0 makes the dialog work on the layer yet leaves it unturned,
  // so the outline lies exactly along the layer's edges.
  Release(RotSelForm()->TBAngle, 10);
  Release(RotSelForm()->TBAngle, 0);
  TMyImageLayeredView* V = D->View;
  V->UpdateNow();
  const TBitmap* S = V->Screen();
  // The top edge of the outline runs along the layer's first row; a row inside shows the
  // picture. The layer is a flat test picture, so compare the edge with the rows below.
  const TPoint P = V->BmpToClient(TPoint{15, 10});
  const int X = P.X, Y = P.Y;
  // Read while the outline is still on screen. Cancel removes it, and the same point is then read
  // again for the bare picture.
  const TColor Edge = PixelAt(*S, X, Y);
  RotSelForm()->BAnnuler->click();
  V->UpdateNow();
  const TColor Plain = PixelAt(*V->Screen(), X, Y);
  // Exclusive or with a fixed colour ties the two readings together whatever the picture's colour
  // is at that point.
  EXPECT_EQ(Edge, Plain ^ 0xFFD8CE) << ColorText(Edge) << " over " << ColorText(Plain);
}

TEST_F(RotSelShellTest, ALayerWithADropShadowIsTransformedAtOnce) {
  Current()->ShadowInfos.DrawShadow = true;
  F->MenuItem("MenuCalqueTransformParams")->trigger();
  ASSERT_TRUE(RotSelForm()->isVisible());
  // No slider has moved yet: with a drop shadow, opening the dialog is enough to set
  // Transformation, where the other tests first release a slider.
  EXPECT_NE(Current()->Transformation(), nullptr);
  RotSelForm()->BAnnuler->click();
  EXPECT_EQ(Current()->Transformation(), nullptr);
}

}  // namespace
