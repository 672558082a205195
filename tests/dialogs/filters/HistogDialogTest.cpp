// The histogram and levels dialog: the histogram of the layer or of the selection, the
// levels edited with the sliders and the eyedropper, previews, OK inside the selection's
// shape (the same pixels as the record run with no window), Cancel, and what is stored.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "commands/LevelsCommands.h"
#include "commands/ParamBinder.h"
#include "controls/LastFilter.h"
#include "controls/MySlider.h"
#include "controls/SmpPanel.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "dialogs/filters/Histog.h"
#include "pixel/Histogram.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// The tests open the levels dialog over a 12 by 10 layer, move its cursors and compare two results
// with separate computations: the counts with ComputeHistogram, and the pixels with ApplyLevels or
// the record run with no window. Each channel has its own set of levels, channel 0 being the one
// shown at opening. The form outlives a closing and is reused by the next OpenHistog, so a test
// that wants a new one destroys the forms and sets this pointer to null first.
THistogForm* Histog = nullptr;

class HistogDialog : public FilterDialogTest {
 protected:
  void TearDown() override {
    // This switch is global and outlives the fixture, so a value left by one test would carry over
    // into the next.
    SliderHitToggle = false;
    FilterDialogTest::TearDown();
  }
  // As the main window's command: the histogram first, the undo step only when it opens.
  bool OpenHistog() {
    CreateFormOnce(Histog);
    // The context goes in before InitImage, which has to know the document whose pixels it counts.
    // When InitImage refuses, the form stays created but hidden, and the next call uses it again.
    Histog->SetContext(FakeDialogContext(*Fake, Histog->windowTitle()));
    if (!Histog->InitImage()) return false;
    Fake->PreparerUndo(TModifInfo::miFiltre, Histog->windowTitle());
    Histog->show();
    return true;
  }
  // A cursor moved as the mouse moves it, then released.
  static void Move(TMySlider* S, int Index, int Value) {
    // On SliderIn, index 0 is the black point, 1 the gamma and 2 the white point; on SliderOut, 0
    // is the minimum and 1 the maximum. The change handler is called by hand with the mouse mode,
    // and the release that follows is what lets a live preview run.
    S->SetPosProperty(Index, Value);
    if (S == Histog->SliderIn)
      Histog->SliderInChange(Index, TSliderChangeMode::cmMouse);
    else
      Histog->SliderOutChange(Index, TSliderChangeMode::cmMouse);
    QTest::mouseRelease(S, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  }
  // The layer as the levels make it from the original inside the whole layer.
  std::unique_ptr<TBitmap> Leveled(const TLevelSets& Sets) const {
    return Expected([&Sets](TBitmap* B, TRect R) { ApplyLevels(B, Sets, R); });
  }
  int Steps() const { return int(Fake->Steps().size()); }
};

TEST_F(HistogDialog, DesignedControlsAndTheStatisticsOfTheLayer) {
  ASSERT_TRUE(OpenHistog());
  for (const char* Name :
       {"CmbCouche", "HistoView", "SliderIn", "ImgGrad", "SliderOut", "LblIn", "LblInMin", "LblInMax", "LblOutMin",
        "LblOutMax", "SB1", "SB2", "Pnl1", "Pnl2", "LblMoyenne", "LblMediane", "LblPixels", "BReset", "CBRealTime",
        "CBMajHisto", "BApercu", "BOk", "BAnnuler"})
    EXPECT_NE(Histog->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(Histog->objectName(), QStringLiteral("HistogForm"));
  EXPECT_EQ(Histog->CmbCouche->count(), 4);
  EXPECT_EQ(Histog->SliderIn->CursorsCount(), 3);
  EXPECT_EQ(Histog->SliderOut->CursorsCount(), 2);
  // Counted separately over the full layer, 12 x 10 = 120 pixels, which is also the number the
  // label must show.
  const THistogram Want = ComputeHistogram(Original.get(), TRect(0, 0, 12, 10));
  EXPECT_EQ(Histog->Histogram().Counts, Want.Counts);
  EXPECT_EQ(Histog->LblPixels->text(), QStringLiteral("120 pixels"));
  EXPECT_EQ(Histog->LblMoyenne->text(), FormatBarText(QStringLiteral("Moyenne : %.2f"), Want.Mean[0]));
  EXPECT_EQ(Histog->LblMediane->text(), QStringLiteral("Médiane : %1").arg(Want.Median[0]));
  EXPECT_EQ(Histog->LblIn->text(), FormatBarText(QStringLiteral("Niveau : %.2f"), 1.0));
  EXPECT_TRUE(Histog->LblIn->font().bold());
  // The bars are drawn: the view is not only its white inside and frame.
  const TBitmap* Picture = Histog->HistoView->Picture();
  // The loops below take their columns from this picture, which must be as wide as the view.
  ASSERT_EQ(Picture->Width(), Histog->HistoView->width());
  int Dark = 0;
  // The first and last columns and the bottom row belong to the frame. Bars rise from the bottom,
  // so the row just above the frame meets even a short one.
  for (int X = 1; X < Picture->Width() - 1; ++X) Dark += PixelAt(*Picture, X, Picture->Height() - 2) == TColor(0);
  EXPECT_GT(Dark, 0);
  // Another channel draws its own counts with its own pen (maroon for red).
  Histog->CmbCouche->setCurrentIndex(hcRed);
  EXPECT_EQ(Histog->ActiveChannel(), hcRed);
  EXPECT_EQ(Histog->LblMoyenne->text(), FormatBarText(QStringLiteral("Moyenne : %.2f"), Want.Mean[hcRed]));
  bool Maroon = false;
  // The picture pointer was taken before the channel changed, so the redraw has to go into the
  // same bitmap. In a TColor the low byte is red, hence 0x80 for maroon.
  for (int X = 1; X < Picture->Width() - 1; ++X) Maroon |= PixelAt(*Picture, X, Picture->Height() - 2) == TColor(0x80);
  EXPECT_TRUE(Maroon);
}

TEST_F(HistogDialog, TheSelectionRectangleIsCountedAndNeedsMoreThan100Pixels) {
  Fake->SelectionVisible = true;
  // Exactly 100 pixels is still refused: the limit must be passed, not reached.
  Fake->Selection = TRect(0, 0, 10, 10);
  EXPECT_FALSE(OpenHistog()) << "100 pixels";
  EXPECT_EQ(Steps(), 0);
  Fake->Selection = TRect(1, 1, 12, 10);
  EXPECT_FALSE(OpenHistog()) << "11 x 9 = 99 pixels";
  // Uncut, 10 x 11 would be 110 pixels and pass; the refusal shows that the rectangle is cut to
  // the layer before it is counted.
  Fake->Selection = TRect(2, 0, 12, 11);
  EXPECT_FALSE(OpenHistog()) << "10 x 11 cut to the layer's 10 rows: 100 pixels";
  Fake->Selection = TRect(1, 0, 12, 10);
  ASSERT_TRUE(OpenHistog());
  // One step in all, so the three refusals before it left none.
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Histog->Histogram().Pixels, 110);
  EXPECT_EQ(Histog->Histogram().Counts, ComputeHistogram(Original.get(), TRect(1, 0, 12, 10)).Counts);
}

TEST_F(HistogDialog, DraggingTheMiddleCursorSetsTheGammaAndPreviewsOnRelease) {
  ASSERT_TRUE(OpenHistog());
  Histog->CBRealTime->setChecked(true);
  Fake->Calls.clear();
  TMySlider* S = Histog->SliderIn;
  const auto At = [S](int V) {
    const TPoint P = S->ValueToPoint(V);
    return QPoint(P.X, P.Y + 2);
  };
  // With black at 0 and white at 255 the neutral gamma cursor stands at 127, the whole part of 255
  // / 2. The check that follows makes sure the press took that cursor and not a neighbour.
  QTest::mousePress(S, Qt::LeftButton, Qt::NoModifier, At(127));
  ASSERT_EQ(S->DraggedCursor(), 1);
  for (int V : {110, 90, 64}) {
    // The event is built by hand so that it carries the left button as held, which is what makes a
    // move a drag.
    QMouseEvent Event(QEvent::MouseMove, At(V), S->mapToGlobal(At(V)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(S, &Event);
  }
  EXPECT_EQ(S->GetPosition(1), 64);
  EXPECT_EQ(Passes(), 0) << "no pass while dragging";
  QTest::mouseRelease(S, Qt::LeftButton, Qt::NoModifier, At(64));
  // The cursor is 63 of the 127 steps left of the middle: (3 * 63 / 127) squared is about 2.215,
  // plus 1 and rounded to two decimals gives 3.21.
  EXPECT_DOUBLE_EQ(Histog->CurrentGamma(), 3.21);
  EXPECT_EQ(Passes(), 1);
  TLevelSets Sets;
  Sets[0].Gamma = 3.21;
  EXPECT_TRUE(SameBitmaps(*Leveled(Sets), *Layer()));
  // The black point moved: the middle cursor follows the gamma.
  Move(S, 0, 40);
  EXPECT_DOUBLE_EQ(Histog->CurrentGamma(), 3.21);
  const int Mid = (40 + 255) / 2;
  // The middle is now 147 by whole division, and 147 - 1.487 / 3 * 107 is about 93.98, so the
  // cursor lands on 94 while the gamma stays 3.21.
  EXPECT_EQ(S->GetPosition(1), int(std::nearbyint(Mid - std::sqrt(2.21) / 3 * (Mid - 40))));
  EXPECT_EQ(Histog->LblInMin->text(), QStringLiteral("Minimum : 40"));
  EXPECT_EQ(Passes(), 2);
  // Towards the white point the gamma drops below 1.
  Move(S, 1, 200);
  // Right of the middle the scale is linear: 53 of 108 steps take off 0.442, which gives 0.56. The
  // far right end would give 0.1.
  EXPECT_DOUBLE_EQ(Histog->CurrentGamma(), std::nearbyint((1 - double(200 - Mid) / (255 - Mid) * 0.9) * 100) / 100);
}

TEST_F(HistogDialog, OkInsideTheShapeGivesTheRecordsPixelsAndLeavesRepeatEmpty) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(0, 0, 12, 10);
  ResetLastFilter();
  ASSERT_TRUE(OpenHistog());
  Move(Histog->SliderIn, 2, 200);
  Histog->CmbCouche->setCurrentIndex(hcBlue);
  Move(Histog->SliderOut, 0, 60);
  Histog->CmbCouche->setCurrentIndex(hcLuminosity);
  EXPECT_EQ(Histog->SliderIn->GetPosition(2), 200) << "each channel keeps its set";
  const TCommandValues Values = Histog->RecordValues();
  // The digit in a value's name is the channel: 0 for luminosity, 3 for blue.
  EXPECT_EQ(Values.GetInt("White0"), 200);
  EXPECT_EQ(Values.GetInt("OutMin3"), 60);
  Histog->BApercuClick();
  // Moved after the preview with live preview off, so the layer is out of date when OK is clicked;
  // OK must apply these levels, not keep the previewed pixels.
  Move(Histog->SliderOut, 1, 230);
  const TCommandValues Final = Histog->RecordValues();
  Histog->BOk->click();
  EXPECT_FALSE(Histog->isVisible());
  EXPECT_EQ(Steps(), 1);
  EXPECT_FALSE(LastFilter.Event) << "the levels do not take part in Repeat";
  EXPECT_TRUE(Called(QStringLiteral("LayerChanged")));
  const auto ByDialog = gwtest::Copy(*Layer());
  EXPECT_EQ(PixelAt(*ByDialog, 0, 0), PixelAt(*Original, 0, 0)) << "outside the selection's shape";
  EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));
  Layer()->Assign(Original.get());
  ASSERT_TRUE(TCommandRunner(Fake.get()).Run(HistogLevelsRecord, Final, nullptr));
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
}

TEST_F(HistogDialog, CancelAndNeutralOkLeaveTheDocumentAsItWas) {
  ASSERT_TRUE(OpenHistog());
  Move(Histog->SliderIn, 0, 50);
  Histog->BApercuClick();
  EXPECT_FALSE(SameBitmaps(*Original, *Layer()));
  Histog->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  // Reset after a preview, then OK: nothing to apply, as Cancel.
  Fake->Calls.clear();
  ASSERT_TRUE(OpenHistog());
  // The same form is shown again, so the black point of 50 left by the cancelled round has to be
  // cleared at opening.
  EXPECT_EQ(Histog->SliderIn->GetPosition(0), 0) << "every opening starts neutral";
  Move(Histog->SliderIn, 2, 100);
  Histog->BApercuClick();
  Histog->BReset->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_FALSE(Histog->IsPreview());
  // With neutral levels OK takes Cancel's way out. It logs 0 because Reset had already taken the
  // preview off, against 1 for the Cancel above.
  Histog->BOk->click();
  EXPECT_FALSE(Histog->isVisible());
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 0")));
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(HistogDialog, TheEyedropperSetsTheBlackOrWhitePointOfTheChannel) {
  ASSERT_TRUE(OpenHistog());
  Histog->ChangerCouleur(RGB(40, 90, 60));
  EXPECT_EQ(Histog->SliderIn->GetPosition(0), 90) << "the brightest channel";
  EXPECT_EQ(Histog->Sets()[0].Black, 90);
  // 90 is 0x5A, repeated in the three bytes: the panel shows the level as a grey.
  EXPECT_EQ(Histog->Pnl1->Color(), TColor(0x5A5A5A));
  Histog->CmbCouche->setCurrentIndex(hcRed);
  Histog->SB2->click();
  EXPECT_FALSE(Histog->SB1->isChecked());
  // A colour channel takes its own component, so red gives 180 although blue is brighter at 250.
  Histog->ChangerCouleur(RGB(180, 20, 250));
  EXPECT_EQ(Histog->SliderIn->GetPosition(2), 180);
  EXPECT_EQ(Histog->Sets()[hcRed].White, 180);
  EXPECT_EQ(Histog->Sets()[0].White, 255);
  EXPECT_TRUE(Histog->IsChanged());
}

TEST_F(HistogDialog, TheHistogramFollowsThePreviewWhenAsked) {
  ASSERT_TRUE(OpenHistog());
  Histog->CBMajHisto->setChecked(true);
  Move(Histog->SliderOut, 0, 128);
  Histog->BApercuClick();
  // With the output minimum at 128 no previewed pixel can be 0, so an empty first count shows that
  // the previewed layer was counted.
  EXPECT_EQ(Histog->Histogram().Counts[0][0], 0) << "nothing stays under the output minimum";
  Histog->CBMajHisto->setChecked(false);
  // With the box off, the counts are those of the original again.
  EXPECT_EQ(Histog->Histogram().Counts, ComputeHistogram(Original.get(), TRect(0, 0, 12, 10)).Counts);
}

TEST_F(HistogDialog, BoxesAreStoredAndTheLevelsAreNot) {
  ASSERT_TRUE(OpenHistog());
  Histog->CBRealTime->setChecked(true);
  Histog->CBMajHisto->setChecked(true);
  Histog->CmbCouche->setCurrentIndex(hcGreen);
  // OK is given a real change, so that a black point that had been stored would show up in the new
  // form.
  Move(Histog->SliderIn, 0, 30);
  Histog->BOk->click();
  DestroyOwnedForms();
  Histog = nullptr;
  Layer()->Assign(Original.get());
  ASSERT_TRUE(OpenHistog());
  EXPECT_TRUE(Histog->CBRealTime->isChecked());
  EXPECT_TRUE(Histog->CBMajHisto->isChecked());
  EXPECT_EQ(Histog->CmbCouche->currentIndex(), 0);
  EXPECT_EQ(Histog->SliderIn->GetPosition(0), 0);
  EXPECT_EQ(Histog->ActiveChannel(), 0);
}

TEST_F(HistogDialog, AFailedLastPassPutsTheImageBackAndTellsTheUser) {
  Fake.reset();
  auto* Host = new TFailingMainServices(&Doc);
  Fake.reset(Host);
  ASSERT_TRUE(OpenHistog());
  // The levels must not be neutral, or OK would leave as Cancel does and no pass would run to
  // fail.
  Move(Histog->SliderIn, 2, 150);
  Host->Fail = true;
  Histog->BOk->click();
  EXPECT_FALSE(Histog->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_FALSE(Called(QStringLiteral("LayerChanged")));
  EXPECT_EQ(Messages, QStringList{FinalPassFailedText()});
  EXPECT_EQ(Host->Busy, 0) << "the busy state ends";
}

}  // namespace
