// The canvas size dialog: anchors, the fill colour or pattern, the layers moved along
// with their offset kept in the undo step, and the colour field's states.
#include "dialogs/geometry/Rec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "GeomFixture.h"
#include "controls/ColorEditor.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "document/Undo.h"
#include "pixel/ImgUtils24.h"
#include "texts/TextStore.h"

namespace {

using namespace gwtest;
using geomtest::GeomFixture;

// Resizes the canvas through the dialog and compares the background with what CanvasSize24 gives
// when called directly with the same arguments. One form serves all the openings in a test, so
// choices carry over from one to the next, and it is destroyed before the fake it was handed.
// Hooks replace the pattern's file dialog and loader. Step() reaches the undo item of the last
// change, where the offset applied to the layers is kept.
class RecTest : public GeomFixture {
 protected:
  std::unique_ptr<TRecadrerForm> Form;
  void Open() {
    if (!Form) Form = std::make_unique<TRecadrerForm>();
    Hand(Form.get());
    Form->show();
  }
  void TearDown() override {
    Form.reset();
    GeomFixture::TearDown();
  }
  void SetSize(int W, int H) {
    Form->EdiL->SetValue(W);
    Form->EdiH->SetValue(H);
  }
  TUndoItem* Step() const { return Fake->Document()->UndoList().CurrentUndo(); }
};

// The anchors count row by row from the top left. Going from 6 x 4 to 10 x 6 leaves 4 columns and
// 2 rows to share out, so anchor 5, middle row and right column, puts the old picture at (4, 1).
TEST_F(RecTest, EveryAnchorPlacesTheOldPicture) {
  struct Case {
    int Anchor;
    TPoint At;
  } Cases[] = {
      {0, {0, 0}}, {1, {2, 0}}, {2, {4, 0}}, {3, {0, 1}}, {4, {2, 1}},
      {5, {4, 1}}, {6, {0, 2}}, {7, {2, 2}}, {8, {4, 2}},
  };
  for (const Case& C : Cases) {
    EmptyImage();
    MakeBackground(6, 4);
    auto Top = TestPicture(2, 2, 3);
    Doc.AddLayer(Top.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
    auto Want = std::make_unique<TBitmap>();
    // Worked out before OK, while Background() is still the old picture.
    const TRect Placed =
        CanvasSize24(Background(), Want.get(), 10, 6, 0x0000FF, static_cast<TPosition>(C.Anchor), nullptr, nullptr);
    Open();
    Form->ColorEdit->SetColor(0x0000FF);
    // The form still has the anchor of the pass before, so each pass also shows that a click
    // replaces the earlier choice.
    Form->TB[C.Anchor]->click();
    EXPECT_EQ(static_cast<int>(Form->ImgPos()), C.Anchor);
    SetSize(10, 6);
    Form->BOk->click();
    EXPECT_EQ(Placed.TopLeft(), C.At) << "anchor " << C.Anchor;
    EXPECT_EQ(Form->RPos(), Placed);
    EXPECT_TRUE(SameBitmaps(*Want, *Background())) << "anchor " << C.Anchor;
    EXPECT_EQ(Layer(1)->Pos, TPoint(1 + C.At.X, 1 + C.At.Y)) << "anchor " << C.Anchor;
    // Flags 5 and 6 hold the x and y by which the layers were moved: for anchor 8 they are 4 and
    // 2, and the layer goes from (1, 1) to (5, 3).
    EXPECT_EQ(Step()->GetFlag(5), C.At.X);
    EXPECT_EQ(Step()->GetFlag(6), C.At.Y);
    EXPECT_EQ(Fake->LastStepKind(), TModifInfo::miBkgAll);
    EXPECT_EQ(Fake->LastStepTitle(), QStringLiteral("Taille de la zone de travail"));
  }
  // Only one anchor button is down at a time.
  int Down = 0;
  for (QToolButton* B : Form->TB) Down += B->isChecked() ? 1 : 0;
  EXPECT_EQ(Down, 1);
}

TEST_F(RecTest, SmallerCanvasCutsTheEdges) {
  struct Case {
    int Anchor;
    // Where the left edge of the old picture lands on the new canvas. One column of 11 has to go:
    // the centre's half of -1 comes to 0, so it loses the right column just as anchor 3 does,
    // while anchor 5 gives -1 and loses the left one.
    int Left;
  } Cases[] = {{4, 0}, {5, -1}, {3, 0}};
  for (const Case& C : Cases) {
    EmptyImage();
    MakeBackground(11, 6);
    auto Old = Copy(*Background());
    Open();
    Form->TB[C.Anchor]->click();
    SetSize(10, 6);
    Form->BOk->click();
    EXPECT_EQ(Form->RPos().Left, C.Left) << "anchor " << C.Anchor;
    // The column that stays first is old column -Left.
    EXPECT_EQ(PixelAt(*Background(), 0, 3), PixelAt(*Old, -C.Left, 3)) << "anchor " << C.Anchor;
    EXPECT_EQ(PixelAt(*Background(), 9, 3), PixelAt(*Old, 9 - C.Left, 3)) << "anchor " << C.Anchor;
  }
}

TEST_F(RecTest, PercentUnitAndCommandFlow) {
  MakeBackground(10, 6);
  Open();
  Form->CmbUnit->setCurrentIndex(static_cast<int>(TSizeUnit::suPercent));
  EXPECT_DOUBLE_EQ(Form->EdiL->Value(), 100.0);
  // The field now counts in percent: 120 percent of 10 pixels is 12, which EdiLargeur shows in
  // pixels. The height stays at its own 100 percent, 6.
  Form->EdiL->SetValue(120);
  EXPECT_EQ(Form->EdiLargeur->text(), QStringLiteral("12"));
  EXPECT_EQ(Form->EdiHauteur->text(), QStringLiteral("6")) << "no aspect lock in this dialog";
  EXPECT_EQ(Form->EdiMem->text(), BitmapMemoryText(12, 6));
  Form->BOk->click();
  EXPECT_EQ(Background()->Width(), 12);
  EXPECT_EQ(Background()->Height(), 6);
  // The whole sequence is compared, so a further call or another order fails here. The change has
  // to lie between DebutAction and FinAction.
  EXPECT_EQ(Fake->Calls, (QStringList{"DebutAction", "MajMenus", "MajMenus", "TailleChangee", "FinAction"}));
  EXPECT_EQ(Fake->Steps(), QStringList{QStringLiteral("1 Taille de la zone de travail")});
}

TEST_F(RecTest, SameSizeOrCancelChangesNothing) {
  MakeBackground(10, 6);
  const auto Before = Copy(*Background());
  Open();
  // OK with the size unchanged closes the dialog like a normal OK but leaves no undo step.
  Form->BOk->click();
  EXPECT_TRUE(Form->isHidden());
  EXPECT_FALSE(HasUndoCall());
  Open();
  SetSize(20, 20);
  Form->BAnnuler->click();
  EXPECT_FALSE(HasUndoCall());
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
}

TEST_F(RecTest, EmptyFieldWarns) {
  MakeBackground(10, 6);
  Open();
  Form->EdiH->setText(QString());
  Form->BOk->click();
  EXPECT_EQ(Messages, QStringList{GetTrDldGlb1});
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(HasUndoCall());
}

// In a palette image the colour field is read-only but stays enabled, and a colour picked on the
// image still gets through. With an alpha background the field is disabled and picks are ignored.
TEST_F(RecTest, PaletteImageTakesTheTopLeftColour) {
  MakeBackground(10, 6);
  Doc.ColorCount = 16;
  SetBitmapPixel(*Background(), 0, 0, 0x123456);
  Open();
  EXPECT_EQ(Form->ColorEdit->Color(), TColor(0x123456));
  EXPECT_TRUE(Form->ColorEdit->ReadOnly());
  EXPECT_TRUE(Form->ColorEdit->isEnabled());
  EXPECT_FALSE(Form->CBMotif->isEnabled());
  EXPECT_EQ(Form->DialogMode, TMainDialogMode::dmPipette);
  Form->ChangerCouleur(0x00FF00);
  EXPECT_EQ(Form->ColorEdit->Color(), TColor(0x00FF00)) << "a colour picked on the image is taken";
}

TEST_F(RecTest, AlphaBackgroundGetsATransparentMargin) {
  MakeBackground(4, 4);
  // The mask has to exist before the dialog opens, since that is when the colour is fixed to white
  // and the eyedropper mode is left out.
  Layer(0)->CheckCreateMask(false);
  Open();
  EXPECT_FALSE(Form->ColorEdit->isEnabled());
  EXPECT_EQ(Form->ColorEdit->Color(), clWhite);
  EXPECT_EQ(Form->DialogMode, TMainDialogMode::dmModal);
  Form->ChangerCouleur(0x00FF00);
  EXPECT_EQ(Form->ColorEdit->Color(), clWhite) << "the background needs transparency";
  SetSize(6, 4);
  Form->TB[0]->click();
  Form->BOk->click();
  const TBitmap* Mask = Layer(0)->Mask();
  ASSERT_EQ(Mask->Width(), 6);
  // In the mask 0 is opaque and 255 transparent. Anchored at the top left, the old picture covers
  // columns 0 to 3 and the new area is columns 4 and 5.
  EXPECT_EQ(PixelAt(*Mask, 3, 1) & 0xFF, 0u) << "the old picture stays opaque";
  EXPECT_EQ(PixelAt(*Mask, 5, 1) & 0xFF, 255u) << "the new area is transparent";
  EXPECT_EQ(PixelAt(*Background(), 5, 1), clWhite);
}

TEST_F(RecTest, PatternIsTiledUnderThePicture) {
  MakeBackground(4, 4);
  auto Pattern = BitmapFromPattern({"ab", "ba"}, {{'a', 0x0000FF}, {'b', 0x00FF00}});
  int Loads = 0;
  GeomDialogHooks.OpenPatternDialog = [](QWidget*) { return QStringLiteral("/patterns/damier.png"); };
  GeomDialogHooks.LoadPattern = [&](const QString& Name, TBitmap* B, TBitmap* M) {
    ++Loads;
    EXPECT_EQ(Name, QStringLiteral("/patterns/damier.png"));
    B->Assign(Pattern.get());
    M->SetSize(0, 0);
    return true;
  };
  Open();
  EXPECT_FALSE(Form->EdiMotif->isEnabled());
  // Ticking the box with no file chosen yet opens the pattern dialog, here the hook, and the name
  // it returns fills the field and enables it.
  Form->CBMotif->click();
  EXPECT_TRUE(Form->CBMotif->isChecked());
  EXPECT_EQ(Form->EdiMotif->Text(), QStringLiteral("/patterns/damier.png"));
  EXPECT_TRUE(Form->EdiMotif->isEnabled());
  auto Want = std::make_unique<TBitmap>();
  // No anchor button is clicked in this test, so the expected picture uses the centre, the anchor
  // a new form starts with.
  CanvasSize24(Background(), Want.get(), 8, 8, Form->ColorEdit->Color(), TPosition::poCenter, Pattern.get(), nullptr);
  SetSize(8, 8);
  Form->BOk->click();
  EXPECT_EQ(Loads, 1);
  EXPECT_TRUE(SameBitmaps(*Want, *Background()));
}

// When the pattern dialog returns no name, the tick is taken back and the file button stays
// disabled, so the box cannot be on without a file.
TEST_F(RecTest, PatternBoxWithoutFileIsClearedAgain) {
  MakeBackground(4, 4);
  GeomDialogHooks.OpenPatternDialog = [](QWidget*) { return QString(); };
  Open();
  Form->CBMotif->click();
  EXPECT_FALSE(Form->CBMotif->isChecked());
  EXPECT_FALSE(Form->SBMotif->isEnabled());
}

// The load fails at OK, after the size was accepted. The change is then dropped as a whole: the
// picture and the layer's position stay, no undo step is left, and Busy is back at 0, so the
// action was closed as well.
TEST_F(RecTest, UnreadablePatternLeavesEverythingAsItWas) {
  MakeBackground(4, 4);
  auto Top = TestPicture(2, 2, 3);
  Doc.AddLayer(Top.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  const auto Before = Copy(*Background());
  GeomDialogHooks.OpenPatternDialog = [](QWidget*) { return QStringLiteral("/gone.png"); };
  GeomDialogHooks.LoadPattern = [](const QString&, TBitmap*, TBitmap*) { return false; };
  Open();
  Form->CBMotif->click();
  SetSize(8, 8);
  Form->BOk->click();
  EXPECT_TRUE(SameBitmaps(*Before, *Background()));
  EXPECT_EQ(Layer(1)->Pos, TPoint(1, 1));
  EXPECT_EQ(Fake->Document()->UndoList().Count(), 0) << "no undo step for a change not made";
  EXPECT_EQ(Fake->Busy, 0);
}

TEST_F(RecTest, SizeBeyondTheMemoryIsRefused) {
  MakeBackground(10, 6);
  // The limit allows 30,000 bytes, while 60000 x 60000 at 3 bytes a pixel needs 10.8 billion, more
  // than 32 bits can hold.
  MaxDialogBitmapBytes = 100 * 100 * 3;
  Open();
  SetSize(60000, 60000);
  Form->BOk->click();
  // The limit is a global that outlives the form, so it is put back before the checks.
  MaxDialogBitmapBytes = 0;
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(HasUndoCall());
  EXPECT_EQ(Background()->Width(), 10);
}

TEST_F(RecTest, ChoicesStayForTheNextOpening) {
  MakeBackground(10, 6);
  Open();
  Form->TB[8]->click();
  Form->CmbUnit->setCurrentIndex(static_cast<int>(TSizeUnit::suPercent));
  Form->ColorEdit->SetColor(0x112233);
  // Even Cancel keeps the anchor, unit and colour. Open then shows the same form again, so this
  // covers what the form itself holds, not what a new one would read back.
  Form->BAnnuler->click();
  Open();
  EXPECT_EQ(Form->ImgPos(), TPosition::poBottomRight);
  EXPECT_TRUE(Form->TB[8]->isChecked());
  EXPECT_EQ(Form->CmbUnit->currentIndex(), int(TSizeUnit::suPercent));
  EXPECT_EQ(Form->ColorEdit->Color(), TColor(0x112233));
}

}  // namespace
