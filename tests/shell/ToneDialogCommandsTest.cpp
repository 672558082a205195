// The histogram and levels dialog and the gradient fill dialog opened from the real main
// window's menu items and buttons: each opens over its own undo step, its OK changes the
// document as its record does, undo walks it back, Cancel leaves no trace.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "ShellFixture.h"
#include "commands/GradientCommands.h"
#include "commands/LevelsCommands.h"
#include "controls/DlgEx.h"
#include "controls/LastFilter.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/Histog.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "pixel/Gradient.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Opens the histogram and gradient dialogs from the main window's actions, works their controls
// and compares the document with the same pixel function applied to a copy of the picture. The
// undo step is made when a dialog opens, not at its OK: OK keeps that step and Cancel removes it,
// so the step count is checked at both moments. Form->DialogueForm() gives the open dialog and is
// null once it has closed. The last test loads the English pack, which is why the language and
// text state are reset after every test.
class ToneDialogCommands : public DialogShellTest {
 protected:
  void TearDown() override {
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // Returns the picture as a separate object from the document's bitmap, so it remains the
  // untouched reference that undo is compared with.
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
};

TEST_F(ToneDialogCommands, HistogramOpensFromItsMenuAndItsOkIsTheLevels) {
  MakeForm();
  const auto Pic = OpenPicture(24, 16);
  QAction* A = Item("MenuReglageHistog");
  ASSERT_TRUE(A->isEnabled());
  // Clears what an earlier filter may have left, since the test later expects that the levels
  // recorded nothing to repeat.
  ResetLastFilter();
  A->trigger();
  auto* Histog = dynamic_cast<THistogForm*>(Form->DialogueForm());
  ASSERT_NE(Histog, nullptr) << "the dialog registers itself";
  EXPECT_TRUE(Histog->isVisible());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Histogramme"));
  EXPECT_EQ(Histog->Histogram().Pixels, 24 * 16);
  // The white point down to 180, the red output up from 40.
  Histog->SliderIn->SetPosProperty(2, 180);
  Histog->SliderInChange(2, TSliderChangeMode::cmMouse);
  // The order matters: the sliders edit the set of the channel chosen at that moment. The white
  // point was moved before this switch and belongs to the first set, the output move after it to
  // red.
  Histog->CmbCouche->setCurrentIndex(hcRed);
  Histog->SliderOut->SetPosProperty(0, 40);
  Histog->SliderOutChange(0, TSliderChangeMode::cmMouse);
  Histog->BOk->click();
  EXPECT_FALSE(Histog->isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  // Still the step made at opening; OK adds no second one.
  ASSERT_EQ(Steps(), 1);
  TLevelSets Sets;
  // Set 0 takes the edit made before a channel was chosen, set 1 the red one. The other values
  // keep their defaults, as the untouched sliders do.
  Sets[0].White = 180;
  Sets[1].OutMin = 40;
  auto Want = Copy(*Pic);
  ApplyLevels(Want.get(), Sets, TRect(0, 0, 24, 16));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_FALSE(LastFilter.Event) << "nothing to repeat after the levels";
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
}

TEST_F(ToneDialogCommands, HistogramOfTooFewPixelsDoesNotOpen) {
  MakeForm();
  // 100 pixels are refused, while the 24 x 16 = 384 of the test above are enough. The refusal must
  // come before a step is made.
  OpenPicture(10, 10);
  Item("MenuReglageHistog")->trigger();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ToneDialogCommands, GradientOpensFromItsButtonAndRepeats) {
  MakeForm();
  const auto Pic = OpenPicture(24, 16);
  QAction* Button = Item("BtnDegrade");
  ASSERT_TRUE(Button->isEnabled());
  ASSERT_TRUE(Item("MenuFiltreDegrade")->isEnabled());
  Button->trigger();
  auto* Gradient = dynamic_cast<TGradientForm*>(Form->DialogueForm());
  ASSERT_NE(Gradient, nullptr);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Dégradé"));
  Gradient->TBAlpha1->setValue(100);
  Gradient->BOk->click();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  auto Want = Copy(*Pic);
  // Only the first opacity was moved. The colours, the 50 of the second one and the remaining
  // setting are what the dialog starts with.
  DrawGradient(Want.get(), clBlack, 100, clWhite, 50, 2, TRect(0, 0, 24, 16));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Dégradé")));
  // Repeat: a second step, the gradient laid again over the first.
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  // Drawn on Want as the first gradient left it, not on a fresh copy, because Repeat works on the
  // current document.
  DrawGradient(Want.get(), clBlack, 100, clWhite, 50, 2, TRect(0, 0, 24, 16));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  // Cancel from the menu item after a live preview: no trace.
  Item("MenuFiltreDegrade")->trigger();
  auto* Box = qobject_cast<QDialog*>(Form->DialogueForm());
  ASSERT_NE(Box, nullptr);
  // Two steps from the OK and the Repeat, and a third made by opening; the reject below takes only
  // that one away.
  EXPECT_EQ(Steps(), 3);
  // The pointer from the first opening still serves, as closing the dialog does not destroy it.
  // Ticking the box draws into the document at once.
  Gradient->CBRealTime->setChecked(true);
  EXPECT_FALSE(SameBitmaps(*Want, *Form->LeFond()));
  Box->reject();
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(ToneDialogCommands, WithTheEnglishPackBothDialogsSpeakIt) {
  ResetLanguageState();
  ResetTextStore();
  // Must be installed before MakeForm, which runs the search for a translation; the flag is
  // checked right after it.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  OpenPicture(24, 16);
  Item("MenuReglageHistog")->trigger();
  auto* Histog = dynamic_cast<THistogForm*>(Form->DialogueForm());
  ASSERT_NE(Histog, nullptr);
  EXPECT_EQ(Histog->windowTitle(), QStringLiteral("Histogram"));
  EXPECT_EQ(Histog->CBMajHisto->text(), QStringLiteral("Histogram"));
  EXPECT_EQ(Histog->CBRealTime->text(), QStringLiteral("Direct preview"));
  EXPECT_EQ(Histog->BReset->text(), QStringLiteral("Reset"));
  EXPECT_EQ(Histog->CmbCouche->itemText(1), QStringLiteral("Red"));
  // Only the start is compared, since the figure that follows depends on the picture.
  EXPECT_TRUE(Histog->LblMoyenne->text().startsWith(QStringLiteral("Average : ")))
      << Histog->LblMoyenne->text().toStdString();
  EXPECT_TRUE(Histog->LblMediane->text().startsWith(QStringLiteral("Median : ")))
      << Histog->LblMediane->text().toStdString();
  EXPECT_TRUE(Histog->LblIn->text().startsWith(QStringLiteral("Level : 1"))) << Histog->LblIn->text().toStdString();
  // Closed before the gradient opens, so that DialogueForm() can report the next dialog.
  Histog->BAnnuler->click();
  Item("MenuFiltreDegrade")->trigger();
  auto* Gradient = dynamic_cast<TGradientForm*>(Form->DialogueForm());
  ASSERT_NE(Gradient, nullptr);
  EXPECT_EQ(Gradient->windowTitle(), QStringLiteral("Gradient"));
  EXPECT_EQ(Gradient->RBBichrom->text(), QStringLiteral("Duotone"));
  EXPECT_EQ(Gradient->RBMonochrom->text(), QStringLiteral("Monochromatic"));
  EXPECT_EQ(Gradient->GroupBox2->title().trimmed(), QStringLiteral("Color 2"));
  EXPECT_EQ(Gradient->LblAlpha1->text(), QStringLiteral("Opacity : 50%"));
  EXPECT_EQ(Gradient->LblNoise->text(), QStringLiteral("Noise : 0"));
  // The label is rebuilt from its translated text at each change, not just filled in at opening.
  Gradient->TBNoise->setValue(3);
  EXPECT_EQ(Gradient->LblNoise->text(), QStringLiteral("Noise : 3"));
  Gradient->BAnnuler->click();
}

}  // namespace
