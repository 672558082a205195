// The perspective and horizon corrections opened from the Image menu of the real main
// window: the items are enabled for a true-colour image, OK changes the document in one
// undo step that Undo takes back, and Cancel leaves it as it was.
#include <QCheckBox>
#include <QPushButton>

#include "ShellFixture.h"
#include "controls/MySlider.h"
#include "dialogs/geometry/Horizon.h"
#include "dialogs/geometry/Perspective.h"
#include "document/Undo.h"
#include "shell/ImgForm.h"
#include "support/LayerFacts.h"

namespace {

using namespace gwtest;

// Drives the two geometry corrections through their Image menu actions on a shown main window, and
// judges them by comparing the layer facts and the undo count taken before and after. Each test
// gets its own 400 by 300 document from SetUp, moves a slider in the dialog, clicks a button and
// then reads the background through Fond. The dialogs are reached through accessors that still
// hold them after the click, so TearDown has to destroy them.
class CorrectionShellTest : public DialogShellTest {
 protected:
  TMainForm* F = nullptr;
  TNewImgForm* D = nullptr;
  void SetUp() override {
    DialogShellTest::SetUp();
    F = MakeShownForm();
    auto Pic = TestPicture(400, 300, 3);
    D = F->NouvelleImage(Pic.get(), QStringLiteral("/p/building.png"), TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete PerspectiveForm();
    // The accessor is cleared after the delete, so that the next test does not find a dangling
    // pointer behind it.
    PerspectiveForm() = nullptr;
    delete HorizonForm();
    HorizonForm() = nullptr;
    DialogShellTest::TearDown();
  }
  TBitmap* Fond() { return D->Image()->Layers()->GetItem(0)->Bitmap(); }
};

TEST_F(CorrectionShellTest, PerspectiveFromTheImageMenuCropsInOneStep) {
  QAction* A = Item("MenuImagePerspective");
  ASSERT_NE(A, nullptr);
  F->MajMenus();
  EXPECT_TRUE(A->isEnabled());
  const auto Before = LayerFactsOf(*D->Image());
  const int Count = Steps();
  A->trigger();
  ASSERT_NE(PerspectiveForm(), nullptr);
  ASSERT_TRUE(PerspectiveForm()->isVisible());
  // The vertical guides converge upward, symmetrically.
  PerspectiveForm()->SliderTop->SetPosProperty(0, 60);
  PerspectiveForm()->BOk->click();
  EXPECT_TRUE(PerspectiveForm()->isHidden());
  EXPECT_EQ(Steps(), Count + 1);
  EXPECT_EQ(F->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Correction de perspective"));
  // The width is still 400 after the correction, so the change is proved by the layer facts below
  // and not by the size.
  EXPECT_EQ(Fond()->Width(), 400);
  EXPECT_NE(LayerFactsOf(*D->Image()), Before);
  F->Undo();
  EXPECT_EQ(LayerFactsOf(*D->Image()), Before);
}

TEST_F(CorrectionShellTest, HorizonFromTheImageMenuTurnsAndCancelKeepsTheImage) {
  QAction* A = Item("MenuImageHorizon");
  ASSERT_NE(A, nullptr);
  F->MajMenus();
  EXPECT_TRUE(A->isEnabled());
  const auto Before = LayerFactsOf(*D->Image());
  const int Count = Steps();
  A->trigger();
  ASSERT_NE(HorizonForm(), nullptr);
  // Fifty positions past the middle of the range: Cancel is tested with a moved slider, since an
  // untouched one would prove little.
  HorizonForm()->SliderTop->SetPosProperty(0, HorizonForm()->SliderTop->Max() / 2 + 50);
  HorizonForm()->BAnnuler->click();
  EXPECT_EQ(Steps(), Count);
  EXPECT_EQ(LayerFactsOf(*D->Image()), Before);
  A->trigger();
  HorizonForm()->SliderTop->SetPosProperty(0, HorizonForm()->SliderTop->Max() / 2 + 50);
  HorizonForm()->BOk->click();
  EXPECT_EQ(Steps(), Count + 1);
  EXPECT_LT(Fond()->Width(), 400) << "the crop is on by default";
  F->Undo();
  EXPECT_EQ(LayerFactsOf(*D->Image()), Before);
}

}  // namespace
