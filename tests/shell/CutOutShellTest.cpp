// Edit > "Détourage optimisé..." through the main window: a selection that holds no pixel
// of the current layer is refused with the warning before the dialog opens.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "ShellFixture.h"
#include "controls/CommandDialog.h"
#include "dialogs/selection/Detour.h"

namespace {

using namespace gwtest;

class CutOutShellTest : public DialogShellTest {
 protected:
  TNewImgForm* Doc = nullptr;

  void SetUp() override {
    DialogShellTest::SetUp();
    MakeShownForm();
    Doc = OpenImage(40, 30);
    // A 12 x 10 layer at (2, 2) above the background, current.
    auto Pic = TestPicture(12, 10, 3);
    Form->Image()->AddLayer(Pic.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
    Form->Image()->SetLayerIndex(1);
    CatchMessageBoxes();
  }
  void Select(const TRect& R) {
    Doc->Sel->SetShape(TMyShape::ssRect);
    Doc->Sel->SetBmpSelRect(R);
    Doc->Sel->setVisible(true);
  }
  // Triggers the item from its menu; true when the cut-out dialog opened (it is closed
  // again at once).
  bool TriggerAndCloseTheDialog() {
    emit Form->MenuEdition->aboutToShow();
    QAction* A = Item("MenuEditionDetourage");
    EXPECT_TRUE(A->isEnabled());
    bool Opened = false;
    QTimer Closer;
    Closer.setInterval(0);
    QObject::connect(&Closer, &QTimer::timeout, [&] {
      if (auto* D = qobject_cast<TDetourForm*>(QApplication::activeModalWidget())) {
        Opened = true;
        D->reject();
      }
    });
    Closer.start();
    A->trigger();
    Closer.stop();
    return Opened;
  }
};

TEST_F(CutOutShellTest, ASelectionOutsideTheLayerWarnsAndOpensNothing) {
  Select(TRect(20, 16, 36, 28));
  EXPECT_FALSE(TriggerAndCloseTheDialog());
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Aucun pixel à traiter !")});
  EXPECT_EQ(Steps(), 0);
}

TEST_F(CutOutShellTest, ASelectionOverTheLayerOpensTheDialog) {
  Select(TRect(5, 4, 30, 22));  // part of it lies on the layer
  EXPECT_TRUE(TriggerAndCloseTheDialog());
  EXPECT_TRUE(Messages.isEmpty());
  ASSERT_NE(CommandDialogForm<TDetourForm>(), nullptr);
  EXPECT_FALSE(CommandDialogForm<TDetourForm>()->isVisible());
}

}  // namespace
