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
  // The last amount asked for, negative for a shrink.
  int AskedN = 0;
  bool InflateSelectionShape(int N, TRect& Result) override {
    AskedN = N;
    Result = Traced;
    return true;
  }
};

// Opens the dialog by MenuSelModifClick, as the menu does, and not by the base fixture's Open.
// OptionSelForm() gives access to the form's pointer itself, which is why the tests can clear it
// as well as read it.
class OptSelTest : public SelDialogTest {
 protected:
  void SetUp() override {
    SelDialogTest::SetUp();
    // A picture large enough for the rectangles below.
    Layer()->SetSize(PictureW, PictureH);
    Fake->SelectionVisible = true;
  }
  static constexpr int PictureW = 200, PictureH = 150;
  void TearDown() override {
    // The pointer is shared by the whole program, so it is cleared here to keep a later test from
    // finding this one's form.
    OptionSelForm() = nullptr;
    SelDialogTest::TearDown();
  }
  void OpenAs(bool Shrink) {
    MenuSelModifClick(FakeDialogContext(*Fake), Shrink, Shrink ? QStringLiteral("Contracter") : QStringLiteral("Dilater"));
  }
};

TEST_F(OptSelTest, GrowingShowsAndAppliesTheInflatedRectangle) {
  Fake->Selection = TRect(10, 10, 110, 90);
  OpenAs(false);
  ASSERT_NE(OptionSelForm(), nullptr);
  EXPECT_EQ(OptionSelForm()->windowTitle(), QStringLiteral("Dilater"));
  EXPECT_EQ(OptionSelForm()->TBN->value(), 10);
  // The label names the last pixel inside, while TRect stores the edge just past it. Growing
  // 10..110 by 10 on each side gives 0..120, shown as 0 to 119 with L=120.
  EXPECT_EQ(OptionSelForm()->LblInfos->text(), QStringLiteral("0:0 => 119:99 (L=120  H=100)"));
  EXPECT_EQ(OptionSelForm()->LblEpaisseur->text(), QStringLiteral("Largeur : 10"));
  OptionSelForm()->BOk->click();
  EXPECT_EQ(Fake->Selection, TRect(0, 0, 120, 100));
  EXPECT_EQ(Steps(), 0) << "no undo step";
}

TEST_F(OptSelTest, ShrinkingToNothingShowsAQuestionMarkAndHidesTheSelection) {
  // Taking 10 from each side of a 15 x 15 selection would leave 15 - 20 = -5, so no rectangle
  // remains to show.
  Fake->Selection = TRect(0, 0, 15, 15);
  OpenAs(true);
  EXPECT_EQ(OptionSelForm()->LblInfos->text(), QStringLiteral("?"));
  OptionSelForm()->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("MasquerSelection")));
  EXPECT_FALSE(Fake->Calls.join(u' ').contains(QStringLiteral("SetSelectionRect")));
  Fake->Selection = TRect(0, 0, 40, 30);
  OpenAs(true);
  OptionSelForm()->TBN->setValue(5);
  OptionSelForm()->BOk->click();
  // A shrink that leaves something is applied as usual: 0..40 by 0..30 less 5 on each side is
  // 5..35 by 5..25.
  EXPECT_EQ(Fake->Selection, TRect(5, 5, 35, 25));
}

TEST_F(OptSelTest, AFreeFormOutlineGrowsOrShrinksWithTheRectangle) {
  // Built over the same Fake, it becomes the one the dialog asks, as AskedN shows below.
  TOutlineCommands Outline(*Fake);
  Outline.Shape = TMyShape::ssBitmap;
  Fake->Selection = TRect(20, 10, 60, 50);
  Outline.Traced = TRect(3, 4, 20, 30);
  OpenAs(true);
  OptionSelForm()->TBN->setValue(6);
  OptionSelForm()->BOk->click();
  // One method serves both directions, and a shrink passes its amount as a negative number.
  EXPECT_EQ(Outline.AskedN, -6);
  // The old corner (20, 10) is added to Traced: 20 + 3 = 23, 10 + 4 = 14, 20 + 20 = 40 and 10 + 30
  // = 40.
  EXPECT_EQ(Fake->Selection, TRect(23, 14, 40, 40)) << "the traced bounds at the old corner";
  Fake->Selection = TRect(20, 10, 60, 50);
  OpenAs(false);
  OptionSelForm()->TBN->setValue(4);
  OptionSelForm()->BOk->click();
  // The outline is asked to grow too, although the rectangle is taken from the inflated selection
  // and not from Traced.
  EXPECT_EQ(Outline.AskedN, 4);
  EXPECT_EQ(Fake->Selection, TRect(16, 6, 64, 54)) << "growing keeps the inflated rectangle";
  // An outline shrunk until nothing is traced hides the selection.
  Outline.Traced = TRect(0, 0, -1, -1);
  Fake->Selection = TRect(20, 10, 60, 50);
  OpenAs(true);
  OptionSelForm()->TBN->setValue(3);
  OptionSelForm()->BOk->click();
  EXPECT_TRUE(Called(QStringLiteral("MasquerSelection")));
  // The frame is only hidden; the selection's rectangle keeps its old value.
  EXPECT_EQ(Fake->Selection, TRect(20, 10, 60, 50));
}

TEST_F(OptSelTest, AGrownSelectionStopsAtThePicturesEdges) {
  // The frame placed on the picture is clipped to it, and the result shown while the bar
  // moves is that clipped rectangle.
  const struct {
    const char* Name;
    TMyShape Shape;
    TRect Selection;
    int N;
    // Shown counts to the last pixel and Placed to the edge past it. In the first case 150..195
    // grows to 140..205 and is cut at 200, so the label reads 140 to 199 with L=60.
    const char* Shown;
    TRect Placed;
  } Cases[] = {
      {"right and bottom", TMyShape::ssRect, TRect(150, 100, 195, 145), 10, "140:90 => 199:149 (L=60  H=60)",
       TRect(140, 90, 200, 150)},
      {"left and top", TMyShape::ssEllipse, TRect(5, 3, 50, 40), 8, "0:0 => 57:47 (L=58  H=48)",
       TRect(0, 0, 58, 48)},
      {"every side", TMyShape::ssRect, TRect(2, 2, 198, 148), 5, "0:0 => 199:149 (L=200  H=150)",
       TRect(0, 0, 200, 150)},
      {"a free-form outline", TMyShape::ssBitmap, TRect(180, 20, 199, 60), 6, "174:14 => 199:65 (L=26  H=52)",
       TRect(174, 14, 200, 66)},
      {"inside stays whole", TMyShape::ssRect, TRect(40, 40, 80, 70), 10, "30:30 => 89:79 (L=60  H=50)",
       TRect(30, 30, 90, 80)},
  };
  TOutlineCommands Outline(*Fake);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Outline.Shape = C.Shape;
    // A 1 x 1 outline unlike any expected result, so the free-form case would fail if growing took
    // its bounds from here.
    Outline.Traced = TRect(0, 0, 1, 1);
    Fake->Selection = C.Selection;
    OpenAs(false);
    OptionSelForm()->TBN->setValue(C.N);
    // Read before OK, so the clipping must already show while the amount is being chosen.
    EXPECT_EQ(OptionSelForm()->LblInfos->text(), QString::fromLatin1(C.Shown));
    OptionSelForm()->BOk->click();
    EXPECT_EQ(Fake->Selection, C.Placed);
  }
  EXPECT_FALSE(Called(QStringLiteral("MasquerSelection")));
}

TEST_F(OptSelTest, TheTwoAmountsAreRememberedApartAndStored) {
  Fake->Selection = TRect(0, 0, 100, 100);
  OpenAs(true);
  OptionSelForm()->TBN->setValue(20);
  OptionSelForm()->BOk->click();
  OpenAs(false);
  // The shrink has just stored 20, yet the grow dialog still opens at its own starting value of
  // 10.
  EXPECT_EQ(OptionSelForm()->TBN->value(), 10) << "the grow amount is its own";
  OptionSelForm()->TBN->setValue(33);
  OptionSelForm()->BOk->click();
  // With the form gone, both amounts can come back only from the stored settings.
  DestroyOwnedForms();
  OptionSelForm() = nullptr;
  OpenAs(true);
  EXPECT_EQ(OptionSelForm()->TBN->value(), 20);
  OptionSelForm()->BAnnuler->click();
  OpenAs(false);
  EXPECT_EQ(OptionSelForm()->TBN->value(), 33);
  // Cancel closes the dialog without needing any value to be applied, as only the amounts it
  // opened with matter here.
  OptionSelForm()->BAnnuler->click();
}

TEST_F(OptSelTest, StoredAmountsAreClampedOrReadAsTen) {
  Fake->Selection = TRect(0, 0, 100, 100);
  OpenAs(false);
  OptionSelForm()->BOk->click();
  const QString Section = QStringLiteral("OptionSelForm");
  {
    // The inner block ends the file object's life before the dialog opens again, and UpdateFile
    // writes the entries out so that the dialog can read them.
    TIniFile Ini(DialogsIniFile);
    // $Var0 belongs to growing and $Var1 to shrinking. The number 90 is above the slider's range
    // and must come back as 51.
    Ini.WriteString(Section, QStringLiteral("$Var0"), QStringLiteral("90"));
    // A text that is not a number cannot be clamped, so the amount falls back to 10.
    Ini.WriteString(Section, QStringLiteral("$Var1"), QStringLiteral("many"));
    Ini.UpdateFile();
  }
  DestroyOwnedForms();
  OptionSelForm() = nullptr;
  OpenAs(false);
  EXPECT_EQ(OptionSelForm()->TBN->value(), 51);
  OptionSelForm()->BAnnuler->click();
  OpenAs(true);
  EXPECT_EQ(OptionSelForm()->TBN->value(), 10);
}

}  // namespace
