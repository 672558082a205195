// The designed dialogs that preview on the image with their own live box: the custom
// convolution and the colour range replacement.
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "controls/LastFilter.h"
#include "controls/ColorEditor.h"
#include "controls/SmpPanel.h"
#include "controls/Spin2.h"
#include "dialogs/filters/ChgCoul2.h"
#include "dialogs/filters/Perso.h"
#include "pixel/ColorUtils.h"
#include "pixel/Convolution.h"
#include "pixel/Filtres24.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SameOutside;

// Namespace-scope pointers, so the captureless lambdas further down, such as the ones that click
// OK, can still reach the dialogs. Each is read when a lambda runs, not when it is built.
TPersoForm* Perso = nullptr;
TChgCouleur2Form* ChgCoul = nullptr;

// Runs the same numbers down two paths: Type puts them in the dialog's fields, Kernel builds the
// matrix that a test hands straight to Convolve. The tests then compare pixels, so both helpers
// must read Cells in the same order.
class CustomKernel : public FilterDialogTest {
 protected:
  // Types a kernel: Cells row by row, then the divisor and the offset.
  void Type(const std::vector<int>& Cells, int Divisor, int Offset) {
    // SE is one flat row of 27 fields: 0 to 24 are the cells, 25 is the divisor and 26 the offset.
    // Cells needs at least 25 entries, since nothing here checks its size.
    for (int I = 0; I < 25; ++I) Perso->SE[size_t(I)]->SetValue(Cells[size_t(I)]);
    Perso->SE[25]->SetValue(Divisor);
    Perso->SE[26]->SetValue(Offset);
  }
  static std::unique_ptr<TFilterMatrix> Kernel(const std::vector<int>& Cells, int Divisor, int Offset) {
    auto K = std::make_unique<TFilterMatrix>(5, 5);
    // Turns the flat index into column and row: 7 goes to (2, 1) and 12 to (2, 2), the centre of
    // the 5 x 5 matrix.
    for (int I = 0; I < 25; ++I) K->SetCell(I % 5, I / 5, Cells[size_t(I)]);
    K->SetDivisor(Divisor);
    K->SetOffset(Offset);
    return K;
  }
};

// The sum is 6 - 4 = 2, so with a divisor of 2 a flat area keeps its value before the offset is
// added.
const std::vector<int> kSharpen{0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 6, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0};
// Only the middle row is set. Its sum is 1 + 2 + 3 + 2 + 1 = 9, which is why this kernel is typed
// with a divisor of 9.
const std::vector<int> kBlurLine{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(CustomKernel, OkAppliesTheTypedKernelAndRegistersRepeat) {
  Open(Perso);
  Type(kBlurLine, 9, 0);
  // Previews a different kernel first. Were OK to work on the previewed pixels instead of the
  // original ones, the blur would show in the result and the comparison below would fail.
  Perso->BApercuClick();
  Type(kSharpen, 2, 10);
  Perso->BOk->click();
  const auto K = Kernel(kSharpen, 2, 10);
  EXPECT_TRUE(SameBitmaps(*Expected([&K](TBitmap* B, TRect R) { Convolve(B, K.get(), 100, 0, R); }), *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Personnalisé 0")));
  // Repeat: a new step, the same kernel once more.
  Fake->Calls.clear();
  // Marks the steps known so far, so that NewSteps further down lists just what Repeat adds.
  Fake->MarkSteps();
  auto Twice = gwtest::Copy(*Layer());
  // Starts from the layer as OK left it, not from the original: Repeat stacks a second pass on the
  // first.
  Convolve(Twice.get(), K.get(), 100, 0, TRect(0, 0, 12, 10));
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 Personnalisé").arg(int(TModifInfo::miFiltre))});
  EXPECT_TRUE(SameBitmaps(*Twice, *Layer()));
}

TEST_F(CustomKernel, IdentityKernelClosesLikeCancel) {
  Open(Perso);
  Type(kSharpen, 1, 0);
  Perso->BApercuClick();
  // Reset puts 1 in the centre cell (index 12) and 0 beside it, and takes the preview off the
  // image. The count of passes stays at 1, so the picture comes back without another convolution.
  Perso->BReset->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(Perso->IsPreview());
  EXPECT_EQ(Perso->SE[12]->Value(), 1);
  EXPECT_EQ(Perso->SE[13]->Value(), 0);
  EXPECT_EQ(Passes(), 1);
  // A kernel that changes nothing makes OK take the cancel path: the dialog closes, AnnulerFiltre
  // is called and no repeat is registered.
  Perso->BOk->click();
  EXPECT_FALSE(Perso->isVisible());
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 0")));
  EXPECT_FALSE(LastFilter.Event);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(CustomKernel, DivisorZeroCountsAsOne) {
  Open(Perso);
  Type(kSharpen, 0, 0);
  Perso->BOk->click();
  // The expected kernel is built with 1 where 0 was typed. The dialog also writes the corrected
  // value back, so field 25 reads "1" afterwards.
  const auto K = Kernel(kSharpen, 1, 0);
  EXPECT_TRUE(SameBitmaps(*Expected([&K](TBitmap* B, TRect R) { Convolve(B, K.get(), 100, 0, R); }), *Layer()));
  EXPECT_EQ(Perso->SE[25]->text(), QStringLiteral("1"));
}

TEST_F(CustomKernel, OffsetIsAddedAfterTheDivisionInsideTheSelection) {
  Fake->SelectionVisible = true;
  Fake->Selection = TRect(3, 2, 8, 7);
  Open(Perso);
  // With all cells at zero the source pixels drop out: 0 / 1 + 128 = 128, or 0x80 in each channel,
  // whatever the picture holds.
  Type(std::vector<int>(25, 0), 1, 128);
  Perso->BOk->click();
  // The right and bottom edges of a TRect are exclusive, so TRect(3, 2, 8, 7) covers columns 3 to
  // 7 and rows 2 to 6.
  for (int Y = 2; Y < 7; ++Y)
    for (int X = 3; X < 8; ++X) ASSERT_EQ(PixelAt(*Layer(), X, Y), TColor(0x808080)) << X << ',' << Y;
  EXPECT_TRUE(SameOutside(*Original, *Layer(), Fake->Selection));
}

TEST_F(CustomKernel, EmptyFieldWarnsOrStopsTheLivePreview) {
  Open(Perso);
  Perso->SE[7]->clear();
  // The preview button is an explicit request, so the empty field brings up the warning and no
  // pass runs.
  Perso->BApercu->click();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Renseignez tous les champs avant de continuer !")});
  EXPECT_EQ(Passes(), 0);
  Perso->CBPreview->setChecked(true);
  // An edit elsewhere while field 7 is still empty neither warns nor previews. A message here
  // would interrupt the user at each keystroke while a field is being retyped.
  Perso->SE[3]->SetValue(2);
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Passes(), 0);
  // OK warns again, which makes the second message, and the dialog stays open so the field can be
  // filled.
  Perso->BOk->click();
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_TRUE(Perso->isVisible());
}

TEST_F(CustomKernel, LiveEditsPreviewAndCancelRestores) {
  Open(Perso);
  Perso->CBPreview->setChecked(true);
  EXPECT_EQ(Passes(), 1);
  Perso->SE[11]->SetValue(1);
  Perso->SE[25]->SetValue(2);
  // One pass came from ticking the box and one from each of the two edited fields.
  EXPECT_EQ(Passes(), 3);
  std::vector<int> Cells(25, 0);
  // Cell 12 was never typed: the dialog opens with 1 in the centre. With cell 11 at 1 and a
  // divisor of 2, the result is the mean of two neighbouring pixels.
  Cells[11] = Cells[12] = 1;
  const auto K = Kernel(Cells, 2, 0);
  EXPECT_TRUE(SameBitmaps(*Expected([&K](TBitmap* B, TRect R) { Convolve(B, K.get(), 100, 0, R); }), *Layer()));
  Perso->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  // The call ends in 1 here, where a live preview is still showing, and in 0 in the identity test,
  // where Reset has already removed it.
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
}

TEST_F(CustomKernel, KernelIsStoredForTheNextOpening) {
  Open(Perso);
  Type(kSharpen, 3, -4);
  Perso->BOk->click();
  // Overwrites the fields after OK without confirming them. The next opening must therefore load
  // the stored kernel; leftovers in the widgets would give zeros.
  Type(std::vector<int>(25, 0), 1, 0);
  Open(Perso);
  for (int I = 0; I < 25; ++I) EXPECT_EQ(Perso->SE[size_t(I)]->Value(), kSharpen[size_t(I)]) << I;
  EXPECT_EQ(Perso->SE[25]->Value(), 3);
  EXPECT_EQ(Perso->SE[26]->Value(), -4);
}

class ColourRange : public FilterDialogTest {};

TEST_F(ColourRange, StripClickChoosesTheHue) {
  CreateFormOnce(ChgCoul);
  ASSERT_EQ(ChgCoul->ImgDegrade->width(), 362);
  const struct {
    int X, Hue;
  } Cases[] = {{0, 0}, {181, 180}, {361, 359}, {90, 89}};
  for (const auto& C : Cases) {
    QTest::mouseClick(ChgCoul->ImgDegrade, Qt::LeftButton, {}, QPoint(C.X, 10));
    EXPECT_EQ(ChgCoul->TBN->value(), C.Hue) << C.X;
    EXPECT_EQ(ChgCoul->PnlCouleur->Color(), HSVToColor(C.Hue, 255, 255)) << C.X;
    EXPECT_EQ(ChgCoul->LblN->text(), QStringLiteral("%1°").arg(C.Hue));
  }
  QTest::mouseClick(ChgCoul->ImgDegrade, Qt::LeftButton, {}, QPoint(181, 10));
  // Hue 180 at full saturation and value is green plus blue with no red, an anchor that does not
  // depend on HSVToColor.
  EXPECT_EQ(ChgCoul->PnlCouleur->Color(), clAqua);
}

TEST_F(ColourRange, OkReplacesTheRangeWithTheChosenHue) {
  const struct {
    int Tolerance, Hue;
  } Cases[] = {{0, 120}, {40, 240}, {200, 60}};
  for (const auto& C : Cases) {
    // Each round starts again from the original picture and cleared call records, so the checks at
    // its end speak of this case alone.
    Layer()->Assign(Original.get());
    Fake->Calls.clear();
    Fake->MarkSteps();
    Open(ChgCoul);
    const TColor Source = PixelAt(*Original, 4, 4);
    ChgCoul->ColorEdit1->SetColor(Source);
    ChgCoul->TBN2->setValue(C.Tolerance);
    ChgCoul->TBN->setValue(C.Hue);
    // Setting the colour and both bars runs nothing while the live box is off. The single
    // computation is left to OK.
    EXPECT_EQ(Passes(), 0);
    ChgCoul->BOk->click();
    const TColor Target = HSVToColor(C.Hue, 255, 255);
    EXPECT_TRUE(SameBitmaps(
        *Expected([&](TBitmap* B, TRect R) { ReplaceColorRange(B, Source, Target, C.Tolerance, R); }), *Layer()))
        << C.Tolerance;
    EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Remplacer une gamme 0")));
  }
}

TEST_F(ColourRange, PickedColourPreviewsAtOnceWhenLive) {
  Open(ChgCoul);
  ChgCoul->TBN->setValue(200);
  ChgCoul->TBN2->setValue(30);
  EXPECT_EQ(Passes(), 0);
  // The label follows its bar even though no pass has run.
  EXPECT_EQ(ChgCoul->LblN2->text(), QStringLiteral("Tolérance : 30"));
  ChgCoul->CBPreview->setChecked(true);
  EXPECT_EQ(Passes(), 1);
  const TColor Picked = PixelAt(*Original, 7, 2);
  // Hands over the colour as a pick on the image would. It replaces the source colour and, with
  // the live box ticked, previews without further action.
  ChgCoul->ChangerCouleur(Picked);
  EXPECT_EQ(Passes(), 2);
  const TColor Target = HSVToColor(200, 255, 255);
  EXPECT_TRUE(
      SameBitmaps(*Expected([&](TBitmap* B, TRect R) { ReplaceColorRange(B, Picked, Target, 30, R); }), *Layer()));
  ChgCoul->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(LastFilter.Event);
}

// Each designed dialog's OK leaves what its record gives with the dialog's values and no
// window; Repeat runs that record with OK's values, after the dialog was shown again,
// changed and cancelled, and after it is gone.
struct DesignedRecordCase {
  const char* Name;
  // Opens the dialog, sets it off its defaults, and answers its values just before OK.
  std::function<TCommandValues()> OpenAndSet;
  std::function<void()> ClickOk;
  // Opens it again, changes every value and cancels.
  std::function<void()> ChangeAndCancel;
  // Not owned: it points at the dialog's own record. The record's Params are the defaults that the
  // case's values are compared with.
  const TCommandRecord* Record;
};

class DesignedRecords : public FilterDialogTest {
 protected:
  // The closures hold the fixture's this pointer, so the list must not outlive the running test.
  // Building it opens no dialog; that happens when OpenAndSet is called.
  std::vector<DesignedRecordCase> Cases() {
    return {
      {"custom kernel",
       [this] {
         Open(Perso);
         for (int I = 0; I < 25; ++I) Perso->SE[size_t(I)]->SetValue(kSharpen[size_t(I)]);
         Perso->SE[25]->SetValue(2);
         Perso->SE[26]->SetValue(-6);
         // Must be read before OK is clicked, because these values are what the run without a
         // window is given.
         return Perso->RecordValues();
       },
       [] { Perso->BOk->click(); },
       [this] {
         Open(Perso);
         for (int I = 0; I < 25; ++I) Perso->SE[size_t(I)]->SetValue(kBlurLine[size_t(I)]);
         Perso->SE[25]->SetValue(9);
         Perso->SE[26]->SetValue(20);
         Perso->BAnnuler->click();
       },
       &PersoRecord},
      {"colour range",
       [this] {
         Open(ChgCoul);
         ChgCoul->ColorEdit1->SetColor(PixelAt(*Original, 4, 4));
         ChgCoul->TBN2->setValue(60);
         ChgCoul->TBN->setValue(250);
         return ChgCoul->RecordValues();
       },
       [] { ChgCoul->BOk->click(); },
       [this] {
         Open(ChgCoul);
         ChgCoul->ColorEdit1->SetColor(PixelAt(*Original, 9, 1));
         ChgCoul->TBN2->setValue(150);
         ChgCoul->TBN->setValue(30);
         ChgCoul->BAnnuler->click();
       },
       &ChgCouleur2Record},
    };
  }
};

TEST_F(DesignedRecords, RecordWithNoWindowGivesOkAndRepeatKeepsOksValues) {
  for (const DesignedRecordCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    Layer()->Assign(Original.get());
    Fake->SelectionVisible = true;
    Fake->SelectionShaped = true;
    Fake->Selection = TRect(1, 1, 11, 9);
    const TCommandValues Values = C.OpenAndSet();
    // Guards the test itself: with the defaults, a repeat that ignored the dialog's values would
    // pass unnoticed.
    EXPECT_FALSE(Values == TCommandValues(C.Record->Params)) << "the case must leave the defaults";
    C.ClickOk();
    const auto ByDialog = gwtest::Copy(*Layer());
    EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));
    EXPECT_EQ(PixelAt(*ByDialog, 1, 1), PixelAt(*Original, 1, 1)) << "outside the selection's shape";
    ASSERT_TRUE(LastFilter.Event);
    // Keeps its own copy of the handler, so the later calls run what OK registered, whatever the
    // steps in between do to LastFilter.
    const TNotifyEvent Repeat = LastFilter.Event;

    Layer()->Assign(Original.get());
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*C.Record, Values, nullptr));
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));

    // The cancelled values differ from OK's in each field, so a Repeat that read the dialog
    // instead of its saved values would give other pixels.
    C.ChangeAndCancel();
    Layer()->Assign(Original.get());
    Fake->Calls.clear();
    Fake->MarkSteps();
    // Called with no sender, so the handler has to carry all it needs.
    Repeat(nullptr);
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 %2").arg(int(TModifInfo::miFiltre)).arg(CommandTitle(*C.Record))});
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));

    // With the forms destroyed, the last Repeat can draw on nothing but the values it captured.
    DestroyOwnedForms();
    Layer()->Assign(Original.get());
    Repeat(nullptr);
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  }
}

}  // namespace
