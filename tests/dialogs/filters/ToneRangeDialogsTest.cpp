// The tone range dialogs (levels; shadows and highlights) and the white balance with its
// eyedropper: their designed controls, the preview on a bar's release, OK giving the
// engine's pixels inside a shaped selection and the same bytes as a run of the record
// with no window, Repeat, Cancel, stored values, and an OK whose last pass fails.
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <stdexcept>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "commands/RunOnBitmap.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/MySlider.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/WBalance.h"
#include "pixel/BmpData24.h"
#include "pixel/Filtres24.h"

namespace {

using gwtest::SameBitmaps;

// Open fills these pointers. CheckOk destroys the forms and sets all three to null itself, so a
// test must not use its dialog after CheckOk.
TLevelsForm* LevelsDlg = nullptr;
TLevelsExForm* LevelsExDlg = nullptr;
TWBalanceForm* WBalanceDlg = nullptr;

class ToneRangeDialogs : public FilterDialogTest {
 protected:
  // Without a document the count is -1, which matches neither 0 nor 1, so a missing document fails
  // the check and is not taken for an empty undo list.
  int Steps() const { return Fake->Document() ? Fake->Document()->UndoList().Count() : -1; }

  // Routine's result on the original picture, kept inside the selection's shape with the
  // soft edge, as the document keeps a pass.
  std::unique_ptr<TBitmap> ExpectedInShape(const std::function<void(TBitmap*, TRect)>& Routine) const {
    auto Done = gwtest::Copy(*Original);
    // The routine changes the whole rectangle of the selection; the next line then brings back
    // Original's pixels where the shape leaves them out.
    Routine(Done.get(), Fake->LaSelection());
    return Fake->KeptInSelection(*Original, *Done, 1);
  }
  // Sets a shaped selection one pixel in from the left and top, so a pass that ignores the
  // selection changes pixels the expected picture keeps.
  void ShapedSelection() {
    Fake->SelectionVisible = true;
    Fake->SelectionShaped = true;
    Fake->Selection = TRect(1, 1, 11, 9);
  }
  // OK of the open dialog D: the layer must equal Expected, one step made, Repeat
  // registered; then the record runs with D's values and no window on the original
  // picture and must give the same bytes; then Repeat, with the dialog gone, too.
  void CheckOk(TFilterNForm* D, const TBitmap& Expected) {
    // Values and record are both read while the dialog is open. The record is used again after the
    // forms are destroyed, so the pointer must lead to one that outlives its form.
    const TCommandValues Values = D->RecordValues();
    const TCommandRecord* Record = D->CommandRecord();
    ASSERT_NE(Record, nullptr);
    D->BOk->click();
    EXPECT_FALSE(D->isVisible());
    EXPECT_TRUE(SameBitmaps(Expected, *Layer())) << D->objectName().toStdString();
    // Without this check, neutral settings would let all the comparisons pass on an unchanged
    // picture.
    EXPECT_FALSE(SameBitmaps(*Original, *Layer())) << "the case must change the picture";
    EXPECT_EQ(Steps(), 1);
    ASSERT_TRUE(LastFilter.Event);
    // Copied out of LastFilter, so the call further down runs the action of this OK even though
    // the dialog is gone by then.
    const TNotifyEvent Repeat = LastFilter.Event;
    const auto ByDialog = gwtest::Copy(*Layer());
    // The document's mask is compared as well as the layer, so a record run that gives the right
    // colours but another mask fails.
    const auto MaskByDialog = gwtest::Copy(*Fake->Document()->Mask());

    Layer()->Assign(Original.get());
    ASSERT_TRUE(TCommandRunner(Fake.get()).Run(*Record, Values, nullptr));
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
    EXPECT_TRUE(SameBitmaps(*MaskByDialog, *Fake->Document()->Mask()));

    Layer()->Assign(Original.get());
    // The forms go first and the pointers are cleared after them, so that a later Open does not
    // find a stale address. D is dangling from here on.
    DestroyOwnedForms();
    LevelsDlg = nullptr;
    LevelsExDlg = nullptr;
    WBalanceDlg = nullptr;
    // Repeat must make exactly one new step, titled from the record, so the steps made by OK and
    // by the record run are marked off first.
    Fake->Calls.clear();
    Fake->MarkSteps();
    Repeat(nullptr);
    EXPECT_EQ(Fake->NewSteps(), QStringList{QStringLiteral("%1 %2").arg(int(TModifInfo::miFiltre)).arg(CommandTitle(*Record))});
    EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  }
  // Cancel after a preview: the picture as it was and no step left.
  void CheckCancel(TFilterNForm* D) {
    // Call this with settings that are not neutral. The preview has to change the layer, otherwise
    // the next check fails and Cancel would have nothing to undo.
    D->BApercuClick();
    EXPECT_FALSE(SameBitmaps(*Original, *Layer())) << "the preview shows the change";
    D->BAnnuler->click();
    EXPECT_FALSE(D->isVisible());
    EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
    EXPECT_EQ(Steps(), 0);
    // Cancel must not register a repeat, and neither may the preview before it.
    EXPECT_FALSE(LastFilter.Event);
  }
};

// ---- Levels

TEST_F(ToneRangeDialogs, LevelsHasItsDesignedControls) {
  Open(LevelsDlg);
  EXPECT_EQ(LevelsDlg->objectName(), QStringLiteral("LevelsForm"));
  EXPECT_EQ(LevelsDlg->windowTitle(), QStringLiteral("Niveaux"));
  const struct {
    const char* Name;
    int Min, Max, Value;
  } Bars[] = {{"TBN", 0, 100, 85}, {"TrackBar1", -100, 100, 0}, {"TrackBar2", -100, 100, 0},
              {"TrackBar3", 155, 255, 170}, {"TrackBar4", -100, 100, 0}};
  for (const auto& B : Bars) {
    // The bars are looked up by object name, so renaming an object breaks this test even when the
    // form's own field still works.
    auto* T = LevelsDlg->findChild<QSlider*>(QLatin1String(B.Name));
    ASSERT_NE(T, nullptr) << B.Name;
    EXPECT_EQ(T->minimum(), B.Min) << B.Name;
    EXPECT_EQ(T->maximum(), B.Max) << B.Name;
    EXPECT_EQ(T->value(), B.Value) << B.Name;
  }
  // The field and the object have different names but must be the same widget; setting one through
  // the other's name would otherwise move a different bar.
  EXPECT_EQ(LevelsDlg->TBInt1, LevelsDlg->findChild<QSlider*>(QStringLiteral("TrackBar1")));
  EXPECT_EQ(LevelsDlg->TBSeuil3, LevelsDlg->findChild<QSlider*>(QStringLiteral("TrackBar3")));
  for (const char* L : {"LblShadows", "LblMidtones", "LblHighlights", "LblInt1", "LblInt2", "LblSeuil3", "LblInt3"})
    EXPECT_NE(LevelsDlg->findChild<QLabel*>(QLatin1String(L)), nullptr) << L;
  EXPECT_NE(LevelsDlg->findChild<QPushButton*>(QStringLiteral("BReset")), nullptr);
  EXPECT_EQ(LevelsDlg->LblN->text(), QStringLiteral("Seuil : 85"));
  EXPECT_EQ(LevelsDlg->LblSeuil3->text(), QStringLiteral("Seuil : 170"));
  // Changes the bar from code and reads the label at once: the text must follow the value, sign
  // included, without a preview.
  LevelsDlg->TBInt2->setValue(-40);
  EXPECT_EQ(LevelsDlg->LblInt2->text(), QStringLiteral("Intensité : -40%"));
  EXPECT_TRUE(LevelsDlg->LblShadows->font().bold());
  // Stacked top to bottom: the shadows, the midtones, the highlights, the buttons.
  EXPECT_LT(LevelsDlg->LblShadows->y(), LevelsDlg->LblN->y());
  EXPECT_LT(LevelsDlg->LblN->y(), LevelsDlg->TBN->y());
  EXPECT_LT(LevelsDlg->TBN->y(), LevelsDlg->TBInt1->y());
  EXPECT_LT(LevelsDlg->TBInt1->y(), LevelsDlg->LblMidtones->y());
  EXPECT_LT(LevelsDlg->TBInt2->y(), LevelsDlg->LblHighlights->y());
  EXPECT_LT(LevelsDlg->TBSeuil3->y(), LevelsDlg->TBInt3->y());
  EXPECT_LT(LevelsDlg->TBInt3->y(), LevelsDlg->BReset->y());
  EXPECT_LT(LevelsDlg->BReset->y(), LevelsDlg->BOk->y());
}

TEST_F(ToneRangeDialogs, LevelsOkGivesTheToneRoutinesInsideAShapedSelection) {
  ShapedSelection();
  Open(LevelsDlg);
  LevelsDlg->TBN->setValue(60);
  LevelsDlg->TBInt1->setValue(30);
  LevelsDlg->TBInt2->setValue(-40);
  LevelsDlg->TBSeuil3->setValue(200);
  LevelsDlg->TBInt3->setValue(25);
  const auto Expected = ExpectedInShape([](TBitmap* B, TRect R) {
    // The three intensities become three stretches. The shadows' 30 works on 0 to 60 and the
    // highlights' 25 on 200 to 255, each with its threshold as pivot. The midtones' -40 is passed
    // as a positive 40 on 60 to 200, with the sign turned into the choice of 200 as pivot.
    StretchToneRange(B, 30, 0, 60, 60, R);
    StretchToneRange(B, 40, 60, 200, 200, R);
    StretchToneRange(B, 25, 200, 255, 200, R);
  });
  CheckOk(LevelsDlg, *Expected);
}

TEST_F(ToneRangeDialogs, LevelsMidtonesStretchAwayFromTheShadowThreshold) {
  // Compressed (-40) toward S, they darken; stretched (+40) away from T.
  const struct {
    int Midtones, Pivot;
  } Cases[] = {{-40, 170}, {40, 85}};
  for (const auto& C : Cases) {
    auto A = gwtest::Copy(*Original);
    // Shadows and highlights are at 0, so the midtones are the one range allowed to change the
    // picture. A zero intensity that still altered pixels would break the match with the single
    // stretch below.
    ApplyLevels(A.get(), 85, 0, C.Midtones, 170, 0, TRect(0, 0, A->Width(), A->Height()));
    auto B = gwtest::Copy(*Original);
    StretchToneRange(B.get(), 40, 85, 170, C.Pivot, TRect(0, 0, B->Width(), B->Height()));
    EXPECT_TRUE(SameBitmaps(*A, *B)) << C.Midtones;
  }
  // The comparison above proves the choice of pivot but not which way the tones move. This grey of
  // 120 lies between 85 and 170, and its red must come out lower.
  auto Grey = gwtest::SolidBitmap(2, 2, RGB(120, 120, 120));
  ApplyLevels(Grey.get(), 85, 0, -40, 170, 0, TRect(0, 0, 2, 2));
  EXPECT_LT(GetRValue(gwtest::PixelAt(*Grey, 0, 0)), 120) << "compressed midtones darken";
}

TEST_F(ToneRangeDialogs, LevelsThresholdsAloneChangeNothingAndOkActsAsCancel) {
  Open(LevelsDlg);
  // Both thresholds move but the three intensities stay at 0, so there is nothing to apply. OK
  // must then close with no step and no repeat.
  LevelsDlg->TBN->setValue(40);
  LevelsDlg->TBSeuil3->setValue(230);
  LevelsDlg->BOk->click();
  EXPECT_FALSE(LevelsDlg->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(LastFilter.Event);
}

TEST_F(ToneRangeDialogs, LevelsPreviewsOnTheBarsReleaseWhenLive) {
  Open(LevelsDlg);
  LevelsDlg->CBRealTime->setChecked(true);
  // The passes so far are counted after the live box is ticked, so a pass caused by opening or
  // ticking does not count against the key.
  const int Before = Passes();
  LevelsDlg->TBInt1->setFocus();
  // keyClick sends a press and a release. The value goes from 0 to 5, and a pass on both events
  // would give Before + 2.
  QTest::keyClick(LevelsDlg->TBInt1, Qt::Key_PageUp);
  EXPECT_EQ(LevelsDlg->TBInt1->value(), 5);
  EXPECT_EQ(Passes(), Before + 1) << "one pass on the key's release";
  auto Expected = gwtest::Copy(*Original);
  // The shadows' 5 comes from the key, while 85 and 170 are the thresholds the dialog opened with.
  ApplyLevels(Expected.get(), 85, 5, 0, 170, 0, TRect(0, 0, Expected->Width(), Expected->Height()));
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
  CheckCancel(LevelsDlg);
}

TEST_F(ToneRangeDialogs, LevelsKeepsItsValuesAndResets) {
  Open(LevelsDlg);
  LevelsDlg->TBN->setValue(70);
  LevelsDlg->TBInt3->setValue(-20);
  LevelsDlg->BOk->click();
  // The -20 on the highlights makes this a real OK. With thresholds alone it would act as Cancel,
  // and the test would no longer show that OK stores values.
  ASSERT_EQ(Steps(), 1);
  Open(LevelsDlg);
  EXPECT_EQ(LevelsDlg->TBN->value(), 70);
  EXPECT_EQ(LevelsDlg->TBInt3->value(), -20);
  // Reset goes to the designed values, not to the stored ones just checked: 70 becomes 85 and -20
  // becomes 0.
  LevelsDlg->BReset->click();
  EXPECT_EQ(LevelsDlg->TBN->value(), 85);
  EXPECT_EQ(LevelsDlg->TBInt3->value(), 0);
  EXPECT_EQ(LevelsDlg->TBSeuil3->value(), 170);
  LevelsDlg->BAnnuler->click();
}

// ---- Shadows and highlights

TEST_F(ToneRangeDialogs, ShadowsHighlightsHasItsDesignedControls) {
  Open(LevelsExDlg);
  EXPECT_EQ(LevelsExDlg->objectName(), QStringLiteral("LevelsExForm"));
  // The bar that comes with the base form stays hidden here; the cursors and the two other bars
  // carry the settings.
  EXPECT_FALSE(LevelsExDlg->TBN->isVisible());
  for (const char* L : {"Lbl1", "Lbl2", "Lbl3", "Lbl4", "Lbl5", "Lbl6", "Lbl7", "LblRadius", "LblGam"})
    EXPECT_NE(LevelsExDlg->findChild<QLabel*>(QLatin1String(L)), nullptr) << L;
  EXPECT_EQ(LevelsExDlg->TBRadius, LevelsExDlg->findChild<QSlider*>(QStringLiteral("TrackBar1")));
  EXPECT_EQ(LevelsExDlg->TBGam, LevelsExDlg->findChild<QSlider*>(QStringLiteral("TrackBar2")));
  EXPECT_EQ(LevelsExDlg->Slider->objectName(), QString()) << "the cursors are not stored";
  EXPECT_EQ(LevelsExDlg->Slider->CursorsCount(), 2);
  // 100 and 300 are the neutral places of the two cursors, which is why both percentages read 0
  // below.
  EXPECT_EQ(LevelsExDlg->ShadowsCursor(), 100);
  EXPECT_EQ(LevelsExDlg->HighlightsCursor(), 300);
  // The bar's 100 shows as 1,00. The comma is swapped for the locale's decimal point, so the test
  // does not depend on the machine's language.
  EXPECT_EQ(LevelsExDlg->LblGam->text(), QStringLiteral("Correction gamma : 1,00").replace(u',', QLocale().decimalPoint()));
  EXPECT_EQ(LevelsExDlg->Lbl6->text(), QStringLiteral("Tons sombres : 0%"));
  EXPECT_EQ(LevelsExDlg->Lbl7->text(), QStringLiteral("Tons clairs : 0%"));
  // The ramp: black inside the left of the frame, white at its right.
  const TBitmap* G = LevelsExDlg->ImgGrad->Picture();
  ASSERT_FALSE(G->Empty());
  EXPECT_EQ(gwtest::PixelAt(*G, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(gwtest::PixelAt(*G, G->Width() - 2, G->Height() - 2), RGB(255, 255, 255));
  // The corner belongs to the frame, so the ramp's ends are read one pixel inside the picture.
  EXPECT_EQ(gwtest::PixelAt(*G, 0, 0), ColorToRGB(clBtnShadow));
  LevelsExDlg->BAnnuler->click();
}

TEST_F(ToneRangeDialogs, ShadowsHighlightsCursorsStayOnTheirSideAndLabelsFollow) {
  Open(LevelsExDlg);
  // The cursors share the limit 200: the shadows one stops there when sent to 320, and the
  // highlights one when sent to 20, so they may meet but not cross.
  LevelsExDlg->Slider->SetCursorPos(0, 320);
  EXPECT_EQ(LevelsExDlg->ShadowsCursor(), 200);
  LevelsExDlg->Slider->SetCursorPos(1, 20);
  EXPECT_EQ(LevelsExDlg->HighlightsCursor(), 200);
  LevelsExDlg->Slider->SetCursorPos(0, 40);
  LevelsExDlg->Slider->SetCursorPos(1, 350);
  // The labels show the distance from the neutral place: 100 - 40 = 60% for the shadows and 350 -
  // 300 = 50% for the highlights.
  EXPECT_EQ(LevelsExDlg->Lbl6->text(), QStringLiteral("Tons sombres : 60%"));
  EXPECT_EQ(LevelsExDlg->Lbl7->text(), QStringLiteral("Tons clairs : 50%"));
  LevelsExDlg->BAnnuler->click();
}

TEST_F(ToneRangeDialogs, ShadowsHighlightsPreviewsWhenTheCursorIsReleased) {
  Open(LevelsExDlg);
  LevelsExDlg->CBRealTime->setChecked(true);
  const int Before = Passes();
  TMySlider* S = LevelsExDlg->Slider;
  // The mouse positions come from the control's own conversion, so the test keeps working if the
  // slider changes size.
  const TPoint From = S->ValueToPoint(100), To = S->ValueToPoint(60);
  // This flag lives outside the form, so it is set here and not left at whatever earlier code gave
  // it.
  SliderHitToggle = false;
  QTest::mousePress(S, Qt::LeftButton, {}, QPoint(From.X, From.Y + 2));
  // Stops the test if the press missed the shadows cursor, since the move and release would then
  // prove nothing.
  ASSERT_EQ(S->DraggedCursor(), 0);
  // A move names no button of its own but must report the left one as held, as in a real drag.
  // sendEvent returns after delivery, so the label can be read on the next line.
  QMouseEvent Move(QEvent::MouseMove, QPoint(To.X, To.Y + 2), S->mapToGlobal(QPoint(To.X, To.Y + 2)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(S, &Move);
  EXPECT_EQ(LevelsExDlg->Lbl6->text(), QStringLiteral("Tons sombres : %1%").arg(100 - LevelsExDlg->ShadowsCursor()));
  EXPECT_EQ(Passes(), Before) << "no pass while the cursor moves";
  QTest::mouseRelease(S, Qt::LeftButton, {}, QPoint(To.X, To.Y + 2));
  // Asks for a move to the left and not for exactly 60, since going from value to pixel and back
  // may round.
  EXPECT_LT(LevelsExDlg->ShadowsCursor(), 100);
  EXPECT_EQ(Passes(), Before + 1);
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  CheckCancel(LevelsExDlg);
}

TEST_F(ToneRangeDialogs, ShadowsHighlightsOkIsTheMeanOfTheCorrectionAndTheImageThenTheGamma) {
  ShapedSelection();
  Open(LevelsExDlg);
  LevelsExDlg->Slider->SetCursorPos(0, 30);
  LevelsExDlg->Slider->SetCursorPos(1, 340);
  LevelsExDlg->TBRadius->setValue(2);
  LevelsExDlg->TBGam->setValue(130);
  const TBitmap* Orig = Original.get();
  const auto Expected = ExpectedInShape([Orig](TBitmap* B, TRect R) {
    // Cursor 30 gives 30 - 100 = -70 for the shadows, and cursor 340 gives 300 - 340 = -40 for the
    // highlights.
    ShadowsHighlights(B, 0, 177, -70.0, 255, 77, -40.0, 10, R);
    // Half of the original is mixed back before the gamma. With the two swapped, that half would
    // miss the gamma. The bar's 130 stands for 1.3.
    CopyRect24Opacity(Orig, NoClipRect, B, 0, 0, R, 50);
    Gamma(B, 1.3, R);
  });
  CheckOk(LevelsExDlg, *Expected);
}

// The dialog keeps its blur while the cursors move; a new session on another picture
// must not show the last session's blur.
TEST_F(ToneRangeDialogs, ShadowsHighlightsPreviewsFollowThePictureOfEachSession) {
  // Works out the expected picture from the given source without the dialog: 60 and 350 become -40
  // and -50. The gamma step is left out because the sessions never move that bar.
  const auto Engine = [this](const TBitmap& From, int Shadows, int Highlights) {
    auto B = gwtest::Copy(From);
    const TRect R = Fake->LaSelection();
    ShadowsHighlights(B.get(), 0, 177, double(Shadows - 100), 255, 77, double(300 - Highlights), 10, R);
    CopyRect24Opacity(&From, NoClipRect, B.get(), 0, 0, R, 50);
    return B;
  };
  const auto Session = [this](int Shadows, int Highlights) {
    Open(LevelsExDlg);
    LevelsExDlg->TBRadius->setValue(2);
    LevelsExDlg->Slider->SetCursorPos(0, 30);
    // This first preview lets the dialog build its blur; the cursors then move with the radius
    // unchanged, so the second preview may reuse it.
    LevelsExDlg->BApercuClick();
    LevelsExDlg->Slider->SetCursorPos(0, Shadows);
    LevelsExDlg->Slider->SetCursorPos(1, Highlights);
    LevelsExDlg->BApercuClick();
  };
  Session(60, 350);
  EXPECT_TRUE(SameBitmaps(*Engine(*Original, 60, 350), *Layer()));
  LevelsExDlg->BAnnuler->click();
  ASSERT_TRUE(SameBitmaps(*Original, *Layer()));

  // The pixels change but the layer object and its size do not, so a blur kept on the strength of
  // those two alone would show up as a wrong result.
  Negative(Layer(), NoClipRect);
  const auto Other = gwtest::Copy(*Layer());
  Session(60, 350);
  EXPECT_TRUE(SameBitmaps(*Engine(*Other, 60, 350), *Layer()));
  LevelsExDlg->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Other, *Layer()));
}

TEST_F(ToneRangeDialogs, ShadowsHighlightsNeutralCursorsAndGammaHaveNoEffect) {
  Open(LevelsExDlg);
  // A radius alone must count as no change: with both cursors neutral and the gamma at 1, there is
  // no correction for it to act on.
  LevelsExDlg->TBRadius->setValue(12);
  LevelsExDlg->TBGam->setValue(100);
  LevelsExDlg->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 0);
  // With no window either.
  auto B = gwtest::Copy(*Original);
  // The values start from the record's own defaults and just the radius is set, the same case as
  // in the dialog. The run must report success although the pixels stay the same.
  TCommandValues V(LevelsExRecord.Params);
  V.Set("Radius", 12);
  ASSERT_TRUE(RunOnBitmap(LevelsExRecord, V, B.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Original, *B));
}

TEST_F(ToneRangeDialogs, ShadowsHighlightsResetTakesTheRadiusFromTheImageSize) {
  const struct {
    int W, H, Radius;
  } Cases[] = {{3000, 2000, 10}, {200, 200, 1}, {9000, 100, 20}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.W);
    // The layer is resized before the dialog opens. The radius expected from Reset grows with the
    // picture, from 1 at 200 by 200 to 10 at 3000 by 2000, so a fixed default would fail.
    Layer()->SetSize(C.W, C.H);
    Open(LevelsExDlg);
    // Moves a cursor and the gamma off neutral, so Reset has something to put back.
    LevelsExDlg->Slider->SetCursorPos(0, 50);
    LevelsExDlg->TBGam->setValue(200);
    LevelsExDlg->BReset->click();
    EXPECT_EQ(LevelsExDlg->TBRadius->value(), C.Radius);
    EXPECT_EQ(LevelsExDlg->ShadowsCursor(), 100);
    EXPECT_EQ(LevelsExDlg->TBGam->value(), 100);
    LevelsExDlg->BAnnuler->click();
  }
}

// ---- White balance

TEST_F(ToneRangeDialogs, WhiteBalanceHasItsDesignedControlsAndStoresOnlyTheColours) {
  Open(WBalanceDlg);
  EXPECT_EQ(WBalanceDlg->objectName(), QStringLiteral("WBalanceForm"));
  EXPECT_EQ(WBalanceDlg->windowTitle(), QStringLiteral("Balance des blancs"));
  EXPECT_EQ(WBalanceDlg->CBShadows, WBalanceDlg->findChild<QCheckBox*>(QStringLiteral("CheckBox1")));
  // The numbers do not line up: the field ColorEdit1 is the object named ColorEdit2, and the field
  // ColorEdit2 is the object ColorEdit4. A search by name must use the object's number or it finds
  // the other reference.
  EXPECT_EQ(WBalanceDlg->ColorEdit1, WBalanceDlg->findChild<TColorEdit*>(QStringLiteral("ColorEdit2")));
  EXPECT_EQ(WBalanceDlg->CBHighlights, WBalanceDlg->findChild<QCheckBox*>(QStringLiteral("CheckBox3")));
  EXPECT_EQ(WBalanceDlg->ColorEdit2, WBalanceDlg->findChild<TColorEdit*>(QStringLiteral("ColorEdit4")));
  EXPECT_EQ(WBalanceDlg->CBShadows->y(), WBalanceDlg->CBHighlights->y());
  EXPECT_EQ(WBalanceDlg->ColorEdit1->y(), WBalanceDlg->ColorEdit2->y());
  EXPECT_NE(WBalanceDlg->findChild<QPushButton*>(QStringLiteral("BReset")), nullptr);
  EXPECT_NE(WBalanceDlg->findChild<QPushButton*>(QStringLiteral("BPrev")), nullptr);
  EXPECT_EQ(WBalanceDlg->TBN->minimum(), -100);
  EXPECT_EQ(WBalanceDlg->LblN->text(), QStringLiteral("Intensité : 0%"));
  // Picks reach it: it registers as the eyedropper dialog.
  EXPECT_EQ(WBalanceDlg->DialogMode, TMainDialogMode::dmPipette);
  // Changes an intensity, a box and a colour before OK. Of these, the colour alone may come back
  // when the dialog opens again.
  WBalanceDlg->TBN->setValue(30);
  WBalanceDlg->CBShadows->setChecked(false);
  WBalanceDlg->ColorEdit2->SetColor(RGB(200, 210, 220));
  WBalanceDlg->BOk->click();
  Open(WBalanceDlg);
  EXPECT_EQ(WBalanceDlg->TBN->value(), 0) << "the intensity starts at 0";
  EXPECT_TRUE(WBalanceDlg->CBShadows->isChecked()) << "the boxes are not stored";
  // The stored colour differs from the detected one: it can be brought back.
  EXPECT_TRUE(WBalanceDlg->BPrev->isVisible());
  // The box is cleared first, so the button has to tick it again and enable the colour as well as
  // restore it.
  WBalanceDlg->CBHighlights->setChecked(false);
  WBalanceDlg->BPrev->click();
  EXPECT_EQ(WBalanceDlg->ColorEdit2->Color(), RGB(200, 210, 220));
  EXPECT_TRUE(WBalanceDlg->CBHighlights->isChecked());
  EXPECT_TRUE(WBalanceDlg->ColorEdit2->isEnabled());
  WBalanceDlg->BAnnuler->click();
}

TEST_F(ToneRangeDialogs, WhiteBalanceClampsItsReferences) {
  // A dark reference has its channels capped at 111, so 200 becomes 111 and 50 stays. A light one
  // is raised to at least 133, so 100 becomes 133 and 240 stays.
  EXPECT_EQ(ClampBalanceColor(RGB(200, 50, 50), false), RGB(111, 50, 50));
  EXPECT_EQ(ClampBalanceColor(RGB(100, 240, 240), true), RGB(133, 240, 240));
  EXPECT_EQ(ClampBalanceColor(clWhite, false), RGB(111, 111, 111));
  Open(WBalanceDlg);
  // The same limits apply through the editor, so the colour read back can differ from the colour
  // set.
  WBalanceDlg->ColorEdit1->SetColor(RGB(200, 50, 50));
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), RGB(111, 50, 50));
  WBalanceDlg->ColorEdit2->SetColor(RGB(100, 240, 240));
  EXPECT_EQ(WBalanceDlg->ColorEdit2->Color(), RGB(133, 240, 240));
  WBalanceDlg->BAnnuler->click();
}

TEST_F(ToneRangeDialogs, WhiteBalanceDetectsTheReferencesInTheCentre) {
  // A flat picture: black and white, and with the intensity at 0 no effect.
  Layer()->Assign(gwtest::SolidBitmap(12, 10, RGB(90, 120, 150)).get());
  // Original is replaced too, because the check after OK must compare with this flat picture.
  Original = gwtest::Copy(*Layer());
  Open(WBalanceDlg);
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), clBlack);
  EXPECT_EQ(WBalanceDlg->ColorEdit2->Color(), clWhite);
  WBalanceDlg->BOk->click();
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  // Dark and light pixels in the centre, extremes on the border that are not measured.
  Layer()->Assign(gwtest::MakeBitmap(20, 20, [](int X, int Y) -> TColor {
    // The outer four pixels hold pure black and white. If they were measured, the references would
    // be these extremes and not the two colours of the 12 by 12 centre.
    if (X < 4 || Y < 4 || X >= 16 || Y >= 16) return (X + Y) % 2 ? clBlack : clWhite;
    return (X + Y) % 2 ? RGB(20, 30, 40) : RGB(220, 230, 200);
  }).get());
  Open(WBalanceDlg);
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), RGB(20, 30, 40));
  EXPECT_EQ(WBalanceDlg->ColorEdit2->Color(), RGB(220, 230, 200));
  WBalanceDlg->BAnnuler->click();
  // A light colour below the mid grey in a channel is raised by the clamp.
  Layer()->Assign(gwtest::MakeBitmap(20, 20, [](int X, int Y) -> TColor {
    return (X + Y) % 2 ? RGB(150, 0, 0) : RGB(10, 120, 130);
  }).get());
  Open(WBalanceDlg);
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), RGB(10, 0, 0));
  // Each channel is measured on its own. The lowest values are 10, 0, 0 and the highest 150, 120,
  // 130, and the clamp raises the last two to 133. Neither result is a colour present in the
  // picture.
  EXPECT_EQ(WBalanceDlg->ColorEdit2->Color(), RGB(150, 133, 133));
  WBalanceDlg->BAnnuler->click();
}

TEST_F(ToneRangeDialogs, WhiteBalanceAveragesUpToSevenPicks) {
  Open(WBalanceDlg);
  WBalanceDlg->ChangerCouleur(RGB(10, 20, 30));
  WBalanceDlg->ChangerCouleur(RGB(40, 50, 60));
  WBalanceDlg->ChangerCouleur(RGB(70, 80, 91));
  // The mean of the three picks, channel by channel: 120 / 3 = 40, 150 / 3 = 50 and 181 / 3 = 60
  // with the rest dropped.
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), RGB(40, 50, 60));
  EXPECT_EQ(WBalanceDlg->Samples(1)[0], 3);
  // A colour of mean 128 or more goes to the light reference.
  WBalanceDlg->ChangerCouleur(RGB(128, 128, 128));
  // The pick goes to the light side and is then raised from 128 to 133 by the clamp. The dark
  // count stays at 3, so the two sides keep separate series.
  EXPECT_EQ(WBalanceDlg->ColorEdit2->Color(), RGB(133, 133, 133));
  EXPECT_EQ(WBalanceDlg->Samples(1)[0], 3);
  // Four more dark picks bring the series from 3 to its limit of 7.
  for (int I = 0; I < 4; ++I) WBalanceDlg->ChangerCouleur(RGB(10, 20, 30));
  EXPECT_EQ(WBalanceDlg->Samples(1)[0], 7);
  const TColor Seven = WBalanceDlg->ColorEdit1->Color();
  // This colour has a mean of 33, so it is meant for the dark reference and is dropped because
  // that series is full.
  WBalanceDlg->ChangerCouleur(RGB(100, 0, 0));
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), Seven) << "an eighth pick changes nothing";
  // A colour typed afterwards starts a new series.
  WBalanceDlg->ColorEdit1->SetColor(RGB(5, 5, 5));
  EXPECT_EQ(WBalanceDlg->Samples(1)[0], 0);
  WBalanceDlg->ChangerCouleur(RGB(30, 30, 30));
  // The result is exactly the new pick: neither the typed 5 nor the seven older picks enter the
  // mean.
  EXPECT_EQ(WBalanceDlg->ColorEdit1->Color(), RGB(30, 30, 30));
  WBalanceDlg->BAnnuler->click();
}

TEST_F(ToneRangeDialogs, WhiteBalanceOkMapsTheReferencesThenStretchesInsideAShapedSelection) {
  ShapedSelection();
  Open(WBalanceDlg);
  // Both colours lie within the clamp's limits, so the numbers reach the expected calls below
  // unchanged.
  WBalanceDlg->ColorEdit1->SetColor(RGB(30, 20, 10));
  WBalanceDlg->ColorEdit2->SetColor(RGB(200, 230, 250));
  WBalanceDlg->TBN->setValue(40);
  const auto Expected = ExpectedInShape([](TBitmap* B, TRect R) {
    // In each channel the dark reference maps to 0 and the light one to 255, for red 30 and 200.
    // The intensity of 40 then stretches both ends, 0 to 77 and 169 to 255, on the levels already
    // corrected.
    LevelsRGB(B, 1.0, 30, 200, 0, 255, 1.0, 20, 230, 0, 255, 1.0, 10, 250, 0, 255, R);
    StretchToneRange(B, 40, 0, 77, 77, R);
    StretchToneRange(B, 40, 169, 255, 169, R);
  });
  CheckOk(WBalanceDlg, *Expected);
}

TEST_F(ToneRangeDialogs, WhiteBalanceUncheckedReferenceIsBlackAndDisabled) {
  Open(WBalanceDlg);
  WBalanceDlg->ColorEdit1->SetColor(RGB(30, 20, 10));
  WBalanceDlg->ColorEdit2->SetColor(RGB(200, 230, 250));
  WBalanceDlg->CBShadows->setChecked(false);
  EXPECT_FALSE(WBalanceDlg->ColorEdit1->isEnabled());
  WBalanceDlg->TBN->setValue(-20);
  // The qualifier is needed: the local variable has the same name as the fixture's method and
  // already hides it in its own initializer.
  const auto Expected = this->Expected([](TBitmap* B, TRect R) {
    // With the box cleared the dark levels are 0 and not 30, 20, 10, and the stretch of the dark
    // end is left out as well. The -20 goes to the light end with its sign.
    LevelsRGB(B, 1.0, 0, 200, 0, 255, 1.0, 0, 230, 0, 255, 1.0, 0, 250, 0, 255, R);
    StretchToneRange(B, -20, 169, 255, 169, R);
  });
  WBalanceDlg->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Expected, *Layer()));
}

// ---- An OK whose last pass fails

// A record whose routine scribbles on the layer, then raises.
const TCommandRecord FailingRecord{
    "", QStringLiteral("Echec"), TModifInfo::miFiltre, {Param("Level", 0, 100, 10, QStringLiteral("Niveau : %d"))},
    [](const TCommandPass& P) {
      // The layer is painted red before the exception, so a failure leaves visible damage that has
      // to be undone.
      P.Bitmap->Canvas()->Brush.Style = TBrushStyle::bsSolid;
      P.Bitmap->Canvas()->Brush.Color = clRed;
      P.Bitmap->Canvas()->FillRect(P.Rect);
      // Above 50 the routine fails, so one record serves both halves of the test: 80 raises and 20
      // goes through.
      if (P.IntValue("Level") > 50) throw std::runtime_error("no memory left");
    }};

class TFailingForm : public TRecordFilterForm {
 public:
  explicit TFailingForm(QWidget* Parent = nullptr) : TRecordFilterForm(FailingRecord, "FailingForm", Parent) {
    // Set in the constructor, so it is in force before the form is opened and its OK runs.
    CheckFinalPass = true;
  }
};
// CheckOk does not clear this pointer, so it should not be used with this form.
TFailingForm* FailingDlg = nullptr;

TEST_F(ToneRangeDialogs, AFailedLastPassPutsTheImageBackDropsTheStepAndSaysSo) {
  Open(FailingDlg);
  FailingDlg->TBN->setValue(80);
  FailingDlg->BOk->click();
  EXPECT_FALSE(FailingDlg->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer())) << "the image is back";
  EXPECT_EQ(Steps(), 0) << "the step is gone";
  EXPECT_FALSE(LastFilter.Event) << "nothing to repeat";
  // The count is asserted first, because the next line reads entry 0 and needs it to exist.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.at(0).contains(QStringLiteral("n'a pas pu être appliqué")));
  EXPECT_EQ(Fake->Busy, 0) << "the busy state ended";
  // A pass that works: the dialog closes with the change.
  Open(FailingDlg);
  // The second round shows that the failure left nothing behind: the dialog opens again, makes its
  // step and registers a repeat.
  FailingDlg->TBN->setValue(20);
  FailingDlg->BOk->click();
  EXPECT_FALSE(FailingDlg->isVisible());
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(LastFilter.Event);
  // Still the one message from the failed pass, so the pass that worked reported nothing.
  EXPECT_EQ(Messages.size(), 1);
}

}  // namespace
