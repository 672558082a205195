// The gradient fill dialog: its designed controls bound to the record's values, the
// previews, OK inside the selection's shape (the same pixels as the record run with no
// window) with Repeat, Cancel, the eyedropper and the stored values.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "FilterFixture.h"
#include "commands/CommandRunner.h"
#include "commands/GradientCommands.h"
#include "controls/ColorEditor.h"
#include "controls/LastFilter.h"
#include "controls/MyDirection.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "pixel/Gradient.h"
#include "platform/Arith.h"

namespace {

using gwtest::PixelAt;
using gwtest::SameBitmaps;

// The tests drive one gradient dialog through this pointer, moving its controls as a user would,
// then compare the layer's pixels with pixels made another way: DrawGradient on a copy of the
// original, or the record run through TCommandRunner. The fixture's Fake logs host calls and undo
// steps, which show how often a pass ran and how the dialog ended. A test that calls
// DestroyOwnedForms must set the pointer back to null before the next OpenGradient, since the form
// it named is gone.
TGradientForm* Gradient = nullptr;

class GradientDialog : public FilterDialogTest {
 protected:
  // The undo kind used for opening differs from the record's own kind, miFiltre, which is the one
  // a Repeat step must carry.
  void OpenGradient() { Open(Gradient, TModifInfo::miFiltreBM_D); }
  int Steps() const { return int(Fake->Steps().size()); }
};

TEST_F(GradientDialog, DesignedControlsShowTheRecordsDefaults) {
  OpenGradient();
  for (const char* Name : {"RGDirection", "DirectionEdit", "RBBichrom", "RBMonochrom", "GroupBox1", "ColorEdit1", "SB1",
                           "LblAlpha1", "TBAlpha1", "GroupBox2", "ColorEdit2", "SB2", "LblAlpha2", "TBAlpha2",
                           "LblNoise", "TBNoise", "CBRealTime", "BApercu", "BOk", "BAnnuler"})
    EXPECT_NE(Gradient->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
  EXPECT_EQ(Gradient->objectName(), QStringLiteral("GradientForm"));
  EXPECT_EQ(Gradient->DirectionEdit->Direction(), 6);
  EXPECT_TRUE(Gradient->RBBichrom->isChecked());
  EXPECT_EQ(Gradient->ColorEdit1->Color(), clBlack);
  EXPECT_EQ(Gradient->ColorEdit2->Color(), clWhite);
  EXPECT_EQ(Gradient->TBAlpha1->value(), 50);
  EXPECT_EQ(Gradient->TBNoise->maximum(), 20);
  EXPECT_EQ(Gradient->LblAlpha2->text(), QStringLiteral("Opacité : 50%"));
  EXPECT_EQ(Gradient->LblNoise->text(), QStringLiteral("Bruit : 0"));
  // Comparing the whole value set also covers the values that have no check of their own above.
  EXPECT_TRUE(Gradient->RecordValues() == TCommandValues(GradientRecord.Params));
  Gradient->RBMonochrom->setChecked(true);
  EXPECT_FALSE(Gradient->GroupBox2->isEnabled());
  EXPECT_TRUE(Gradient->SB1->isChecked());
}

TEST_F(GradientDialog, ABarPreviewsOnItsReleaseWhileLive) {
  OpenGradient();
  Gradient->CBRealTime->setChecked(true);
  EXPECT_EQ(Passes(), 1) << "checking the box previews the pending values";
  // The direction control and DrawGradient number directions differently: the default 6 is drawn
  // with 2 here, and direction 0 is drawn with 3 further down.
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { DrawGradient(B, clBlack, 50, clWhite, 50, 2, R); }),
                          *Layer()));
  Gradient->TBAlpha1->setFocus();
  // A key click is a press and a release, so the bar goes one page from 50 to 55 and the release
  // asks for exactly one pass.
  QTest::keyClick(Gradient->TBAlpha1, Qt::Key_PageUp);
  EXPECT_EQ(Gradient->TBAlpha1->value(), 55);
  EXPECT_EQ(Passes(), 2);
  // The expected picture starts from the original again, so a preview drawn over the previous one
  // would fail here.
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { DrawGradient(B, clBlack, 55, clWhite, 50, 2, R); }),
                          *Layer()));
  // A colour previews at once; the direction too.
  Gradient->ColorEdit2->SetColor(clRed);
  Gradient->DirectionEdit->SetDirection(0);
  // Two passes so far plus one for the colour and one for the direction: neither change waits for
  // a release.
  EXPECT_EQ(Passes(), 4);
  EXPECT_TRUE(SameBitmaps(*Expected([](TBitmap* B, TRect R) { DrawGradient(B, clBlack, 55, clRed, 50, 3, R); }),
                          *Layer()));
  // Turning live preview off takes the preview away at once, so Cancel finds the image already
  // back and logs 0; the failed pass in the last test logs 1.
  Gradient->CBRealTime->setChecked(false);
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  Gradient->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 0")));
}

TEST_F(GradientDialog, OkInsideTheShapeMatchesTheRecordAndRepeatRunsIt) {
  Fake->SelectionVisible = true;
  Fake->SelectionShaped = true;
  Fake->Selection = TRect(1, 1, 12, 10);
  OpenGradient();
  Gradient->DirectionEdit->SetDirection(3);
  Gradient->ColorEdit1->SetColor(clBlue);
  Gradient->TBAlpha1->setValue(90);
  Gradient->TBAlpha2->setValue(20);
  Gradient->TBNoise->setValue(8);
  // The noise draws from this seed. It is set before the preview and not again before OK, so the
  // later comparison holds only if OK leaves the pixels of a pass that started at seed 7.
  Rng::RandSeed = 7;
  Gradient->BApercuClick();
  const TCommandValues Values = Gradient->RecordValues();
  EXPECT_EQ(Values.GetInt("Direction"), 3);
  EXPECT_EQ(Values.GetInt("Color1"), int(clBlue));
  Gradient->BOk->click();
  EXPECT_FALSE(Gradient->isVisible());
  // The preview and OK share the step made at opening.
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Called(QStringLiteral("DernierFiltre Dégradé 0")));
  const auto ByDialog = gwtest::Copy(*Layer());
  // The point (1, 1) is the corner of the selection rectangle, so only the shape can have kept it
  // unchanged; a fill of the plain rectangle would fail here.
  EXPECT_EQ(PixelAt(*ByDialog, 1, 1), PixelAt(*Original, 1, 1)) << "outside the selection's shape";
  EXPECT_FALSE(SameBitmaps(*Original, *ByDialog));
  // The record with no window, the same values and the same noise.
  Layer()->Assign(Original.get());
  Rng::RandSeed = 7;
  ASSERT_TRUE(TCommandRunner(Fake.get()).Run(GradientRecord, Values, nullptr));
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
  // Repeat: a new step of the record's kind, the same fill, even once the dialog is gone.
  ASSERT_TRUE(LastFilter.Event);
  // Repeat has to work from what it kept itself: with the form destroyed, an event that still
  // reached for its controls would break.
  DestroyOwnedForms();
  Gradient = nullptr;
  Layer()->Assign(Original.get());
  Fake->Calls.clear();
  Fake->MarkSteps();
  Rng::RandSeed = 7;
  const int StepsBefore = Steps();
  LastFilter.Event(nullptr);
  // The number in front is that of miFiltre, not of the kind the dialog was opened with.
  EXPECT_EQ(Fake->LastStep(), QStringLiteral("%1 Dégradé").arg(int(TModifInfo::miFiltre)));
  EXPECT_EQ(Steps(), StepsBefore + 1);
  EXPECT_TRUE(SameBitmaps(*ByDialog, *Layer()));
}

TEST_F(GradientDialog, TheEyedropperFillsTheColourOfItsButton) {
  OpenGradient();
  Gradient->ChangerCouleur(clLime);
  EXPECT_EQ(Gradient->ColorEdit1->Color(), clLime);
  Gradient->SB2->click();
  EXPECT_FALSE(Gradient->SB1->isChecked());
  Gradient->ChangerCouleur(clFuchsia);
  EXPECT_EQ(Gradient->ColorEdit2->Color(), clFuchsia);
  EXPECT_EQ(Gradient->ColorEdit1->Color(), clLime);
  // One colour: the picked colour goes to colour 1.
  Gradient->RBMonochrom->setChecked(true);
  // The second button was the last one clicked, yet with one colour its group is disabled, so the
  // pick must go back to colour 1.
  Gradient->ChangerCouleur(clNavy);
  EXPECT_EQ(Gradient->ColorEdit1->Color(), clNavy);
}

TEST_F(GradientDialog, StoredValuesComeBackWhenTheDialogIsMadeAgain) {
  OpenGradient();
  Gradient->DirectionEdit->SetDirection(2);
  Gradient->RBMonochrom->setChecked(true);
  Gradient->ColorEdit1->SetColor(clRed);
  Gradient->TBAlpha1->setValue(80);
  Gradient->TBNoise->setValue(5);
  Gradient->CBRealTime->setChecked(true);
  // Read before OK, while the form still exists, to compare with the form built afresh from the
  // stored settings.
  const TCommandValues Values = Gradient->RecordValues();
  Gradient->BOk->click();
  DestroyOwnedForms();
  Gradient = nullptr;
  OpenGradient();
  EXPECT_TRUE(Gradient->RecordValues() == Values);
  EXPECT_TRUE(Gradient->RBMonochrom->isChecked());
  // The disabled group and the label text are not stored values; they must be brought in line when
  // the stored ones are loaded.
  EXPECT_FALSE(Gradient->GroupBox2->isEnabled());
  EXPECT_TRUE(Gradient->CBRealTime->isChecked());
  EXPECT_EQ(Gradient->LblNoise->text(), QStringLiteral("Bruit : 5"));
  Gradient->BAnnuler->click();
}

TEST_F(GradientDialog, AFailedLastPassPutsTheImageBackAndTellsTheUser) {
  // The old host is destroyed before the new one is built, so two never exist at once on the same
  // document. Fake owns the new host; the raw pointer is kept to reach Fail and Busy.
  Fake.reset();
  auto* Host = new TFailingMainServices(&Doc);
  Fake.reset(Host);
  ResetLastFilter();
  OpenGradient();
  Gradient->TBAlpha2->setValue(100);
  // Failure is switched on only after opening, so the pass run by OK is the one that fails.
  Host->Fail = true;
  Gradient->BOk->click();
  EXPECT_FALSE(Gradient->isVisible());
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_FALSE(LastFilter.Event) << "nothing to repeat";
  EXPECT_EQ(Messages, QStringList{FinalPassFailedText()});
  EXPECT_EQ(Host->Busy, 0);
}

}  // namespace
