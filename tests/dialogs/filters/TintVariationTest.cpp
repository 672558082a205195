// The tint variation dialog: the thumbnail follows the hue and method, the image changes
// only on OK, as one undo step kept inside the selection, and Repeat applies it again.
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "controls/LastFilter.h"
#include "controls/SmpPanel.h"
#include "dialogs/filters/Variante.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// CreateFormOnce fills this pointer, and DestroyOwnedForms is expected to bring it back to null,
// so a copy of it must not be kept across that call.
TVarianteForm* Variante = nullptr;

class TintVariation : public FilterDialogTest {
 protected:
  // The dialog works without an undo step until OK.
  void OpenDialog() {
    // The form must exist before the next line, which reads its window title for the context.
    // Tests call OpenDialog several times, so a context is set before each showing.
    CreateFormOnce(Variante);
    Variante->SetContext(FakeDialogContext(*Fake, Variante->windowTitle()));
    Variante->show();
  }
  // A thumbnail pixel at a fraction of the picture's width and height.
  TColor ThumbAt(double FX, double FY) const {
    // The picture sits inside the thumbnail at PreviewRect, hence the offset. With Left 10 and
    // Right 110, FX 0.2 gives 10 + 20 = 30. Fractions must stay below 1, or the point lands on the
    // excluded right or bottom edge.
    const TRect R = Variante->PreviewRect();
    return PixelAt(*Variante->ImgApercu->Picture(), R.Left + int(FX * (R.Right - R.Left)),
                   R.Top + int(FY * (R.Bottom - R.Top)));
  }
  // Takes the same fractions as ThumbAt but on the untinted source, with no offset. Origin is null
  // once the dialog hides, so call this while it is open.
  TColor OriginAt(double FX, double FY) const {
    const TBitmap* O = Variante->Origin();
    return PixelAt(*O, int(FX * O->Width()), int(FY * O->Height()));
  }
};

TEST_F(TintVariation, OkAppliesTheChosenMethodAsOneStep) {
  const struct {
    bool Hue;
    int Degrees;
  } Cases[] = {{false, 50}, {false, 200}, {true, 120}, {true, 330}};
  for (const auto& C : Cases) {
    // An earlier round's OK left the layer tinted, so each round starts again from Original, and
    // MarkSteps makes NewSteps count from here.
    Layer()->Assign(Original.get());
    Fake->Calls.clear();
    Fake->MarkSteps();
    OpenDialog();
    (C.Hue ? Variante->RB2 : Variante->RB1)->setChecked(true);
    Variante->TBN->setValue(C.Degrees);
    EXPECT_EQ(Variante->PnlCouleur->Color(), HSVToColor(C.Degrees, 255, 255));
    // The colour panel has already followed the slider here, yet the layer must still equal
    // Original: a hue change alone may not touch the image.
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    Variante->BOk->click();
    const TColor Color = HSVToColor(C.Degrees, 255, 255);
    EXPECT_TRUE(SameBitmaps(
        *Expected([&](TBitmap* B, TRect R) { TVarianteForm::ApplyMethod(B, C.Hue ? 2 : 1, Color, R); }), *Layer()))
        << C.Degrees;
    // Comparing with a list of one entry also fails when OK makes a second step.
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Variation de teinte").arg(int(TModifInfo::miFiltre))});
    EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Variation de teinte 0")));
    EXPECT_EQ(Fake->Busy, 0);
  }
}

TEST_F(TintVariation, ColorizeIsGreyMixContrastAndSaturation) {
  auto Direct = gwtest::Copy(*Original);
  const TRect R(0, 0, 12, 10);
  // The order counts: the grey pass drops the picture's own colours before red is mixed in, and
  // run after the mix it would take the red away too.
  GrayScale(Direct.get(), R);
  MixColor(Direct.get(), clRed, 12, R);
  Contrast(Direct.get(), 17, R);
  Saturation(Direct.get(), 33, R);
  auto ByMethod = gwtest::Copy(*Original);
  TVarianteForm::ApplyMethod(ByMethod.get(), 1, clRed, R);
  EXPECT_TRUE(SameBitmaps(*Direct, *ByMethod));
  // Method 2 runs on top of method 1's result in both bitmaps, so this second comparison means
  // something only if the first one held.
  TVarianteForm::ApplyMethod(ByMethod.get(), 2, clBlue, R);
  SetHueFromColor(Direct.get(), clBlue, R);
  EXPECT_TRUE(SameBitmaps(*Direct, *ByMethod));
}

TEST_F(TintVariation, CancelLeavesImageAndUndoAlone) {
  OpenDialog();
  // The clicks move the hue while the dialog is open, so Cancel has real changes to throw away.
  for (int X : {10, 181, 300}) QTest::mouseClick(Variante->ImgDegrade, Qt::LeftButton, {}, QPoint(X, 10));
  Variante->RB2->setChecked(true);
  Variante->BAnnuler->click();
  EXPECT_FALSE(Variante->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Fake->Steps().isEmpty());
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(TintVariation, StripAndBarFollowEachOther) {
  OpenDialog();
  // The click positions depend on this width: 181 is the middle of 362 and must give 180, the
  // middle of 360 degrees. With another width the values below would mean nothing.
  ASSERT_EQ(Variante->ImgDegrade->width(), 362);
  QTest::mouseClick(Variante->ImgDegrade, Qt::LeftButton, {}, QPoint(181, 10));
  EXPECT_EQ(Variante->TBN->value(), 180);
  EXPECT_EQ(Variante->LblN->text(), QStringLiteral("180°"));
  EXPECT_EQ(Variante->PnlCouleur->Color(), HSVToColor(180, 255, 255));
}

TEST_F(TintVariation, ThumbnailTintsOnlyTheSelection) {
  auto Big = gwtest::TestPicture(120, 80);
  Layer()->Assign(Big.get());
  Fake->SelectionVisible = true;
  // The selection is the left 60 of 120 columns. Fraction 0.2 falls at column 24, inside it, while
  // 0.8 and 0.9 fall at 96 and 108, outside.
  Fake->Selection = TRect(0, 0, 60, 80);
  OpenDialog();
  ASSERT_NE(Variante->Origin(), nullptr);
  // Hue method at 240: the selected left half turns blue, the right half stays.
  Variante->RB2->setChecked(true);
  QTest::mouseClick(Variante->ImgDegrade, Qt::LeftButton, {}, QPoint(242, 10));
  ASSERT_EQ(Variante->TBN->value(), 240);
  // The reference copy is tinted over its whole area, which does no harm because it is read at one
  // point inside the selection.
  auto Tinted = gwtest::Copy(*Variante->Origin());
  TVarianteForm::ApplyMethod(Tinted.get(), 2, HSVToColor(240, 255, 255), TRect(0, 0, Tinted->Width(), Tinted->Height()));
  EXPECT_EQ(ThumbAt(0.2, 0.5), PixelAt(*Tinted, int(0.2 * Tinted->Width()), int(0.5 * Tinted->Height())));
  EXPECT_EQ(ThumbAt(0.8, 0.5), OriginAt(0.8, 0.5));
  EXPECT_EQ(ThumbAt(0.9, 0.1), OriginAt(0.9, 0.1));
  // Guards the test itself: if the hue left this pixel unchanged, the first comparison would pass
  // without any tint.
  EXPECT_NE(ThumbAt(0.2, 0.5), OriginAt(0.2, 0.5));
}

TEST_F(TintVariation, TransparentPartsShowWhiteInTheThumbnail) {
  auto Big = gwtest::TestPicture(100, 60);
  Layer()->Assign(Big.get());
  // The mask is white over columns 0 to 49 and 0 over the rest, so fraction 0.2 reads column 20 in
  // the white half, the transparent one here, and 0.8 reads column 80.
  auto Alpha = gwtest::MakeBitmap(100, 60, [](int X, int) -> TColor { return X < 50 ? 0xFFFFFF : 0; });
  ASSERT_NE(Fake->CurrentLayer()->Mask(), nullptr);
  Fake->CurrentLayer()->Mask()->Assign(Alpha.get());
  OpenDialog();
  ASSERT_NE(Variante->Origin(), nullptr);
  EXPECT_EQ(ThumbAt(0.2, 0.5), clWhite);
  EXPECT_NE(ThumbAt(0.8, 0.5), clWhite);
}

TEST_F(TintVariation, RepeatAppliesAgainToTheCurrentSelection) {
  OpenDialog();
  Variante->RB2->setChecked(true);
  Variante->TBN->setValue(90);
  Variante->BOk->click();
  ASSERT_TRUE(LastFilter.Event);
  auto Once = gwtest::Copy(*Layer());
  Fake->SelectionVisible = true;
  // The selection is set after OK, so Repeat has to read the one in force now and not the one OK
  // ran with.
  Fake->Selection = TRect(2, 2, 7, 6);
  Fake->Calls.clear();
  Fake->MarkSteps();
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Variation de teinte").arg(int(TModifInfo::miFiltre))});
  // The expected picture starts from the first result, not from Original, because Repeat adds a
  // pass to the layer as it stands.
  SetHueFromColor(Once.get(), HSVToColor(90, 255, 255), Fake->Selection);
  EXPECT_TRUE(SameBitmaps(*Once, *Layer()));
}

TEST_F(TintVariation, HueAndMethodAreStored) {
  OpenDialog();
  Variante->RB2->setChecked(true);
  Variante->TBN->setValue(275);
  Variante->BOk->click();
  // These changes come after OK and are never confirmed, so reopening must bring back 275 and the
  // second method, not 10 and the first.
  Variante->TBN->setValue(10);
  Variante->RB1->setChecked(true);
  OpenDialog();
  EXPECT_EQ(Variante->TBN->value(), 275);
  EXPECT_TRUE(Variante->RB2->isChecked());
  EXPECT_EQ(Variante->PnlCouleur->Color(), HSVToColor(275, 255, 255));
}

// OK leaves exactly what the record gives with the dialog's values and no window; Repeat
// runs the record with OK's values, even after the dialog was shown again, changed and
// cancelled, and after it is gone.
TEST_F(TintVariation, RecordWithNoWindowGivesOkAndRepeatKeepsOksValues) {
  const struct {
    bool Hue;
    int Degrees;
  } Cases[] = {{false, 140}, {true, 300}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Degrees);
    Layer()->Assign(Original.get());
    Fake->SelectionVisible = true;
    Fake->SelectionShaped = true;
    Fake->Selection = TRect(1, 2, 11, 9);
    OpenDialog();
    (C.Hue ? Variante->RB2 : Variante->RB1)->setChecked(true);
    Variante->TBN->setValue(C.Degrees);
    // The values are taken before OK closes the dialog. Index 0 holds the degrees and index 1 the
    // method number, 1 or 2.
    const TCommandValues Values = Variante->RecordValues();
    EXPECT_EQ(Values.GetInt(0), C.Degrees);
    EXPECT_EQ(Values.GetInt(1), C.Hue ? 2 : 1);
    Variante->BOk->click();
    const auto ByDialog = gwtest::Copy(*Layer());
    EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));
    EXPECT_EQ(gwtest::PixelAt(*ByDialog, 0, 0), gwtest::PixelAt(*Original, 0, 0)) << "outside the selection's shape";
    ASSERT_TRUE(LastFilter.Event);
    // Kept as a copy, so the calls below run what this OK registered, whatever happens to
    // LastFilter afterwards.
    const TNotifyEvent Repeat = LastFilter.Event;

    Layer()->Assign(Original.get());
    Fake->Calls.clear();
    Fake->MarkSteps();
    // The null last argument means no window. The layer was put back to Original first, so equal
    // pixels prove that the record alone gives what the dialog gave.
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(VarianteRecord, Values, nullptr));
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Variation de teinte").arg(int(TModifInfo::miFiltre))});
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));

    // Another hue and method tried, then Cancel: Repeat keeps what OK applied.
    OpenDialog();
    (C.Hue ? Variante->RB1 : Variante->RB2)->setChecked(true);
    // Gives 40 and 200 for the two cases, both different from the applied hue, so a Repeat that
    // read the dialog's controls would show.
    Variante->TBN->setValue(C.Degrees - 100);
    Variante->BAnnuler->click();
    EXPECT_EQ(Variante->Origin(), nullptr) << "the thumbnail is freed when the dialog hides";
    EXPECT_TRUE(Variante->ImgApercu->Picture()->Empty());
    Layer()->Assign(Original.get());
    Fake->Calls.clear();
    Fake->MarkSteps();
    Repeat(nullptr);
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Variation de teinte").arg(int(TModifInfo::miFiltre))});
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));

    // With the form gone, Repeat must carry its own values. Destroying it also makes the next
    // round start with a new form.
    DestroyOwnedForms();
    ASSERT_EQ(Variante, nullptr);
    Layer()->Assign(Original.get());
    Repeat(nullptr);
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  }
}

}  // namespace
