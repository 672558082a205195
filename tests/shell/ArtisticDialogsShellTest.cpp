// The artistic and cell dialogs on the real main window: each menu item is offered and
// opens its dialog over an undo step of its own title; the watercolour and the grid, each
// opened from its menu item, change the picture as their engine routines do in one step
// that undo and Repeat walk; with the English pack the dialogs speak it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "ShellFixture.h"
#include "commands/ArtisticCommands.h"
#include "controls/ColorEditor.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreDiv.h"
#include "document/SelectionMask.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "pixel/FiltresBmp.h"
#include "pixel/FiltresComposes.h"
#include "platform/Arith.h"
#include "support/BitmapTest.h"
#include "view/SelectionControl.h"

namespace {

using namespace gwtest;

// Drives the artistic and cell dialogs through the real menu items and checks each result against
// the engine routine called directly on a copy of the same picture. The fixture fills the open
// document with a known picture and hands that picture back, which gives every test its reference
// for cancel and undo. A test calls MakeForm, then OpenPicture, and only then triggers an item;
// the open dialog is reached through Form->DialogueForm(). The expected pictures hold only if the
// direct call gets the values set in the dialog, and for the watercolour the same random seed.
class ArtisticShell : public DialogShellTest {
 protected:
  // The language and the text store outlive a test, so the English pack loaded by one would
  // otherwise reach the next.
  void TearDown() override {
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // The document opens at the wanted size first, then its background takes the picture made with
  // seed 5. The caller owns the returned picture.
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H, 5);
    Form->LeFond()->Assign(Pic.get());
    return Pic;
  }
};

TEST_F(ArtisticShell, EachItemOpensItsDialogOverItsOwnStep) {
  MakeForm();
  const auto Pic = OpenPicture(48, 40);
  for (const TCommandRecord* R : ArtisticCommands()) {
    SCOPED_TRACE(R->Item);
    QAction* A = Item(R->Item);
    ASSERT_TRUE(A);
    // The enabled state is read only after a menu refresh, since the picture was opened without
    // one here.
    Form->MajMenus();
    EXPECT_TRUE(A->isEnabled());
    A->trigger();
    auto* Dlg = dynamic_cast<TFilterNForm*>(Form->DialogueForm());
    ASSERT_NE(Dlg, nullptr);
    EXPECT_EQ(Dlg->CommandRecord(), R);
    EXPECT_EQ(Dlg->windowTitle(), Form->TitreMenu(A));
    // The undo step exists as soon as the dialog opens, before any OK; cancelling must take it
    // away again and leave zero steps.
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), Form->TitreMenu(A));
    Dlg->BAnnuler->click();
    EXPECT_EQ(Form->DialogueForm(), nullptr);
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  }
}

TEST_F(ArtisticShell, WatercolourFromItsMenuItemIsOneStepThatUndoAndRepeatWalk) {
  MakeForm();
  const auto Pic = OpenPicture(48, 40);
  Item("MenuFiltreAquarelle")->trigger();
  auto* Aqua = dynamic_cast<TAquaForm*>(Form->DialogueForm());
  ASSERT_NE(Aqua, nullptr);
  Aqua->TBN->setValue(3);
  Aqua->CBContour->setChecked(true);
  // The watercolour draws at random: one seed for the dialog and the engine.
  Rng::RandSeed = 77;
  Aqua->BOk->click();
  EXPECT_FALSE(Aqua->isVisible());
  ASSERT_EQ(Steps(), 1);
  auto Want = Copy(*Pic);
  // The click on OK has drawn numbers from the shared generator, so the seed is set back for the
  // reference to draw the same ones.
  Rng::RandSeed = 77;
  Watercolor(Want.get(), 3, true, true, TRect(0, 0, 48, 40));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Aquarelle")));
  // A different seed shows that Repeat runs the filter anew. Want already holds the first
  // watercolour, so the second is laid over it, as in the document.
  Rng::RandSeed = 78;
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  Rng::RandSeed = 78;
  Watercolor(Want.get(), 3, true, true, TRect(0, 0, 48, 40));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
}

TEST_F(ArtisticShell, GridInsideTheSelectionStrokesItsOutline) {
  MakeForm();
  const auto Pic = OpenPicture(60, 50);
  Form->EnfantActif()->Sel->setVisible(true);
  Form->EnfantActif()->Sel->SetBmpSelRect(TRect(10, 8, 50, 44));
  Item("MenuFiltreQuadrillage")->trigger();
  auto* Grid = dynamic_cast<TGridForm*>(Form->DialogueForm());
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Grid->LblN->text(), QStringLiteral("Taille des cellules : 50 pixels"));
  Grid->TBN->setValue(9);
  Grid->ColorEdit->SetColor(clRed);
  Grid->BOk->click();
  ASSERT_EQ(Steps(), 1);
  // The grid inside, the red outline along the selection, the rest untouched.
  auto Want = Copy(*Pic);
  const TRect Sel(10, 8, 50, 44);
  CellGrid(Want.get(), 9, clRed, 1, false, true, true, false, Sel);
  // A hand-filled target stands in for the window's selection, with the same bitmap rectangle, so
  // the outline routine can run on the copy.
  TSelMaskTarget T;
  T.Bitmap = Want.get();
  T.Visible = true;
  T.BmpSelRect = Sel;
  DrawSelectionOutline(T, clRed, 1, true, QString());
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  // Row 8 is the top edge of the selection and column 30 its middle, so this pixel must belong to
  // the outline.
  EXPECT_EQ(PixelAt(*Form->LeFond(), 30, 8), clRed);
  // The tolerated area is the selection grown by one pixel on each side: 10, 8, 50, 44 becomes 9,
  // 7, 51, 45.
  EXPECT_TRUE(SameOutside(*Pic, *Form->LeFond(), TRect(9, 7, 51, 45)));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

TEST_F(ArtisticShell, WithTheEnglishPackTheDialogsSpeakIt) {
  ResetLanguageState();
  ResetTextStore();
  // The hook has to be in place before MakeForm, which is what leads to its call; the assertion
  // after it relies on that.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  OpenPicture(48, 40);
  Item("MenuFiltreFusain")->trigger();
  auto* Charcoal = dynamic_cast<TCharcoalForm*>(Form->DialogueForm());
  ASSERT_NE(Charcoal, nullptr);
  EXPECT_EQ(Charcoal->RBCharcoal->text(), QStringLiteral("Charcoal"));
  EXPECT_EQ(Charcoal->CBChalk->text(), QStringLiteral("White chalk"));
  // Only the absence of the French word is checked, because the label also carries a value.
  EXPECT_FALSE(Charcoal->LblN->text().startsWith(QStringLiteral("Tons"))) << Charcoal->LblN->text().toStdString();
  Charcoal->BAnnuler->click();
  Item("MenuFiltreCroix")->trigger();
  auto* Cross = dynamic_cast<TCrossPointForm*>(Form->DialogueForm());
  ASSERT_NE(Cross, nullptr);
  EXPECT_EQ(Cross->CmbStyle->itemText(0), QStringLiteral("Cross"));
  EXPECT_TRUE(Cross->LblN->text().contains(QStringLiteral("11"))) << Cross->LblN->text().toStdString();
  EXPECT_FALSE(Cross->LblN->text().startsWith(QStringLiteral("Longueur"))) << Cross->LblN->text().toStdString();
  Cross->BAnnuler->click();
  Item("MenuFiltreQuadrillage")->trigger();
  auto* Grid = dynamic_cast<TGridForm*>(Form->DialogueForm());
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Grid->CBVert->text(), QStringLiteral("Vertical lines"));
  Grid->BAnnuler->click();
}

}  // namespace
