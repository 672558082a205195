// The mask image effect and texture dialogs opened from the real main window's menu items:
// each opens over its own undo step, its OK changes the document as its record does,
// undo walks it back (the background's key colour too), Cancel leaves no trace.
#include <QAction>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "ShellFixture.h"
#include "commands/MaskTextureCommands.h"
#include "commands/RunOnBitmap.h"
#include "controls/ColorEditor.h"
#include "controls/DlgEx.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/VC.h"
#include "document/Undo.h"
#include "files/BmpOE2.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// Each case works on a picture it also holds itself: OpenPicture returns the untouched original,
// and a copy of it run through the command's record gives the expected result. The record gets its
// mask from Prepared, which reads the same file the dialog loads, so dialog and record start from
// equal input.
class EffectDialogCommands : public DialogShellTest {
 protected:
  // The menu states are refreshed last, once the image is open, because a disabled QAction ignores
  // trigger(). The returned bitmap belongs to the test and stays as it was when the dialog changes
  // the document.
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
  // A grey ramp from black on the left to white on the right, saved as a PNG file.
  QString MaskFile() {
    auto B = MakeBitmap(16, 8, [](int x, int) {
      // Sixteen columns spread over the full range: x = 0 gives 0, x = 8 gives 136 and x = 15
      // gives 255.
      const int V = x * 17;
      return RGB(V, V, V);
    });
    const QString Path = Dir.filePath(QStringLiteral("ramp.png"));
    EXPECT_TRUE(SaveBitmapFile(Path, B.get()));
    return Path;
  }
  std::unique_ptr<TBitmap> Prepared(const QString& File) {
    auto B = std::make_unique<TBitmap>();
    QString Name = File;
    EXPECT_TRUE(LoadBitmapFile(Name, B.get(), QString()));
    PrepareMaskPicture(B.get(), false, 0);
    return B;
  }
};

TEST_F(EffectDialogCommands, MaskEffectOpensFromItsMenuAndItsOkIsTheRecord) {
  MakeForm();
  const auto Pic = OpenPicture(30, 20);
  const QString File = MaskFile();
  QAction* A = Item("MenuVeilcraft");
  ASSERT_TRUE(A->isEnabled());
  A->trigger();
  auto* VC = dynamic_cast<TVCForm*>(Form->DialogueForm());
  ASSERT_NE(VC, nullptr) << "the dialog registers itself";
  // The step exists as soon as the dialog opens, before anything is confirmed; Cancel has to drop
  // it again.
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Veilcraft"));
  // Cancel: no step, the picture as it was.
  VC->BAnnuler->click();
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));

  A->trigger();
  VC->LoadMask(File, false);
  VC->ColorEdit->SetColor(RGB(10, 200, 30));
  VC->SEOpacite->SetValue(80);
  // Taken before the click on OK, which ends the dialog; the same values then drive the record on
  // the copy.
  const TCommandValues Values = VC->RecordValues();
  VC->BOk->click();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  // Still one step: OK keeps the one made at opening and adds no second.
  ASSERT_EQ(Steps(), 1);
  auto P = std::make_shared<TVeilcraftPictures>();
  P->Mask = Prepared(File);
  auto Want = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(VeilcraftRecordWith(P), Values, Want.get(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

TEST_F(EffectDialogCommands, TransparencyGivesTheBackgroundItsKeyColourAndUndoTakesItBack) {
  MakeForm();
  const auto Pic = OpenPicture(30, 20);
  const QString File = MaskFile();
  Item("MenuVeilcraft")->trigger();
  auto* VC = dynamic_cast<TVCForm*>(Form->DialogueForm());
  ASSERT_NE(VC, nullptr);
  EXPECT_TRUE(VC->PopTransparence->isEnabled()) << "one layer";
  VC->LoadMask(File, false);
  VC->LstFormat->SetItemIndex(vmTransparent);
  // The signal is emitted by hand so that the dialog's reaction to a choice runs, whether or not
  // setting the index from code announces it.
  emit VC->LstFormat->OnSelectItem(true);
  EXPECT_FALSE(VC->SEOpacite->isEnabled()) << "no alpha mask: full opacity";
  VC->BOk->click();
  ASSERT_EQ(Steps(), 1);
  EXPECT_TRUE(Form->LeFond()->Transparent);
  // Column 0 lies under the black end of the ramp and takes the key colour; column 29, at the
  // other end, keeps its own pixel.
  EXPECT_EQ(PixelAt(*Form->LeFond(), 0, 0), VeilcraftKeyColour) << "the dark side";
  EXPECT_EQ(PixelAt(*Form->LeFond(), 29, 0), PixelAt(*Pic, 29, 0)) << "the white side";
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  // The flag is checked apart from the pixels, as undo must restore both.
  EXPECT_FALSE(Form->LeFond()->Transparent);
}

TEST_F(EffectDialogCommands, TextureOpensFromItsMenuAndItsOkIsTheRecord) {
  MakeForm();
  const auto Pic = OpenPicture(30, 20);
  const QString File = MaskFile();
  QAction* A = Item("MenuTextureAutre");
  ASSERT_TRUE(A->isEnabled());
  A->trigger();
  auto* T = dynamic_cast<TTextureForm*>(Form->DialogueForm());
  ASSERT_NE(T, nullptr);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Texture"));
  T->LoadTexture(File, false);
  T->TBOpacite->setValue(90);
  T->TBRelief->setValue(30);
  const TCommandValues Values = T->RecordValues();
  T->BOk->click();
  ASSERT_EQ(Steps(), 1);
  auto Want = Copy(*Pic);
  ASSERT_TRUE(RunOnBitmap(TextureRecordWith(std::shared_ptr<const TBitmap>(Prepared(File))), Values, Want.get(),
                          nullptr));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  // Without this check, a texture that changed nothing in either the dialog or the record would
  // pass the comparison above.
  EXPECT_FALSE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

}  // namespace
