// The tone range and white balance dialogs opened from the real main window: the levels
// from its Adjust menu item, OK checked on the document with its one undo step and
// Repeat; the shadows and highlights item; the white balance from its toolbar button,
// taking the colours clicked in the image.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "ShellFixture.h"
#include "commands/ToneRangeCommands.h"
#include "controls/ColorEditor.h"
#include "controls/MySlider.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/WBalance.h"
#include "document/Undo.h"
#include "shell/ImgForm.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

using ToneRangeShell = DialogShellTest;

// Opens the levels, shadows and highlights, and white balance dialogs from their actions in the
// main window and checks the document after OK. Expected pictures come from running the matching
// pixel function on a copy of the source, except for shadows and highlights, where a change is
// enough. Opening a dialog already makes its undo step, and OK must leave exactly that one. The
// white balance is also registered as the eyedropper dialog, through which clicks in the image
// reach its colour fields. The last test checks that a selection being drawn keeps it from opening
// at all.
TEST_F(ToneRangeShell, LevelsOpenFromTheAdjustMenuAndOkChangesTheDocumentOnce) {
  MakeForm();
  OpenImage(32, 24);
  auto Pic = TestPicture(32, 24);
  Form->LeFond()->Assign(Pic.get());
  Form->MajMenus();
  QAction* A = Item("MenuReglageNiveaux");
  ASSERT_TRUE(A);
  EXPECT_TRUE(A->isEnabled());
  A->trigger();
  auto* D = dynamic_cast<TLevelsForm*>(Form->DialogueForm());
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(D->isVisible());
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Niveaux"));
  ASSERT_EQ(Steps(), 1);
  D->TBInt1->setValue(40);
  D->TBInt3->setValue(-30);
  D->BOk->click();
  EXPECT_FALSE(D->isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  auto Expected = Copy(*Pic);
  // The 40 and -30 are the two sliders moved above. 85, 0 and 170 are the settings left as the
  // dialog opened with them.
  ApplyLevels(Expected.get(), 85, 40, 0, 170, -30, TRect(0, 0, 32, 24));
  EXPECT_TRUE(SameBitmaps(*Expected, *Form->LeFond()));
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Niveaux"));
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Niveaux")));
  // Undone first so that Repeat starts from the original picture and must give Expected again; on
  // the changed picture the levels would be applied twice.
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  // Repeat on the picture as it is: the same levels again, as a step of its own.
  Form->MenuEditionRepeter->trigger();
  EXPECT_TRUE(SameBitmaps(*Expected, *Form->LeFond()));
}

TEST_F(ToneRangeShell, ShadowsHighlightsIsAnItemOfTheAdjustMenu) {
  MakeForm();
  OpenImage(32, 24);
  auto Pic = TestPicture(32, 24);
  Form->LeFond()->Assign(Pic.get());
  QAction* A = Item("MenuReglageTons");
  ASSERT_TRUE(A);
  EXPECT_EQ(A->menu(), nullptr) << "an item, not a submenu";
  EXPECT_EQ(A->text(), QStringLiteral("Tons sombres / Tons clairs..."));
  // The fixed tone commands sit in the Adjust menu itself.
  EXPECT_TRUE(Form->MenuReglage->actions().contains(Item("MenuReglageTonsSombres")));
  A->trigger();
  auto* D = dynamic_cast<TLevelsExForm*>(Form->DialogueForm());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Tons sombres / Tons clairs"));
  // Moves one cursor away from its starting place, so that OK has something to change.
  D->Slider->SetCursorPos(0, 50);
  D->BOk->click();
  EXPECT_FALSE(SameBitmaps(*Pic, *Form->LeFond()));
  EXPECT_EQ(Steps(), 1);
}

TEST_F(ToneRangeShell, WhiteBalanceTakesTheColoursClickedInTheImage) {
  MakeForm();
  TNewImgForm* Doc = OpenImage(32, 24);
  // Two flat halves, dark for x below 16 and light from there on, so each click reads an exact
  // colour wherever it lands in its half.
  auto Pic = MakeBitmap(32, 24, [](int X, int) -> TColor { return X < 16 ? RGB(30, 40, 50) : RGB(210, 220, 230); });
  Form->LeFond()->Assign(Pic.get());
  Form->MajMenus();
  QAction* Button = Item("BtnBlancs");
  ASSERT_TRUE(Button);
  EXPECT_TRUE(Button->isEnabled());
  Button->trigger();
  auto* D = dynamic_cast<TWBalanceForm*>(Form->PipetteForm());
  ASSERT_NE(D, nullptr) << "an eyedropper dialog";
  EXPECT_EQ(Steps(), 1);
  // The first click, at x = 3, fills the first colour field with the dark half; the second, at x =
  // 20, fills the other with the light half. The handler needs each point twice, in view and in
  // bitmap coordinates.
  Doc->ImgMouseDown(Qt::LeftButton, Qt::NoModifier, Doc->View->BmpToClient(TPoint(3, 5)), TPoint(3, 5));
  Doc->ImgMouseDown(Qt::LeftButton, Qt::NoModifier, Doc->View->BmpToClient(TPoint(20, 5)), TPoint(20, 5));
  EXPECT_EQ(D->ColorEdit1->Color(), RGB(30, 40, 50));
  EXPECT_EQ(D->ColorEdit2->Color(), RGB(210, 220, 230));
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond())) << "the picks draw nothing";
  D->BOk->click();
  auto Expected = Copy(*Pic);
  ApplyWhiteBalance(Expected.get(), 0, true, RGB(30, 40, 50), true, RGB(210, 220, 230), TRect(0, 0, 32, 24));
  EXPECT_TRUE(SameBitmaps(*Expected, *Form->LeFond()));
  // The two picks become the ends of the range: RGB(30, 40, 50) turns black and RGB(210, 220, 230)
  // white, which also takes out the colour cast.
  EXPECT_EQ(PixelAt(*Form->LeFond(), 2, 2), clBlack);
  EXPECT_EQ(PixelAt(*Form->LeFond(), 30, 2), clWhite);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Form->PipetteForm(), nullptr);
}

TEST_F(ToneRangeShell, NeitherRoadOpensTheWhiteBalanceWhileASelectionIsDrawn) {
  MakeForm();
  OpenImage(24, 16);
  bool Drawing = true;
  // Holds Drawing by reference, so changing the variable later is enough to let the dialog open.
  FakeParts.SelectionDrawing = [&] { return Drawing; };
  for (const char* Name : {"MenuReglageBlancs", "BtnBlancs"}) {
    Item(Name)->trigger();
    EXPECT_EQ(Form->DialogueForm(), nullptr) << Name;
    // A refused opening must not leave an empty undo step behind.
    EXPECT_EQ(Steps(), 0) << Name;
  }
  // The same menu item now opens the dialog, which shows that the drawn selection alone held it
  // back.
  Drawing = false;
  Item("MenuReglageBlancs")->trigger();
  auto* Box = qobject_cast<QDialog*>(Form->DialogueForm());
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Steps(), 1);
  // Closes the dialog so that it is not still open when the fixture is taken down.
  Box->reject();
}

}  // namespace
