// The curves dialog opened from the real main window's menu item: it opens over its own
// undo step, a curve dragged in its plot and OK change the document as the curve tables
// do, Repeat lays them again, undo walks them back, Cancel leaves no trace; with the
// English pack the dialog speaks it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>

#include "ShellFixture.h"
#include "commands/CurvesCommands.h"
#include "controls/DlgEx.h"
#include "controls/LastFilter.h"
#include "dialogs/filters/Courbes.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "support/BitmapTest.h"
#include "view/PathControl.h"

namespace {

using namespace gwtest;

class CurvesDialogCommands : public DialogShellTest {
 protected:
  void TearDown() override {
    DialogShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
  static void Mouse(TPathControl* P, QEvent::Type Type, TPoint Plot, Qt::MouseButtons Held) {
    const TPoint C = P->BmpToClient(Plot);
    const QPoint Q(C.X, C.Y);
    QMouseEvent E(Type, QPointF(Q), QPointF(P->mapToGlobal(Q)), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  Held, Qt::NoModifier);
    QApplication::sendEvent(P, &E);
  }
  static void Drag(TPathControl* P, TPoint From, TPoint To) {
    Mouse(P, QEvent::MouseButtonPress, From, Qt::LeftButton);
    Mouse(P, QEvent::MouseMove, To, Qt::LeftButton);
    Mouse(P, QEvent::MouseButtonRelease, To, Qt::NoButton);
  }
};

TEST_F(CurvesDialogCommands, CurvesOpenFromTheirMenuAndOkAppliesTheTables) {
  MakeForm();
  const auto Pic = OpenPicture(24, 16);
  QAction* A = Item("MenuReglageCourbes");
  ASSERT_TRUE(A->isEnabled());
  ResetLastFilter();
  A->trigger();
  auto* Curves = dynamic_cast<TCourbesForm*>(Form->DialogueForm());
  ASSERT_NE(Curves, nullptr) << "the dialog registers itself";
  EXPECT_TRUE(Curves->isVisible());
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Courbes"));
  // Brighter midtones on every channel, less blue.
  Drag(Curves->Path, {128, 127}, {128, 80});
  Curves->CmbCouche->setCurrentIndex(3);
  Drag(Curves->Path, {255, 0}, {255, 40});
  const TCurveSet Held = Curves->Curves();
  Curves->BOk->click();
  EXPECT_FALSE(Curves->isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  TCurveTables T = BuildCurveTables(Held);
  CombineMasterCurve(T);
  auto Want = Copy(*Pic);
  ApplyCurveTables(Want.get(), T, TRect(0, 0, 24, 16));
  EXPECT_FALSE(SameBitmaps(*Pic, *Want));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  // Repeat: a second step, the tables laid again over the first result.
  EXPECT_TRUE(Form->MenuEditionRepeter->text().endsWith(QStringLiteral("Courbes")));
  Form->MenuEditionRepeter->trigger();
  EXPECT_EQ(Steps(), 2);
  ApplyCurveTables(Want.get(), T, TRect(0, 0, 24, 16));
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  // Cancel after a live preview: no trace, and the curves are kept for the next time.
  const auto Before = Copy(*Form->LeFond());
  const int StepsBefore = Steps();
  A->trigger();
  auto* Box = qobject_cast<QDialog*>(Form->DialogueForm());
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Curves->Curves(), Held);
  Curves->CBRealTime->setChecked(true);
  EXPECT_FALSE(SameBitmaps(*Before, *Form->LeFond()));
  Box->reject();
  EXPECT_TRUE(SameBitmaps(*Before, *Form->LeFond()));
  EXPECT_EQ(Steps(), StepsBefore);
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  Form->MenuEditionUndo->trigger();
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

TEST_F(CurvesDialogCommands, WithTheEnglishPackTheDialogSpeaksIt) {
  ResetLanguageState();
  ResetTextStore();
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  OpenPicture(24, 16);
  Item("MenuReglageCourbes")->trigger();
  auto* Curves = dynamic_cast<TCourbesForm*>(Form->DialogueForm());
  ASSERT_NE(Curves, nullptr);
  EXPECT_EQ(Curves->windowTitle(), QStringLiteral("Curves"));
  EXPECT_EQ(Curves->CBRealTime->text(), QStringLiteral("Direct preview"));
  EXPECT_EQ(Curves->BReset->text(), QStringLiteral("Reset"));
  EXPECT_EQ(Curves->BApercu->text(), QStringLiteral("Preview"));
  EXPECT_EQ(Curves->CmbCouche->itemText(1), QStringLiteral("Red"));
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Curves"));
  Curves->BAnnuler->click();
}

}  // namespace
