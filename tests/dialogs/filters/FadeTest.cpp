// The fade dialog: the region of the previous step between the state before the command
// (0 %) and its result (100 %), as a step of its own that can be edited again.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "FilterFixture.h"
#include "dialogs/filters/Att.h"
#include "document/Undo.h"
#include "pixel/Filtres24.h"

namespace {

using gwtest::SameBitmaps;

TAttenuerForm* Att = nullptr;

class Fade : public FilterDialogTest {
 protected:
  const TRect Rgn{2, 2, 9, 8};
  std::unique_ptr<TBitmap> After;

  // A brightness command on Rgn, kept by the document as a filter step over the
  // selection's rectangle (or as a whole-layer step).
  void RunCommand(bool RegionStep = true) {
    Fake->SelectionVisible = RegionStep;
    Fake->Selection = Rgn;
    Fake->PreparerUndo(RegionStep ? TModifInfo::miFiltre : TModifInfo::miLayerAll, QStringLiteral("Luminosité"));
    BrightnessRGB(Layer(), 80, 80, 80, Rgn);
    After = gwtest::Copy(*Layer());
  }
  // The main window's Fade command: the dialog opened, then a fade step of its own unless
  // the current step is one (the dialog then edits it again).
  void OpenFade() {
    Att = static_cast<TAttenuerForm*>(FadeDialogs().front().Open(FakeDialogContext(*Fake)));
    const TUndoItem* Current = Undo().CurrentUndo();
    if (!Current || Current->ModifKind() != int(TModifInfo::miAttenuer))
      Fake->PreparerUndo(TModifInfo::miAttenuer, QStringLiteral("Atténuer"));
    Att->show();
  }
  TUndoList& Undo() const { return Fake->Document()->UndoList(); }
  // The command's result faded to Opacity percent, computed on a copy.
  std::unique_ptr<TBitmap> FadedTo(int Opacity) const {
    auto B = gwtest::Copy(*Original);
    TUndoBmpItem Before(B.get(), nullptr, Rgn);
    BrightnessRGB(B.get(), 80, 80, 80, Rgn);
    Before.AlphaBlend(100 - Opacity);
    return B;
  }
};

TEST_F(Fade, NewFadeStartsAtFullAndWaitsForTheBar) {
  RunCommand();
  OpenFade();
  EXPECT_EQ(Att->LblN->text(), QStringLiteral("Opacité : 100%"));
  EXPECT_EQ(Passes(), 0);
  EXPECT_TRUE(SameBitmaps(*After, *Layer()));
  QTest::keyClick(Att->TBN, Qt::Key_Left);
  EXPECT_EQ(Passes(), 1);
  EXPECT_TRUE(SameBitmaps(*FadedTo(99), *Layer()));
}

TEST_F(Fade, OpacityBlendsBetweenBeforeAndAfter) {
  RunCommand();
  OpenFade();
  for (int A : {0, 40, 100, 25}) {
    Att->TBN->setValue(A);
    Att->BApercuClick();
    EXPECT_TRUE(SameBitmaps(*FadedTo(A), *Layer())) << A;
  }
  Att->TBN->setValue(0);
  Att->BApercuClick();
  EXPECT_TRUE(SameBitmaps(*Original, *Layer()));
}

TEST_F(Fade, AcceptedAmountComesBackWhenAnEditIsCancelled) {
  RunCommand();
  OpenFade();
  Att->TBN->setValue(40);
  Att->BApercuClick();
  Att->BOk->click();
  EXPECT_EQ(Fake->Steps(), (QStringList{QStringLiteral("%1 Luminosité").arg(int(TModifInfo::miFiltre)),
                                        QStringLiteral("%1 Atténuer").arg(int(TModifInfo::miAttenuer))}));
  EXPECT_EQ(Undo().CurrentUndo()->FadeAmount(), 40);
  OpenFade();
  EXPECT_FALSE(Att->Nouveau);
  EXPECT_EQ(Att->TBN->value(), 40);
  Att->TBN->setValue(70);
  Att->BApercuClick();
  EXPECT_TRUE(SameBitmaps(*FadedTo(70), *Layer()));
  Att->BAnnuler->click();
  EXPECT_TRUE(SameBitmaps(*FadedTo(40), *Layer()));
  EXPECT_EQ(Undo().Count(), 2);
  EXPECT_EQ(Undo().CurrentUndo()->FadeAmount(), 40);
  EXPECT_FALSE(Called(QStringLiteral("AnnulerFiltre 1")));
}

TEST_F(Fade, CancellingANewFadeCancelsItsStep) {
  RunCommand();
  OpenFade();
  Att->TBN->setValue(30);
  Att->BApercuClick();
  Att->BAnnuler->click();
  EXPECT_TRUE(Called(QStringLiteral("AnnulerFiltre 1")));
  EXPECT_TRUE(SameBitmaps(*After, *Layer()));
  EXPECT_EQ(Fake->Steps(), QStringList{QStringLiteral("%1 Luminosité").arg(int(TModifInfo::miFiltre))});
}

TEST_F(Fade, WholeLayerStepIsNotFaded) {
  RunCommand(false);
  OpenFade();
  Att->TBN->setValue(0);
  Att->BApercuClick();
  EXPECT_TRUE(SameBitmaps(*After, *Layer()));
}

}  // namespace
