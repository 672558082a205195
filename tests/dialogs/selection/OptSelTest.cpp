// The selection grow and shrink dialog: the resulting rectangle shown and applied, a
// selection shrunk to nothing hidden, the free-form outline grown or shrunk with it, and
// the two amounts remembered apart and stored, clamped, between runs.
#include "dialogs/selection/OptSel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "SelFixture.h"
#include "controls/IniControl.h"
#include "platform/IniFiles.h"

namespace {

// The fake selection commands with a free-form outline whose growth or shrink the test
// chooses.
class TOutlineCommands : public TFakeSelectionCommands {
 public:
  using TFakeSelectionCommands::TFakeSelectionCommands;
  TRect Traced;
  int AskedN = 0;
  bool InflateSelectionShape(int N, TRect& Result) override {
    AskedN = N;
    Result = Traced;
    return true;
  }
};

class OptSelTest : public SelDialogTest {
 protected:
  void SetUp() override {
    SelDialogTest::SetUp();
    Fake->SelectionVisible = true;
  }
  void TearDown() override {
    OptionSelForm = nullptr;
    SelDialogTest::TearDown();
  }
  void OpenAs(bool Shrink) { MenuSelModifClick(Shrink, Shrink ? QStringLiteral("Contracter") : QStringLiteral("Dilater")); }
};

TEST_F(OptSelTest, GrowingShowsAndAppliesTheInflatedRectangle) {
  Fake->Selection = TRect(10, 10, 110, 90);
  OpenAs(false);
  ASSERT_NE(OptionSelForm, nullptr);
  EXPECT_EQ(OptionSelForm->windowTitle(), QStringLiteral("Dilater"));
  EXPECT_EQ(OptionSelForm->TBN->value(), 10);
  EXPECT_EQ(OptionSelForm->LblInfos->text(), QStringLiteral("0:0 => 119:99 (L=120  H=100)"));
  EXPECT_EQ(OptionSelForm->LblEpaisseur->text(), QStringLiteral("Largeur : 10"));
  OptionSelForm->BOk->click();
  EXPECT_EQ(Fake->Selection, TRect(0, 0, 120, 100));
  EXPECT_EQ(Steps(), 0) << "no undo step";
}

TEST_F(OptSelTest, ShrinkingToNothingShowsAQuestionMarkAndHidesTheSelection) {
  Fake->Selection = TRect(0, 0, 15, 15);
  OpenAs(true);
  EXPECT_EQ(OptionSelForm->LblInfos->text(), QStringLiteral("?"));
  OptionSelForm->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("MasquerSelection")));
  EXPECT_FALSE(Fake->Calls.join(u' ').contains(QStringLiteral("SetSelectionRect")));
  Fake->Selection = TRect(0, 0, 40, 30);
  OpenAs(true);
  OptionSelForm->TBN->setValue(5);
  OptionSelForm->BOk->click();
  EXPECT_EQ(Fake->Selection, TRect(5, 5, 35, 25));
}

TEST_F(OptSelTest, AFreeFormOutlineGrowsOrShrinksWithTheRectangle) {
  TOutlineCommands Outline(*Fake);
  Outline.Shape = TMyShape::ssBitmap;
  Fake->Selection = TRect(20, 10, 60, 50);
  Outline.Traced = TRect(3, 4, 20, 30);
  OpenAs(true);
  OptionSelForm->TBN->setValue(6);
  OptionSelForm->BOk->click();
  EXPECT_EQ(Outline.AskedN, -6);
  EXPECT_EQ(Fake->Selection, TRect(23, 14, 40, 40)) << "the traced bounds at the old corner";
  Fake->Selection = TRect(20, 10, 60, 50);
  OpenAs(false);
  OptionSelForm->TBN->setValue(4);
  OptionSelForm->BOk->click();
  EXPECT_EQ(Outline.AskedN, 4);
  EXPECT_EQ(Fake->Selection, TRect(16, 6, 64, 54)) << "growing keeps the inflated rectangle";
  // An outline shrunk until nothing is traced hides the selection.
  Outline.Traced = TRect(0, 0, -1, -1);
  Fake->Selection = TRect(20, 10, 60, 50);
  OpenAs(true);
  OptionSelForm->TBN->setValue(3);
  OptionSelForm->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("MasquerSelection")));
  EXPECT_EQ(Fake->Selection, TRect(20, 10, 60, 50));
}

TEST_F(OptSelTest, TheTwoAmountsAreRememberedApartAndStored) {
  Fake->Selection = TRect(0, 0, 100, 100);
  OpenAs(true);
  OptionSelForm->TBN->setValue(20);
  OptionSelForm->BOk->click();
  OpenAs(false);
  EXPECT_EQ(OptionSelForm->TBN->value(), 10) << "the grow amount is its own";
  OptionSelForm->TBN->setValue(33);
  OptionSelForm->BOk->click();
  DestroyOwnedForms();
  OptionSelForm = nullptr;
  OpenAs(true);
  EXPECT_EQ(OptionSelForm->TBN->value(), 20);
  OptionSelForm->BAnnuler->click();
  OpenAs(false);
  EXPECT_EQ(OptionSelForm->TBN->value(), 33);
  OptionSelForm->BAnnuler->click();
}

TEST_F(OptSelTest, StoredAmountsAreClampedOrReadAsTen) {
  Fake->Selection = TRect(0, 0, 100, 100);
  OpenAs(false);
  OptionSelForm->BOk->click();
  const QString Section = QStringLiteral("OptionSelForm");
  {
    TIniFile Ini(DialogsIniFile);
    Ini.WriteString(Section, QStringLiteral("$Var0"), QStringLiteral("90"));
    Ini.WriteString(Section, QStringLiteral("$Var1"), QStringLiteral("many"));
    Ini.UpdateFile();
  }
  DestroyOwnedForms();
  OptionSelForm = nullptr;
  OpenAs(false);
  EXPECT_EQ(OptionSelForm->TBN->value(), 51);
  OptionSelForm->BAnnuler->click();
  OpenAs(true);
  EXPECT_EQ(OptionSelForm->TBN->value(), 10);
}

}  // namespace
