// Edit > "Contour et remplissage..." through the main window: the dialog draws with the
// selection routines into one undo step, gives the layer back on Cancel and repeats.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "ShellFixture.h"
#include "controls/ColorEditor.h"
#include "controls/Spin2.h"
#include "dialogs/selection/CR.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "document/Undo.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The tests select an area, open the dialog from the Edit menu, work its controls and compare the
// layer with the untouched original or with a drawing made apart from the dialog. The undo step
// exists from the moment the dialog opens: OK keeps it, Cancel removes it and restores the pixels.
// Each test starts with a shown window and a 40 x 30 image whose pixels are also held in Original.
class OutlineFillDialogTest : public ShellTest {
 protected:
  std::unique_ptr<TBitmap> Original;
  TNewImgForm* Doc = nullptr;

  void SetUp() override {
    ShellTest::SetUp();
    MakeShownForm();
    Doc = OpenImage(40, 30);
    Original = TestPicture(40, 30, 5);
    Form->LeBitmap()->Assign(Original.get());
  }
  // A test that stops at a failed ASSERT leaves its dialog open, so it is hidden and destroyed
  // here before the base fixture is taken down.
  void TearDown() override {
    if (TCRForm* D = OutlineFillForm()) D->hide();
    DestroyOwnedForms();
    ShellTest::TearDown();
  }
  QAction* Item() const { return Form->findChild<QAction*>(QStringLiteral("MenuEditionContourRempl")); }
  void Select(TMyShape Shape, const TRect& R) {
    Doc->Sel->SetShape(Shape);
    Doc->Sel->SetBmpSelRect(R);
    Doc->Sel->setVisible(true);
  }
  TCRForm* OpenDialog() {
    // The menu is never really opened, so its signal is sent by hand; the item's enabled state is
    // refreshed in answer to it.
    emit Form->MenuEdition->aboutToShow();
    EXPECT_TRUE(Item()->isEnabled());
    Item()->trigger();
    TCRForm* D = OutlineFillForm();
    // ASSERT cannot be used in a function that returns a value, so a null dialog is passed on and
    // each caller must check it.
    EXPECT_NE(D, nullptr);
    if (D) {
      EXPECT_TRUE(D->isVisible());
    }
    return D;
  }
  // With no undo list yet, the count is zero.
  int Steps() const { return Form->ListeUndo() ? Form->ListeUndo()->Count() : 0; }
  // What the selection's routines draw on a copy of the original: the fill of the
  // selection's rectangle, then the outline.
  std::unique_ptr<TBitmap> Expected(TColor Fill, TColor Line, int Width) const {
    auto B = Copy(*Original);
    if (Fill != clNone) {
      B->Canvas()->Brush.Style = TBrushStyle::bsSolid;
      B->Canvas()->Brush.Color = Fill;
      B->Canvas()->FillRect(Form->LaSelection());
    }
    // The target is taken from the live window for its selection, then pointed at the copy.
    // Clearing the mask and undo fields keeps this reference drawing out of the document's own
    // mask and history.
    TSelMaskTarget T = ActiveSelMaskTarget(Form.get(), false);
    T.Bitmap = B.get();
    T.Mask = nullptr;
    T.Undo = nullptr;
    DrawSelectionOutline(T, Line, Width, false, QString());
    return B;
  }
};

TEST_F(OutlineFillDialogTest, OkDrawsAsTheSelectionRoutinesInOneUndoStep) {
  Select(TMyShape::ssRect, TRect(5, 4, 30, 22));
  TCRForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Contour et remplissage"));
  // Smoothing is hidden for a rectangle; the ellipse in the Cancel test shows it.
  EXPECT_TRUE(D->CBLisser->isHidden());
  D->CBRempl->click();
  D->ColorEdit2->SetColor(clLime);
  D->ColorEdit1->SetColor(clBlue);
  D->SELargeur->SetValue(3);
  // The preview already draws into the layer. OK must neither draw over that result nor add a
  // second step.
  D->BApercu->click();
  D->BOk->click();
  EXPECT_FALSE(D->isVisible());
  EXPECT_EQ(Steps(), 1);
  auto Want = Expected(clLime, clBlue, 3);
  // Makes sure the expected drawing differs from the original, or the next comparison would prove
  // nothing.
  EXPECT_FALSE(SameBitmaps(*Original, *Want));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeBitmap()));
  auto Result = Copy(*Form->LeBitmap());
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  Form->Redo();
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeBitmap()));
  // Back to the original pixels, so that Repeat has the same starting point and can be compared
  // with Result.
  Form->Undo();

  // Edit > Repeat draws the same again as a step of its own.
  EXPECT_EQ(LastFilter.Caption, QStringLiteral("Contour et remplissage"));
  Form->MajMenus();
  ASSERT_TRUE(Form->MenuEditionRepeter->isEnabled());
  Form->MenuEditionRepeter->trigger();
  EXPECT_TRUE(SameBitmaps(*Result, *Form->LeBitmap()));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Contour et remplissage"));
  Form->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
}

TEST_F(OutlineFillDialogTest, CancelLeavesTheLayerByteIdentical) {
  Select(TMyShape::ssEllipse, TRect(3, 2, 36, 27));
  TCRForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_FALSE(D->CBLisser->isHidden());
  D->CBRempl->click();
  D->CmbBrush->setCurrentIndex(5);
  D->SELargeur->SetValue(6);
  D->CBPreview->click();
  D->TBOpacite->setValue(40);
  QTest::keyRelease(D->TBOpacite, Qt::Key_Left);
  // The layer must really have changed by now, otherwise Cancel would have nothing to give back.
  EXPECT_FALSE(SameBitmaps(*Original, *Form->LeBitmap()));
  D->ColorEdit1->SetColor(clRed);
  D->BAnnuler->click();
  EXPECT_FALSE(D->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  EXPECT_EQ(Steps(), 0);
  // A cancelled drawing is not offered to Repeat.
  EXPECT_FALSE(LastFilter.Event);
}

// A selection that holds no pixel of the current layer: shown, the command says so and
// stops before any step or dialog; hidden, it never stops the command.
TEST_F(OutlineFillDialogTest, ASelectionOutsideTheLayerIsRefusedWithTheWarning) {
  auto Pic = TestPicture(12, 10, 3);
  // The new layer covers columns 2 to 13 and rows 2 to 11, while the selection below starts at
  // column 20 and row 16, so they share no pixel.
  Form->Image()->AddLayer(Pic.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
  Form->Image()->SetLayerIndex(1);
  CatchMessageBoxes();
  Select(TMyShape::ssRect, TRect(20, 16, 36, 28));
  emit Form->MenuEdition->aboutToShow();
  ASSERT_TRUE(Item()->isEnabled());
  Item()->trigger();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Aucun pixel à traiter !")});
  EXPECT_EQ(Steps(), 0);
  // The dialog may never have been created or may exist unseen; either counts as not opened.
  EXPECT_TRUE(OutlineFillForm() == nullptr || !OutlineFillForm()->isVisible());
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeBitmap()));

  Messages.clear();
  // The rectangle stays where it was; only its visibility changes.
  Doc->Sel->setVisible(false);
  TCRForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Steps(), 1);
  D->BAnnuler->click();
}

TEST_F(OutlineFillDialogTest, OpacityKeepsThatShareOfTheDrawing) {
  TCRForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  // The outline starts switched on and the fill off, so these two clicks leave a plain fill.
  D->CBContour->click();
  D->CBRempl->click();
  D->ColorEdit2->SetColor(RGB(255, 255, 255));
  D->TBOpacite->setValue(10);
  D->BOk->click();
  const TBitmap& After = *Form->LeBitmap();
  for (int Y = 0; Y < After.Height(); ++Y)
    for (int X = 0; X < After.Width(); ++X)
      for (int C = 0; C < 3; ++C) {
        const int O = Original->ScanLine(Y)[X * 3 + C];
        // White at 10 percent moves each channel a tenth of the way to 255: 55 becomes 55 + 200 *
        // 0.1 = 75. The tolerance allows for rounding to whole bytes.
        ASSERT_NEAR(After.ScanLine(Y)[X * 3 + C], O + (255 - O) * 0.1, 1.01) << X << "," << Y;
      }
  EXPECT_EQ(Steps(), 1);
}

TEST_F(OutlineFillDialogTest, AClickInTheImageGivesItsColourToTheChosenEditor) {
  TCRForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(Form->PipetteForm(), D);
  Doc->ImgMouseDown(Qt::LeftButton, Qt::NoModifier, Doc->View->BmpToClient(TPoint(7, 9)), TPoint(7, 9));
  // The outline colour takes picks first; SB2 then turns them to the fill colour, and the first
  // pick must stay as it was.
  EXPECT_EQ(D->ColorEdit1->Color(), PixelAt(*Original, 7, 9));
  D->CBRempl->click();
  D->SB2->click();
  Doc->ImgMouseDown(Qt::LeftButton, Qt::NoModifier, Doc->View->BmpToClient(TPoint(30, 20)), TPoint(30, 20));
  EXPECT_EQ(D->ColorEdit2->Color(), PixelAt(*Original, 30, 20));
  EXPECT_EQ(D->ColorEdit1->Color(), PixelAt(*Original, 7, 9));
  // The picks drew nothing: the layer is as it was and the step the dialog's.
  EXPECT_TRUE(SameBitmaps(*Original, *Form->LeBitmap()));
  EXPECT_EQ(Steps(), 1);
  D->BAnnuler->click();
  // Closing the dialog also ends its claim on clicks in the image.
  EXPECT_EQ(Form->PipetteForm(), nullptr);
}

// The dialog's title, buttons, labels and opacity read-out are the pack's texts by their
// names; its undo step is titled by the menu item.
TEST_F(OutlineFillDialogTest, ALanguagePackGivesItsTextsAndTheMenuCaption) {
  // The texts are set by hand in place of a loaded pack, and before the dialog opens, since it
  // takes its captions from them.
  LanguageLoaded = true;
  GetTrMnuStrokeFill = QStringLiteral("Stroke and fill");
  GetTrBtnPreview = QStringLiteral("Preview");
  GetTrBtnCancel = QStringLiteral("Cancel");
  GetTrLblColor = QStringLiteral("Color :");
  GetTrFmtOpacity = QStringLiteral("Opacity : %d%%");
  Item()->setText(QStringLiteral("Stroke and &fill..."));
  TCRForm* D = OpenDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Stroke and fill"));
  // The step's title comes from the item's text without the ampersand and the three dots.
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Stroke and fill"));
  EXPECT_EQ(D->BApercu->text(), QStringLiteral("Preview"));
  EXPECT_EQ(D->BAnnuler->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(D->BOk->text(), QStringLiteral("Ok"));
  EXPECT_EQ(D->LblCouleur1->text(), QStringLiteral("Color :"));
  EXPECT_EQ(D->LblCouleur2->text(), QStringLiteral("Color :"));
  D->TBOpacite->setValue(35);
  EXPECT_EQ(D->LblOpacite->text(), QStringLiteral("Opacity : 35%"));
  D->BOk->click();
  EXPECT_EQ(LastFilter.Caption, QStringLiteral("Stroke and fill"));
}

using OutlineFillItemTest = ShellTest;

// Uses the plain shell fixture, because the other one opens an image during set-up and the item
// could not be seen disabled.
TEST_F(OutlineFillItemTest, TheItemWaitsForAnImage) {
  MakeForm();
  auto* A = Form->findChild<QAction*>(QStringLiteral("MenuEditionContourRempl"));
  ASSERT_NE(A, nullptr);
  emit Form->MenuEdition->aboutToShow();
  EXPECT_FALSE(A->isEnabled());
  OpenImage(10, 8);
  emit Form->MenuEdition->aboutToShow();
  EXPECT_TRUE(A->isEnabled());
}

}  // namespace
