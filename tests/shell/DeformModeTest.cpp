// The deformation mode on the real main window: scaling and distorting the current
// layer with the box, validating with Enter or a double click, cancelling with Esc, the
// selection popup's "Distorsion" and text layers.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "ShellFixture.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "shell/LayerCommands.h"
#include "support/BitmapTest.h"
#include "view/DeformControl.h"

namespace {

using namespace gwtest;

// Runs the deformation box on a real main window and compares the outcome with independently built
// bitmaps or with a text snapshot of the layers. StackState makes that snapshot, one string per
// layer from bottom to top, so that a whole document can be compared before and after. The tests
// open the box with Run or a popup action, move its handles with Drag, and end with Key or a
// double click. While the box is open the change lives in the layer's transformation; validating
// turns it into pixels and one undo step, cancelling drops it.
QStringList StackState(const TMyImageLayered* Img) {
  QStringList S;
  const TLayerList* L = Img->Layers();
  for (int I = 0; I < L->Count(); ++I) {
    const TLayerItem* It = L->GetItem(I);
    const TBitmap* M = It->Mask();
    // A null mask and an empty one both give 0, so they compare as equal. The last field is 1
    // while a transformation is still pending, which makes a preview left behind show up as a
    // difference.
    S << QStringLiteral("%1|%2|%3,%4|%5x%6|%7|%8|%9")
             .arg(It->Caption)
             .arg(int(It->LayerType))
             .arg(It->Pos.X)
             .arg(It->Pos.Y)
             .arg(It->Bitmap()->Width())
             .arg(It->Bitmap()->Height())
             .arg(BitmapDigest(*It->Bitmap()))
             .arg(M && !M->Empty() ? BitmapDigest(*M) : 0)
             .arg(It->Transformation() != nullptr);
  }
  return S;
}

// The fixture holds a background and one small layer, which is current. Points given to Drag and
// At are picture coordinates, and the box converts them to its own, so the tests do not depend on
// where the view places the picture.
class DeformModeTest : public ShellTest {
 protected:
  TMainForm* F = nullptr;
  TNewImgForm* D = nullptr;

  // A 300 x 200 picture with a 60 x 40 layer at (20, 30), current.
  void SetUp() override {
    ShellTest::SetUp();
    F = MakeShownForm();
    auto Bkg = TestPicture(300, 200, 1);
    D = F->NouvelleImage(Bkg.get(), QStringLiteral("/p/deform.png"), TImageSourceType::srcFile, 0);
    auto P1 = TestPicture(60, 40, 2);
    D->LayerNav()->AddLayer(P1.get(), nullptr, TPoint(20, 30), 100, QStringLiteral("#1"));
    SelectLayerIndex(1);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // A test that stops early, or ends with the box open, would otherwise reach the base teardown
    // in the middle of a deformation. The test on F covers a SetUp that did not get as far as
    // making the window.
    if (F && F->VerticesSel) F->CancelDeform();
    ShellTest::TearDown();
  }
  TMyImageLayered* Img() { return D->Image(); }
  TLayerItem* Layer() { return F->CurrentLayer(); }
  int Steps() { return F->ListeUndo()->Count(); }
  // The menu states are refreshed first, because the enabled check below depends on the current
  // layer. A failed ASSERT leaves only this helper, not the calling test.
  void Run(const char* Item) {
    F->UpdateMenuStates();
    QAction* A = F->MenuItem(Item);
    ASSERT_TRUE(A);
    ASSERT_TRUE(A->isEnabled()) << Item;
    A->trigger();
    ASSERT_EQ(F->VerticesMode(), 1);
    ASSERT_NE(F->VerticesSel, nullptr);
  }
  QPoint At(const TPoint& Bmp) {
    const TPoint C = F->VerticesSel->BmpToClient(Bmp);
    return {C.X, C.Y};
  }
  void Send(QEvent::Type Type, const QPoint& P, Qt::MouseButtons Buttons) {
    // The event goes straight to the box, without asking which widget lies under the point; a test
    // that cares about that has to check it itself.
    QWidget* W = F->VerticesSel;
    QMouseEvent E(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  void Drag(const TPoint& From, const TPoint& To) {
    Send(QEvent::MouseButtonPress, At(From), Qt::LeftButton);
    Send(QEvent::MouseMove, At(To), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, At(To), Qt::NoButton);
  }
  void Key(int K) {
    // The key is handed directly to the form's handler, so the result does not depend on which
    // widget has the focus.
    F->FormKeyDown(K, Qt::NoModifier);
    QCoreApplication::processEvents();
  }
};

TEST_F(DeformModeTest, ScalingWithTheBoxAndEnterResamplesOnceInOneStep) {
  const int Before = Steps();
  std::unique_ptr<TBitmap> Original = Copy(*Layer()->Bitmap());
  Run("MenuCalqueTransformEchelle");
  EXPECT_EQ(F->VerticesSel->DeformMode(), TDeformMode::vmScale);
  // The box starts on the layer's own rectangle: 20 + 60 = 80 and 30 + 40 = 70, with right and
  // bottom exclusive.
  EXPECT_EQ(F->VerticesSel->BmpBounds(), (TRect{20, 30, 80, 70}));
  // The ratio is kept by default: the corner drag follows the layer's proportions.
  Drag({80, 70}, {140, 100});
  const TRect B = F->VerticesSel->BmpBounds();
  EXPECT_EQ(B.Left, 20);
  EXPECT_EQ(B.Top, 30);
  // The drag asks for 120 by 70, a ratio of about 1.71, but the box must stay near the layer's 59
  // / 39, about 1.51. The tolerance leaves room for rounding to whole pixels.
  EXPECT_NEAR(double(B.Width() - 1) / (B.Height() - 1), 59.0 / 39.0, 0.03);
  // The preview transforms what the view shows, not the layer.
  ASSERT_NE(Layer()->Transformation(), nullptr);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()->Bitmap()));
  EXPECT_EQ(Steps(), Before);

  Key(Qt::Key_Return);
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_EQ(F->VerticesSel, nullptr);
  EXPECT_FALSE(F->FlagTransformNewLayer);
  ASSERT_EQ(Steps(), Before + 1);
  EXPECT_EQ(F->ListeUndo()->CurrentUndo()->Caption(), TMainForm::TitreMenu(F->MenuItem("MenuCalqueTransformEchelle")));
  EXPECT_EQ(Layer()->Transformation(), nullptr);
  EXPECT_EQ(Layer()->Pos, (TPoint{20, 30}));
  // The pixels of one full-quality resample of the original.
  TLayerItem Want;
  Want.Bitmap()->Assign(Original.get());
  // The size comes from the box, not from the drag target, because the kept ratio changed what the
  // mouse asked for.
  Want.Scale(B.Width(), B.Height());
  EXPECT_TRUE(SameBitmaps(*Want.Bitmap(), *Layer()->Bitmap()));
  // A rectangular selection on the new bounds.
  EXPECT_TRUE(F->SelVisible());
  EXPECT_EQ(F->Sel()->Shape(), TMyShape::ssRect);
  EXPECT_EQ(F->Sel()->BmpSelRect(), B);
  // Undo gives the layer back.
  F->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()->Bitmap()));
  EXPECT_EQ(Layer()->Pos, (TPoint{20, 30}));
}

TEST_F(DeformModeTest, ALayerLargerThanThePictureIsResizedByItsCorners) {
  // A layer reaching 4 pixels past every edge of the picture: its corners lie on the
  // window's margin, outside the picture.
  auto Big = TestPicture(308, 208, 3);
  // 308 by 208 at (-4, -4) ends at 304 and 204, four pixels beyond the 300 by 200 picture on each
  // side.
  D->LayerNav()->AddLayer(Big.get(), nullptr, TPoint(-4, -4), 100, QStringLiteral("#2"));
  SelectLayerIndex(2);
  QCoreApplication::processEvents();
  Run("MenuCalqueTransformEchelle");
  TDeformControl* Box = F->VerticesSel;
  ASSERT_EQ(Box->BmpBounds(), (TRect{-4, -4, 304, 204}));
  QWidget* Viewport = Box->parentWidget();
  // A press on a corner reaches the box wherever the corner lies in the view.
  auto DragCorner = [&](const TPoint& From, const TPoint& To) {
    const QPoint P = Box->mapTo(Viewport, At(From));
    ASSERT_TRUE(Viewport->rect().contains(P)) << P.x() << "," << P.y();
    // Drag sends its events to the box whatever covers it, so the hit test is made here: the
    // widget found under the corner has to be the box, or a real press would never reach it.
    QWidget* Hit = Viewport->childAt(P);
    ASSERT_EQ(Hit, Box) << "the press at " << P.x() << "," << P.y() << " goes elsewhere";
    Drag(From, To);
  };
  DragCorner({304, 204}, {200, 150});
  TRect B = Box->BmpBounds();
  EXPECT_EQ(B.Left, -4);
  EXPECT_EQ(B.Top, -4);
  EXPECT_LT(B.Right, 304);
  EXPECT_LT(B.Bottom, 204);
  Key(Qt::Key_Escape);
  Run("MenuCalqueTransformEchelle");
  // Escape ended the previous box and Run opened a new one, so the pointer must be read again
  // before it is used.
  Box = F->VerticesSel;
  ASSERT_EQ(Box->BmpBounds(), (TRect{-4, -4, 304, 204}));
  DragCorner({-4, -4}, {40, 30});
  B = Box->BmpBounds();
  EXPECT_GT(B.Left, -4);
  EXPECT_GT(B.Top, -4);
  // Dragging the top left corner must leave the opposite corner fixed at (304, 204).
  EXPECT_EQ(B.Right, 304);
  EXPECT_EQ(B.Bottom, 204);
  // The right edge's middle handle, on the margin too.
  Key(Qt::Key_Escape);
  Run("MenuCalqueTransformEchelle");
  Box = F->VerticesSel;
  // Y 100 is the middle of the edge, halfway between -4 and 204, so this press takes the side
  // handle and not a corner.
  DragCorner({304, 100}, {280, 100});
  EXPECT_EQ(Box->BmpBounds().Right, 280);
}

TEST_F(DeformModeTest, DistortingToATrapezoidLeavesThatQuadrilateralSelected) {
  std::unique_ptr<TBitmap> Original = Copy(*Layer()->Bitmap());
  const int Before = Steps();
  Run("MenuCalqueTransformDistort");
  EXPECT_EQ(F->VerticesSel->DeformMode(), TDeformMode::vmDistort);
  // Both top corners move 10 pixels inwards, which narrows the top edge from 60 to 40 while the
  // bottom edge stays. The corners are then listed clockwise from the top left.
  Drag({20, 30}, {30, 30});
  Drag({80, 30}, {70, 30});
  TDeformBoxArray Corners;
  F->VerticesSel->GetVertices(Corners);
  EXPECT_EQ(Corners, (TDeformBoxArray{{{30, 30}, {70, 30}, {80, 70}, {20, 70}}}));
  // The expected pixels: the original through the same mapping, resampled once.
  TLayerItem Want;
  Want.Bitmap()->Assign(Original.get());
  auto* T = new TProjectiveTransformation;
  // The source rectangle is in the layer's own pixels, starting at 0, while the four target points
  // are in picture coordinates.
  T->SetSrcRect({0, 0, 60, 40});
  T->SetP0(Corners[0]);
  T->SetP1(Corners[1]);
  T->SetP2(Corners[2]);
  T->SetP3(Corners[3]);
  Want.SetTransformation(T);
  Want.Pos = {20, 30};
  Want.ValidateTransform(true);

  Key(Qt::Key_Enter);
  ASSERT_EQ(Steps(), Before + 1);
  EXPECT_EQ(F->ListeUndo()->CurrentUndo()->Caption(), TMainForm::TitreMenu(F->MenuItem("MenuCalqueTransformDistort")));
  EXPECT_TRUE(SameBitmaps(*Want.Bitmap(), *Layer()->Bitmap()));
  EXPECT_EQ(Layer()->Pos, Want.Pos);
  EXPECT_TRUE(F->SelVisible());
  EXPECT_EQ(F->Sel()->Shape(), TMyShape::ssPolygon);
  // The selection's rectangle is the one around the trapezoid; its bottom edge still runs from 20
  // to 80, so it equals the layer's original bounds.
  EXPECT_EQ(F->Sel()->BmpSelRect(), (TRect{20, 30, 80, 70}));
}

TEST_F(DeformModeTest, EscLeavesTheDocumentAsItWas) {
  const QStringList Stack = StackState(Img());
  const int Before = Steps();
  for (const char* Item : {"MenuCalqueTransformEchelle", "MenuCalqueTransformDistort"}) {
    SCOPED_TRACE(Item);
    Run(Item);
    Drag({80, 70}, {120, 130});
    // A second drag, from inside the box, gives Escape more than one change to take back.
    Drag({50, 50}, {60, 45});
    ASSERT_NE(Layer()->Transformation(), nullptr);
    Key(Qt::Key_Escape);
    EXPECT_EQ(F->VerticesMode(), 0);
    EXPECT_EQ(StackState(Img()), Stack);
    EXPECT_EQ(Steps(), Before);
  }
  // "Annuler" in the box's popup does the same.
  Run("MenuCalqueTransformDistort");
  Drag({80, 70}, {120, 130});
  QAction* Cancel = F->findChild<QAction*>(QStringLiteral("PopDistorsionAnnuler"));
  ASSERT_TRUE(Cancel);
  Cancel->trigger();
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_EQ(StackState(Img()), Stack);
  EXPECT_EQ(Steps(), Before);
}

TEST_F(DeformModeTest, FromTheSelectionPopupEscRemovesTheNewLayerAndLeavesNoStep) {
  SelectLayerIndex(0);
  F->Sel()->SetBmpSelRect({100, 50, 180, 120});
  F->Sel()->setVisible(true);
  D->UneSelection = true;
  const QStringList Stack = StackState(Img());
  const int Before = Steps();
  QAction* Item = F->findChild<QAction*>(QStringLiteral("PopSelTransformDistort"));
  ASSERT_TRUE(Item);
  Item->trigger();
  ASSERT_EQ(F->VerticesMode(), 1);
  EXPECT_TRUE(F->FlagTransformNewLayer);
  // The background, the fixture's layer and the new one made from the selection.
  EXPECT_EQ(Img()->Layers()->Count(), 3);
  EXPECT_EQ(F->VerticesSel->BmpBounds(), (TRect{100, 50, 180, 120}));
  Drag({180, 120}, {200, 150});
  Key(Qt::Key_Escape);
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_FALSE(F->FlagTransformNewLayer);
  EXPECT_EQ(StackState(Img()), Stack);
  EXPECT_EQ(Steps(), Before);
  // The snapshot does not record which layer is current, so this needs its own check.
  EXPECT_EQ(Img()->LayerIndex(), 0) << "the layer the selection was taken from is current again";

  // Validated: the step that made the layer is the only one, and Redo brings the layer
  // back as it was validated.
  F->Sel()->SetBmpSelRect({100, 50, 180, 120});
  F->Sel()->setVisible(true);
  Item->trigger();
  ASSERT_EQ(F->VerticesMode(), 1);
  Drag({100, 50}, {90, 40});
  Key(Qt::Key_Return);
  // Opening from the popup and validating count as one step together, so a single Undo must remove
  // both the deformation and the new layer.
  EXPECT_EQ(Steps(), Before + 1);
  const QStringList Done = StackState(Img());
  EXPECT_NE(Done, Stack);
  F->Undo();
  EXPECT_EQ(StackState(Img()), Stack);
  F->Redo();
  EXPECT_EQ(StackState(Img()), Done);
}

TEST_F(DeformModeTest, ADoubleClickInsideValidatesLikeEnter) {
  const int Before = Steps();
  Run("MenuCalqueTransformDistort");
  Drag({80, 70}, {100, 90});
  const QPoint Inside = At({45, 50});
  // Qt delivers a double click as press, release, double click and release, and the box receives
  // the same sequence here.
  Send(QEvent::MouseButtonPress, Inside, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, Inside, Qt::NoButton);
  Send(QEvent::MouseButtonDblClick, Inside, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, Inside, Qt::NoButton);
  // Unlike Key, Send does not process pending events, so this is done before the mode is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_EQ(Steps(), Before + 1);
  EXPECT_EQ(Layer()->Transformation(), nullptr);
}

TEST_F(DeformModeTest, OnATextLayerTheRatioIsTickedAndLockedAndAnUnchangedBoxIsACancel) {
  auto* T = new TTextData;
  T->Initialized = true;
  T->TextFont = QStringLiteral("DejaVu Sans");
  T->TextSize = 14;
  T->FontType = 4;
  T->TextColor = clGreen;
  T->Lines = QStringList{QStringLiteral("Ab")};
  const int Index = Img()->AddLayerData(T, QStringLiteral("#2"));
  Img()->Layers()->GetItem(Index)->Pos = TPoint(40, 40);
  // The layer gets its bitmap from the text here; without it the box would have no rendered size
  // to start from.
  RenderTextLayer(Img()->Layers()->GetItem(Index));
  SelectLayerIndex(Index);
  ASSERT_TRUE(CurrentLayerIsText());
  QAction* Ratio = F->findChild<QAction*>(QStringLiteral("PopDistorsionRatio"));
  ASSERT_TRUE(Ratio);
  // Unticked beforehand, so that the tick found after opening can only come from the mode itself.
  Ratio->setChecked(false);
  const QStringList Stack = StackState(Img());
  const int Before = Steps();
  Run("MenuCalqueTransformEchelle");
  EXPECT_TRUE(Ratio->isChecked());
  EXPECT_FALSE(Ratio->isEnabled());
  EXPECT_TRUE(F->VerticesSel->AspectRatio);
  // Nothing changed: Enter cancels, no step.
  Key(Qt::Key_Return);
  EXPECT_EQ(F->VerticesMode(), 0);
  EXPECT_EQ(Steps(), Before);
  EXPECT_EQ(StackState(Img()), Stack);
  // Scaled: one text step, the layer fitted to the box.
  Run("MenuCalqueTransformEchelle");
  // The bounds are read from the box because the size of the rendered text depends on the font.
  // For the same reason the final check only asks for a wider bitmap, not an exact width.
  const TRect R = F->VerticesSel->BmpBounds();
  Drag({R.Right, R.Bottom}, {R.Right + 40, R.Bottom + 40});
  Key(Qt::Key_Return);
  EXPECT_EQ(Steps(), Before + 1);
  EXPECT_EQ(Layer()->Transformation(), nullptr);
  EXPECT_GT(Layer()->Bitmap()->Width(), R.Width());
}

TEST_F(DeformModeTest, ScaleModeOffersTheRatioAndTheCommandsWaitForTheEnd) {
  QAction* Ratio = F->findChild<QAction*>(QStringLiteral("PopDistorsionRatio"));
  ASSERT_TRUE(Ratio);
  Run("MenuCalqueTransformEchelle");
  EXPECT_TRUE(Ratio->isEnabled());
  Ratio->trigger();
  // The box is compared with the action's new state, so the check holds whether the ratio was
  // ticked or not before the trigger.
  EXPECT_EQ(F->VerticesSel->AspectRatio, Ratio->isChecked());
  EXPECT_TRUE(F->DisableMenu());
  // Another opener does nothing while the box is open.
  TDeformControl* Box = F->VerticesSel;
  // The handler is called directly, past the disabled menus; the unchanged pointer shows that the
  // open box was kept and not replaced.
  F->MenuCalqueTransform2Click(1, false, QString());
  EXPECT_EQ(F->VerticesSel, Box);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(F->DisableMenu());
  // The ratio is offered for scaling only, so distorting must disable it. This box stays open at
  // the end, and TearDown cancels it.
  Run("MenuCalqueTransformDistort");
  EXPECT_FALSE(Ratio->isEnabled());
}

}  // namespace
