// The manual parameters dialog: the selection by numbers, the current layer placed and
// resized, a new blank layer.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "SelFixture.h"
#include "controls/ColorEditor.h"
#include "controls/Spin2.h"
#include "dialogs/selection/SelParams.h"
#include "document/LayerStack.h"

namespace {

using gwtest::PixelAt;

// Fills in a dialog that sets a rectangle by numbers, then checks the rectangle it computes, the
// calls the fake main window records and the layers of the document. The mode number given to
// OpenMode decides what OK acts on: 0 the selection, 1 the current layer, 2 a new layer. A test
// prepares the fake selection or the layers first, opens the dialog, edits its fields and presses
// OK. The fake's call list is cleared just before OK where only the calls made by OK matter. The
// dialog is reused by later openings within a test, so several tests also check that an opening
// takes up fresh values.
TSelParamsForm* SelParams = nullptr;

class ManualParams : public SelDialogTest {
 protected:
  void SetUp() override {
    SelDialogTest::SetUp();
    // The expected numbers below rest on this size and resolution, for example 150 percent of the
    // 400 pixel width giving 600. The base SetUp has to run first, because Layer() reads the
    // document through Fake.
    Layer()->SetSize(400, 300);
    Doc.ResolutionX = 300;
  }
  void TearDown() override {
    // This limit lies outside the fixture and outlives a test. Without putting it back, the small
    // limit of the memory test would still hold in whatever test runs next.
    MaxNewLayerBytes = 0;
    SelDialogTest::TearDown();
  }
  void OpenMode(int Flag) {
    CreateFormOnce(SelParams);
    // The mode is written between creation and SetContext, so that SetContext and show both find
    // it. A dialog kept from an earlier opening still carries the mode of that opening.
    SelParams->Flag = Flag;
    SelParams->SetContext(FakeDialogContext(*Fake, SelParams->windowTitle()));
    SelParams->show();
  }
  void SetUnit(int Index) {
    SelParams->CmbUnit->setCurrentIndex(Index);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand to run what a real choice would run.
    emit SelParams->CmbUnit->activated(Index);
  }
};

// Unit 0 is pixels, 1 a percentage of the image's side, 2 centimetres and 3 inches. At 300 dots
// per inch 2.54 cm is one inch, so 300 pixels, and 1.5 inches are 450.
TEST_F(ManualParams, UnitsConvertToPixels) {
  const struct {
    int Unit;
    double Resolution;
    double Value;
    int Pixels;
  } Cases[] = {
      {0, 300, 123, 123},   {1, 300, 150, 600},   {2, 300, 2.54, 300}, {3, 300, 1.5, 450},
      // An image that does not tell its resolution counts 96 dots per inch.
      {3, 0, 1, 96},        {2, 0, 2.54, 96},
  };
  OpenMode(0);
  for (const auto& C : Cases) {
    // The resolution changes while the dialog is already open, so the expected pixels hold only if
    // the dialog reads it from the document afterwards. The unit is switched before the values are
    // entered, because a switch converts the numbers already in the fields.
    Doc.ResolutionX = C.Resolution;
    SetUnit(C.Unit);
    SelParams->EdiL->SetValue(C.Value);
    SelParams->EdiH->SetValue(C.Value);
    const TRect R = SelParams->ComputeRect();
    EXPECT_EQ(R.Width(), C.Pixels) << C.Unit << " " << C.Resolution;
  }
}

TEST_F(ManualParams, SwitchingUnitsKeepsThePixels) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(10, 20, 10 + 137, 20 + 61);
  OpenMode(0);
  EXPECT_EQ(SelParams->EdiL->text(), QStringLiteral("137"));
  // Each unit is shown with two decimals: back in pixels the size may move by at most
  // half a shown step (1.5 pixels for inches at 300 dots per inch).
  const struct {
    // Worked for 137 x 61 pixels: 34.25 and 20.33 percent come back exactly after rounding. In
    // centimetres they show as 1.16 and 0.52, which also return to 137 and 61. In inches 0.46
    // gives 138 and 0.20 gives 60, hence the slack of 1.
    int Unit;
    int Slack;
  } Cases[] = {{1, 0}, {2, 1}, {3, 1}};
  for (const auto& C : Cases) {
    SetUnit(C.Unit);
    SetUnit(0);
    EXPECT_NEAR(SelParams->EdiL->text().toInt(), 137, C.Slack) << C.Unit;
    EXPECT_NEAR(SelParams->EdiH->text().toInt(), 61, C.Slack) << C.Unit;
    // The exact sizes are put back before the next unit, otherwise the rounding of one unit would
    // be carried into the following one.
    SelParams->EdiL->setText(QStringLiteral("137"));
    SelParams->EdiH->setText(QStringLiteral("61"));
  }
  SetUnit(1);
  EXPECT_EQ(SelParams->EdiL->text(), QStringLiteral("34.25"));
}

// A side is held between 1 and 60000 pixels: the width of 0 comes out as 1, and the height of
// 90000 is cut to 60000.
TEST_F(ManualParams, SizesAreClamped) {
  OpenMode(0);
  SelParams->EdiL->SetValue(0);
  SetUnit(3);
  SelParams->EdiH->SetValue(300);  // 90000 pixels at 300 dots per inch
  const TRect R = SelParams->ComputeRect();
  EXPECT_EQ(R.Width(), 1);
  EXPECT_EQ(R.Height(), 60000);
}

// The ratio is the 2:1 of the selection found at opening, and it works from either field: a width
// of 90 sets the height to 45, a height of 70 sets the width to 140.
TEST_F(ManualParams, ProportionsFollowTheStartingRectangle) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(0, 0, 200, 100);
  OpenMode(0);
  EXPECT_TRUE(SelParams->CBProportions->isChecked());
  SelParams->EdiL->setText(QStringLiteral("90"));
  EXPECT_EQ(SelParams->EdiH->text(), QStringLiteral("45"));
  SelParams->EdiH->setText(QStringLiteral("70"));
  EXPECT_EQ(SelParams->EdiL->text(), QStringLiteral("140"));
}

TEST_F(ManualParams, AnchorsPlaceTheRectangleInsideTheImage) {
  OpenMode(1);
  EXPECT_TRUE(SelParams->RBPos2->isChecked());
  EXPECT_FALSE(SelParams->EdiX->isEnabled());
  // The tag counts the nine anchors row by row from the top left. For 100 x 50 in 400 x 300, tag 4
  // centres at (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125, while tag 8 starts at 300, 250.
  const struct {
    int Tag;
    TRect Expected;
  } Cases[] = {{0, TRect(0, 0, 100, 50)}, {4, TRect(150, 125, 250, 175)}, {8, TRect(300, 250, 400, 300)}};
  // With the proportions kept, typing the height would change the width just entered, so both
  // could not be set freely.
  SelParams->CBProportions->setChecked(false);
  for (const auto& C : Cases) {
    SelParams->TB[C.Tag]->click();
    EXPECT_TRUE(SelParams->TB[C.Tag]->isChecked());
    SelParams->EdiL->setText(QStringLiteral("100"));
    SelParams->EdiH->setText(QStringLiteral("50"));
    EXPECT_EQ(SelParams->ComputeRect(), C.Expected) << C.Tag;
  }
  // Larger than the image, bottom-right: the corners meet.
  SelParams->EdiL->setText(QStringLiteral("500"));
  SelParams->EdiH->setText(QStringLiteral("320"));
  // The rectangle is not cut to the image. Its right and bottom edges stay on the image's, so the
  // left edge is 400 - 500 = -100 and the top 300 - 320 = -20.
  EXPECT_EQ(SelParams->ComputeRect(), TRect(-100, -20, 400, 300));
}

TEST_F(ManualParams, SelectionTakesTheRectangleShapeAndInversion) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(5, 5, 50, 40);
  // The shape has to be in place before the dialog opens, since the list takes its starting entry
  // from it.
  Commands->Shape = TMyShape::ssEllipse;
  Fake->SelectionShaped = true;
  OpenMode(0);
  EXPECT_EQ(SelParams->EdiForme->currentIndex(), 1);
  EXPECT_FALSE(SelParams->GroupBox4->isVisibleTo(SelParams));
  SelParams->EdiX->setText(QStringLiteral("7"));
  SelParams->EdiY->setText(QStringLiteral("9"));
  SelParams->CBProportions->setChecked(false);
  SelParams->EdiL->setText(QStringLiteral("30"));
  SelParams->EdiH->setText(QStringLiteral("20"));
  SelParams->EdiForme->setCurrentIndex(0);
  SelParams->CBInverser->setChecked(true);
  Fake->Calls.clear();
  SelParams->BOk->click();
  // The rectangle is recorded by its edges: 7 + 30 = 37 and 9 + 20 = 29. The whole list is
  // compared, so the order counts too: the selection is hidden before any change and shown again
  // only after the last one.
  EXPECT_EQ(Fake->Calls, (QStringList{"MasquerSelection", "SetSelectionRect 7 9 37 29 0", "InverserSelection",
                                      "ChangerForme 0", "AfficherSelection"}));
  EXPECT_FALSE(SelParams->isVisible());
}

TEST_F(ManualParams, UnchangedEntryLeavesShapesTheListCannotShow) {
  // The ellipse has an entry of its own in the list, the line and the polyline have none. In all
  // three cases OK with the entry untouched must not replace the shape.
  for (TMyShape Shape : {TMyShape::ssEllipse, TMyShape::ssLine, TMyShape::ssPolyline}) {
    Fake->SelectionVisible = true;
    Fake->Selection = TRect(5, 5, 50, 40);
    Commands->Shape = Shape;
    OpenMode(0);
    Fake->Calls.clear();
    SelParams->BOk->click();
    // The calls are joined and searched for the bare name, so a change to any shape number is
    // caught. Called() would only match one complete entry.
    EXPECT_FALSE(Fake->Calls.join(u' ').contains(QStringLiteral("ChangerForme"))) << int(Shape);
    EXPECT_EQ(Commands->Shape, Shape);
  }
  // A polygon without points shows "Rectangle" while its entry stays the polygon's: OK
  // makes it a rectangle.
  Commands->Shape = TMyShape::ssPolygon;
  OpenMode(0);
  EXPECT_EQ(SelParams->EdiForme->currentIndex(), 0);
  SelParams->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("ChangerForme 0")));
}

TEST_F(ManualParams, EmptyFieldIsRefusedInPlace) {
  OpenMode(0);
  SelParams->EdiL->setText(QString());
  Fake->Calls.clear();
  SelParams->BOk->click();
  // The fixture's message hook notes the text and closes the box by a timer, so the click on OK
  // returns and the dialog can be examined.
  EXPECT_EQ(Messages, (QStringList{"Renseignez tous les champs avant de continuer !"}));
  EXPECT_TRUE(SelParams->isVisible());
  EXPECT_TRUE(Fake->Calls.isEmpty());
}

TEST_F(ManualParams, TitledAsTheMenuItemThatOpensIt) {
  // The selection's and the layer's settings share their French wording only: each mode
  // takes the title of its own menu item.
  Commands->MenuTitles = {{QStringLiteral("MenuSelParams"), QStringLiteral("Selection settings")},
                          {QStringLiteral("MenuCalqueParams"), QStringLiteral("Layer settings")},
                          {QStringLiteral("MenuCalqueNouveau"), QStringLiteral("New")}};
  auto Bmp = gwtest::SolidBitmap(40, 30, clRed);
  Doc.AddLayer(Bmp.get(), nullptr, TPoint{10, 10}, 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(1);
  const struct {
    // The last case goes back to mode 0 to show that the title is set at each opening and not just
    // when the dialog is made.
    int Flag;
    const char* Title;
  } Cases[] = {{0, "Selection settings"}, {1, "Layer settings"}, {2, "New"}, {0, "Selection settings"}};
  for (const auto& C : Cases) {
    OpenMode(C.Flag);
    EXPECT_EQ(SelParams->windowTitle(), QString::fromUtf8(C.Title)) << C.Flag;
    SelParams->BAnnuler->click();
  }
}

TEST_F(ManualParams, LayerMovesMergeIntoOneStep) {
  auto Bmp = gwtest::SolidBitmap(40, 30, clRed);
  Doc.AddLayer(Bmp.get(), nullptr, TPoint{10, 10}, 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(1);
  // The size stays 40 x 30 in both rounds, so only a position step is needed. The second move
  // joins the first, which leaves one step for two presses of OK.
  for (int X : {20, 35}) {
    OpenMode(1);
    EXPECT_EQ(SelParams->EdiL->text(), QStringLiteral("40"));
    SelParams->RBPos1->setChecked(true);
    SelParams->EdiX->setText(QString::number(X));
    SelParams->EdiY->setText(QStringLiteral("4"));
    SelParams->BOk->click();
    EXPECT_EQ(Doc.CurrentLayer()->Pos.X, X);
    EXPECT_EQ(Doc.CurrentLayer()->Pos.Y, 4);
  }
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miLayerPos);
  EXPECT_TRUE(Called(QStringLiteral("PrepareLayerPosUndo continued")));
  EXPECT_EQ(Doc.CurrentLayer()->Bitmap()->Width(), 40);
}

TEST_F(ManualParams, LayerResizeScalesItInOneWholeLayerStep) {
  auto Bmp = gwtest::SolidBitmap(40, 30, clRed);
  Doc.AddLayer(Bmp.get(), nullptr, TPoint{10, 10}, 100, QStringLiteral("#1"));
  Doc.SetLayerIndex(1);
  OpenMode(1);
  SelParams->EdiL->setText(QStringLiteral("80"));
  EXPECT_EQ(SelParams->EdiH->text(), QStringLiteral("60"));
  SelParams->BOk->click();
  EXPECT_EQ(Doc.CurrentLayer()->Bitmap()->Width(), 80);
  EXPECT_EQ(Doc.CurrentLayer()->Bitmap()->Height(), 60);
  // Pixel 70, 50 lies outside the old 40 x 30 picture. Red there shows that the picture was
  // stretched and not merely given a larger canvas.
  EXPECT_EQ(PixelAt(*Doc.CurrentLayer()->Bitmap(), 70, 50), TColor(clRed));
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miLayerAll);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(ManualParams, BlankLayerOfColourOrTransparent) {
  const struct {
    bool Transparent;
    TColor Colour;
  } Cases[] = {{false, 0x3366CC}, {true, 0x3366CC}};
  for (const auto& C : Cases) {
    OpenMode(2);
    EXPECT_TRUE(SelParams->GroupBox4->isVisibleTo(SelParams));
    EXPECT_FALSE(SelParams->GroupBox3->isVisibleTo(SelParams));
    EXPECT_FALSE(SelParams->CBProportions->isChecked());
    SelParams->CBTransp->setChecked(C.Transparent);
    EXPECT_EQ(SelParams->ColorEdit->isEnabled(), !C.Transparent);
    SelParams->ChangerCouleur(C.Colour);
    SelParams->RBPos1->setChecked(true);
    SelParams->EdiX->setText(QStringLiteral("12"));
    SelParams->EdiY->setText(QStringLiteral("8"));
    SelParams->EdiL->setText(QStringLiteral("30"));
    SelParams->EdiH->setText(QStringLiteral("20"));
    // The name is asked for before OK, while the new layer is not yet in the document. The count
    // is also taken anew in each round, because the layer of the first case stays.
    const QString Name = NextLayerName(&Doc);
    const int Before = Doc.Layers()->Count();
    SelParams->BOk->click();
    ASSERT_EQ(Doc.Layers()->Count(), Before + 1);
    const TLayerItem* L = Doc.CurrentLayer();
    EXPECT_EQ(L->Caption, Name);
    EXPECT_EQ(L->Pos.X, 12);
    EXPECT_EQ(L->Pos.Y, 8);
    EXPECT_EQ(L->Bitmap()->Width(), 30);
    EXPECT_EQ(L->Bitmap()->Height(), 20);
    EXPECT_EQ(PixelAt(*L->Bitmap(), 29, 19), C.Transparent ? TColor(clWhite) : C.Colour);
    // An opaque layer may have no mask or an empty one, and both are counted as black here. The
    // transparent layer must have a real mask that is white.
    EXPECT_EQ(L->Mask() && !L->Mask()->Empty() ? PixelAt(*L->Mask(), 3, 3) : TColor(clBlack),
              C.Transparent ? TColor(clWhite) : TColor(clBlack));
    EXPECT_EQ(Commands->Tool, 13);
    EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miCreateLayer);
    EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Nouveau > Vierge"));
  }
}

TEST_F(ManualParams, LayerTheMemoryCannotHoldIsRefused) {
  // The limit is exactly 1000 x 1000 pixels at three bytes each. A width of 1001 needs 3,003,000
  // bytes and is refused, while 1000 needs just the limit and passes.
  MaxNewLayerBytes = 1000 * 1000 * 3;
  OpenMode(2);
  SelParams->CBTransp->setChecked(false);
  SelParams->EdiL->setText(QStringLiteral("1001"));
  SelParams->EdiH->setText(QStringLiteral("1000"));
  const int Before = Doc.Layers()->Count();
  SelParams->BOk->click();
  EXPECT_EQ(Doc.Layers()->Count(), Before);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("1001 x 1000"))) << Messages[0].toStdString();
  EXPECT_TRUE(SelParams->isVisible());
  // Only the width is corrected, in the dialog that stayed open, so the refusal must leave it
  // usable with its other entries intact.
  SelParams->EdiL->setText(QStringLiteral("1000"));
  SelParams->BOk->click();
  EXPECT_EQ(Doc.Layers()->Count(), Before + 1);
}

}  // namespace
