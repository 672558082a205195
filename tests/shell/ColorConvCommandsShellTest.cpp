// The colour conversion dialogs on the real main window: each menu item opens its dialog
// over an undo step of its own title; the grey dialog, opened from its menu item or its
// toolbar button, greys the picture as one step that undo and redo walk and Repeat runs
// again; neither road opens it while a selection is being drawn.
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "ShellFixture.h"
#include "commands/ColorConvCommands.h"
#include "controls/DlgEx.h"
#include "dialogs/filters/ColorConv.h"
#include "pixel/Filtres24.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

using ColorConvShell = DialogShellTest;

TEST_F(ColorConvShell, EachItemOpensItsDialogOverItsOwnStep) {
  MakeForm();
  OpenImage(24, 16);
  auto Pic = TestPicture(24, 16);
  Form->LeFond()->Assign(Pic.get());
  for (const TCommandRecord* R : ColorConvCommands()) {
    SCOPED_TRACE(R->Item);
    QAction* A = Item(R->Item);
    ASSERT_TRUE(A);
    EXPECT_TRUE(A->isEnabled());
    A->trigger();
    auto* Dlg = dynamic_cast<TFilterNForm*>(Form->DialogueForm());
    ASSERT_NE(Dlg, nullptr);
    EXPECT_EQ(Dlg->CommandRecord(), R);
    EXPECT_EQ(Dlg->windowTitle(), Form->TitreMenu(A));
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), Form->TitreMenu(A));
    Dlg->BAnnuler->click();
    EXPECT_EQ(Form->DialogueForm(), nullptr);
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  }
}

TEST_F(ColorConvShell, GreyFromItsMenuItemIsOneStepThatUndoRedoAndRepeatWalk) {
  MakeForm();
  OpenImage(24, 16);
  auto Pic = TestPicture(24, 16);
  Form->LeFond()->Assign(Pic.get());
  Item("MenuReglageGris")->trigger();
  auto* Gray = dynamic_cast<TGrayForm*>(Form->DialogueForm());
  ASSERT_NE(Gray, nullptr);
  EXPECT_TRUE(Gray->isVisible());
  Gray->RBRed->setChecked(true);
  Gray->BOk->click();
  EXPECT_FALSE(Gray->isVisible());
  ASSERT_EQ(Steps(), 1);
  auto Want = Copy(*Pic);
  GrayScaleMode(Want.get(), 2, TRect(0, 0, 24, 16));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Niveaux de gris")));
  // Repeat: a second step; red grey of a grey picture changes nothing more.
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
}

TEST_F(ColorConvShell, GreyButtonOpensTheSameDialogAndNeitherRoadOpensItWhileASelectionIsDrawn) {
  MakeForm();
  OpenImage(24, 16);
  bool Drawing = false;
  FakeParts.SelectionDrawing = [&] { return Drawing; };
  Item("BtnGris")->trigger();
  auto* Box = qobject_cast<QDialog*>(Form->DialogueForm());
  ASSERT_NE(dynamic_cast<TGrayForm*>(Box), nullptr);
  EXPECT_EQ(Steps(), 1);
  Box->reject();
  EXPECT_EQ(Steps(), 0);
  Drawing = true;
  for (const char* Name : {"MenuReglageGris", "BtnGris"}) {
    Item(Name)->trigger();
    EXPECT_EQ(Form->DialogueForm(), nullptr) << Name;
    EXPECT_EQ(Steps(), 0) << Name;
  }
}

}  // namespace
