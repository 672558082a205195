// The shift dialog: the circular shift of the background and its mask, the other layers
// moved along, preview on request or live, OK keeping the offset in the undo step and
// Cancel giving back the image and the layers exactly.
#include "dialogs/geometry/Decaler.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "GeomFixture.h"
#include "controls/Spin2.h"
#include "document/Undo.h"
#include "pixel/ImgUtils.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Exercises the shift dialog on a 30 by 20 background with one small layer at (5, 6). Open starts
// the dialog through its command row, the tests then click its controls, and the results are read
// from Background() and Layer(1)->Pos. Expected images come from Shifted, which works from the
// copy in Before, so amounts never add up from one check to the next.
class DecalerTest : public GeomFixture {
 protected:
  // Must be taken again when a test opens the dialog on an already shifted background, or Shifted
  // would compare against the wrong start.
  std::unique_ptr<TBitmap> Before;
  void SetUp() override {
    GeomFixture::SetUp();
    MakeBackground(30, 20);
    auto Top = TestPicture(4, 4, 5);
    Doc.AddLayer(Top.get(), nullptr, TPoint(5, 6), 100, QStringLiteral("#1"));
    Before = Copy(*Background());
  }
  void TearDown() override {
    DestroyOwnedForms();
    GeomFixture::TearDown();
  }
  TDecalerForm* Open() {
    OpenRow(ShiftDialogs(), ShiftCommand.Item);
    return DecalerForm();
  }
  // Positive amounts move right and down, and what leaves one edge comes back at the other: with
  // DX = 10 on 30 columns, column 20 lands in column 0.
  std::unique_ptr<TBitmap> Shifted(int DX, int DY) {
    auto B = Copy(*Before);
    OffsetBitmapWrapH(B.get(), DX);
    OffsetBitmapWrapV(B.get(), DY);
    return B;
  }
};

TEST_F(DecalerTest, OkShiftsTheBackgroundAndMovesTheLayers) {
  TDecalerForm* F = Open();
  // The undo step exists as soon as the dialog opens, before any amount is set, which is why
  // closing without a shift has to remove it.
  EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
  EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Décaler"));
  EXPECT_EQ(F->DialogMode, TMainDialogMode::dmDialog);
  F->SEDX->SetValue(10);
  // The direction button supplies the sign: up with 3 gives -3. The layer moves without wrapping,
  // from (5, 6) to (15, 3).
  F->RBHaut->click();
  F->SEDY->SetValue(3);
  EXPECT_FALSE(F->Previewed()) << "no live preview";
  F->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Shifted(10, -3), *Background()));
  EXPECT_EQ(PixelAt(*Background(), 0, 0), PixelAt(*Before, 20, 3)) << "column 0 shows what was column 20";
  EXPECT_EQ(Layer(1)->Pos, TPoint(15, 3));
  TUndoItem* Step = Fake->Document()->UndoList().CurrentUndo();
  ASSERT_NE(Step, nullptr);
  EXPECT_EQ(Step->GetFlag(5), 10);
  EXPECT_EQ(Step->GetFlag(6), -3);
  EXPECT_TRUE(Fake->BmpUndo()->Empty()) << "the layer changed: the snapshots went";
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(DecalerTest, PreviewOnRequestStartsFromTheSnapshot) {
  TDecalerForm* F = Open();
  F->SEDX->SetValue(4);
  F->BApercu->click();
  EXPECT_TRUE(F->Previewed());
  EXPECT_TRUE(SameBitmaps(*Shifted(4, 0), *Background()));
  // Replaces the 4 rather than adding to it, so the layer ends at 5 + 7 = 12 and not at 16.
  F->SEDX->SetValue(7);
  F->BApercu->click();
  EXPECT_TRUE(SameBitmaps(*Shifted(7, 0), *Background())) << "each preview starts from the snapshot";
  EXPECT_EQ(Layer(1)->Pos, TPoint(12, 6));
}

TEST_F(DecalerTest, LivePreviewFollowsEveryChange) {
  TDecalerForm* F = Open();
  F->CBPreview->click();
  EXPECT_FALSE(F->BApercu->isEnabled());
  F->SEDX->SetValue(10);
  EXPECT_TRUE(SameBitmaps(*Shifted(10, 0), *Background()));
  // Only the direction changes here; the amount stays 10, and the live preview must start over
  // from the original position: 5 - 10 = -5.
  F->RBGauche->click();
  EXPECT_TRUE(SameBitmaps(*Shifted(-10, 0), *Background()));
  EXPECT_EQ(Layer(1)->Pos, TPoint(-5, 6)) << "10 pixels left of where it was";
  // Switching the live preview off takes the preview back.
  F->CBPreview->click();
  EXPECT_TRUE(F->BApercu->isEnabled());
  EXPECT_FALSE(F->Previewed());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  EXPECT_EQ(Layer(1)->Pos, TPoint(5, 6));
  F->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Shifted(-10, 0), *Background())) << "OK applies the changed values";
}

TEST_F(DecalerTest, CancelAfterPreviewGivesEverythingBack) {
  TDecalerForm* F = Open();
  F->SEDX->SetValue(8);
  F->SEDY->SetValue(9);
  F->BApercu->click();
  // Proves the preview really moved the layer by (8, 9); otherwise the checks after Cancel would
  // pass on an untouched document.
  ASSERT_EQ(Layer(1)->Pos, TPoint(13, 15));
  F->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  EXPECT_EQ(Layer(1)->Pos, TPoint(5, 6));
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0) << "the undo step is removed";
}

TEST_F(DecalerTest, ZeroAmountsCloseLikeCancel) {
  TDecalerForm* F = Open();
  F->BOk->click();
  EXPECT_TRUE(F->isHidden());
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0);
}

TEST_F(DecalerTest, MaskShiftsWithTheBitmap) {
  Layer(0)->CheckCreateMask(false);
  SetBitmapPixel(*Layer(0)->Mask(), 0, 0, 0xFFFFFF);
  // The expected mask is computed before the dialog opens, while the mask is still unshifted. The
  // white pixel at (0, 0) should end at (2, 1).
  auto WantMask = Copy(*Layer(0)->Mask());
  OffsetBitmapWrapH(WantMask.get(), 2);
  OffsetBitmapWrapV(WantMask.get(), 1);
  TDecalerForm* F = Open();
  F->SEDX->SetValue(2);
  F->SEDY->SetValue(1);
  F->BOk->click();
  EXPECT_TRUE(SameBitmaps(*WantMask, *Layer(0)->Mask()));
  EXPECT_EQ(PixelAt(*Layer(0)->Mask(), 2, 1) & 0xFF, 255u);
}

TEST_F(DecalerTest, EmptyAmountWarnsOnlyWithoutLivePreview) {
  TDecalerForm* F = Open();
  F->SEDX->setText(QString());
  F->BApercu->click();
  EXPECT_EQ(Messages.size(), 1);
  F->CBPreview->click();
  EXPECT_EQ(Messages.size(), 1) << "live preview stays quiet";
  // OK needs a usable amount even while the live preview is on, so it warns and keeps the dialog
  // open.
  F->BOk->click();
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_TRUE(F->isVisible());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
}

TEST_F(DecalerTest, StoredValuesPreviewAtOnceWhenLive) {
  TDecalerForm* F = Open();
  F->CBPreview->click();
  F->RBGauche->click();
  F->SEDX->SetValue(6);
  F->BOk->click();
  const auto AfterFirst = Copy(*Background());
  // The next opening restores the values and, being live, shows them at once.
  Before = Copy(*Background());
  F = Open();
  EXPECT_TRUE(F->RBGauche->isChecked());
  EXPECT_EQ(F->SEDX->Value(), 6);
  EXPECT_TRUE(F->CBPreview->isChecked());
  EXPECT_TRUE(F->Previewed());
  EXPECT_TRUE(SameBitmaps(*Shifted(-6, 0), *Background()));
  // Cancel drops only the second shift; the one confirmed by the first OK stays.
  F->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*AfterFirst, *Background()));
}

}  // namespace
