// The twirl, trapezoid and lens dialogs opened from the real main window's menu items:
// OK changes the document as the engine does, in one undo step that Undo walks back,
// Repeat runs it again, Cancel leaves no trace, and the Layer menu's trapezoid grows
// the layer and moves it back by half its growth.
#include <QAction>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "ShellFixture.h"
#include "commands/DistortCommands.h"
#include "controls/DlgEx.h"
#include "controls/LastFilter.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/Trapez.h"
#include "document/Undo.h"
#include "pixel/NewTransform.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// The accessors TwirlForm(), TrapezForm() and LensForm() give assignable references to pointers
// that outlive a single test. Each test opens a picture, triggers a menu item, moves a bar and
// clicks a button, then compares the document with pixels it holds or computes itself.
class DistortDialogShell : public DialogShellTest {
 protected:
  void TearDown() override {
    // The base teardown runs while the pointers are still set. They are cleared afterwards, so the
    // next test's null check can pass only on a dialog which that test opened.
    DialogShellTest::TearDown();
    TwirlForm() = nullptr;
    TrapezForm() = nullptr;
    LensForm() = nullptr;
  }
  // The returned picture is the caller's untouched reference for later comparisons. The menu
  // states are refreshed once it is in place, because a disabled action ignores trigger().
  std::unique_ptr<TBitmap> OpenPicture(int W, int H) {
    OpenImage(W, H);
    auto Pic = TestPicture(W, H);
    Form->LeFond()->Assign(Pic.get());
    Form->UpdateMenuStates();
    return Pic;
  }
  static void Slide(QSlider* Bar, int Value) {
    // setValue sends no key event. The Shift click adds a press and a release on the bar, and
    // Shift moves no slider, so Value stays as set.
    Bar->setValue(Value);
    QTest::keyClick(Bar, Qt::Key_Shift);
  }
};

TEST_F(DistortDialogShell, TwirlFromTheFilterMenuIsOneStepThatUndoAndRepeatFollow) {
  MakeForm();
  const auto Pic = OpenPicture(40, 30);
  QAction* A = Item("MenuFiltreSpirale");
  ASSERT_TRUE(A->isEnabled());
  ResetLastFilter();
  A->trigger();
  ASSERT_NE(TwirlForm(), nullptr);
  ASSERT_TRUE(TwirlForm()->isVisible());
  EXPECT_EQ(Form->DialogueForm(), TwirlForm());
  EXPECT_EQ(Steps(), 0) << "nothing changes before OK";
  Slide(TwirlForm()->TBN, 10);
  TwirlForm()->BOk->click();
  EXPECT_FALSE(TwirlForm()->isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(Form->ListeUndo()->CurrentUndo()->Caption(), QStringLiteral("Spirale"));
  auto Want = Copy(*Pic);
  // The bar's 10 must reach the engine as 5, half its position.
  SpiralTransform(Pic.get(), Want.get(), 5, clWhite, TRect(0, 0, 40, 30), TAntialiasMode::amBicubic, false);
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  Form->MenuEditionUndo->trigger();
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
  Form->MenuEditionRedo->trigger();
  EXPECT_TRUE(SameBitmaps(*Want, *Form->LeFond()));
  ASSERT_TRUE(LastFilter.Event);
  // The stored handler is called directly, not through the Repeat item. It must work on the
  // current pixels, so the expected result twirls Want once more and does not start again from
  // Pic.
  LastFilter.Event(LastFilter.Sender);
  EXPECT_EQ(Steps(), 2);
  auto Twice = Copy(*Want);
  SpiralTransform(Want.get(), Twice.get(), 5, clWhite, TRect(0, 0, 40, 30), TAntialiasMode::amBicubic, false);
  EXPECT_TRUE(SameBitmaps(*Twice, *Form->LeFond()));
}

TEST_F(DistortDialogShell, LensCancelLeavesNoTrace) {
  MakeForm();
  const auto Pic = OpenPicture(30, 30);
  Item("MenuFiltreSphere")->trigger();
  ASSERT_NE(LensForm(), nullptr);
  // Moving the bar first makes Cancel drop a changed setting, not a dialog left as it opened.
  Slide(LensForm()->TBN, 15);
  LensForm()->BAnnuler->click();
  EXPECT_FALSE(LensForm()->isVisible());
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(SameBitmaps(*Pic, *Form->LeFond()));
}

TEST_F(DistortDialogShell, TrapezoidFromTheLayerMenuWidensTheLayerAndUndoPutsItBack) {
  MakeForm();
  OpenPicture(60, 40);
  auto L = TestPicture(20, 10, 4);
  Form->Image()->AddLayer(L.get(), nullptr, TPoint(15, 12), 100, QStringLiteral("#1"));
  Form->Image()->SetLayerIndex(1);
  Form->UpdateMenuStates();
  QAction* A = Item("MenuCalqueTransformTrapeze");
  ASSERT_TRUE(A->isEnabled());
  A->trigger();
  ASSERT_NE(TrapezForm(), nullptr);
  ASSERT_TRUE(TrapezForm()->isVisible());
  Slide(TrapezForm()->TB1, 200);
  // Taken before OK closes the dialog, so the windowless run below gets the same settings.
  const TCommandValues V = TrapezForm()->Values();
  TrapezForm()->BOk->click();
  TLayerItem* Item1 = Form->Image()->Layers()->GetItem(1);
  ASSERT_EQ(Steps(), 1);
  // The layer grows from 20 to 40 pixels. Half of the 20 gained is taken off its left edge, 15 -
  // 10 = 5, and the top stays at 12.
  EXPECT_EQ(Item1->Bitmap()->Width(), 40);
  EXPECT_EQ(Item1->Pos, TPoint(5, 12));
  // The same record on a copy of the image, with no window: the same layer.
  TMyImageLayered Copy;
  Copy.AddBackground(Form->LeFond(), nullptr, QStringLiteral("#0"));
  Copy.AddLayer(L.get(), nullptr, TPoint(15, 12), 100, QStringLiteral("#1"));
  // RunOnLayer is given no index, so the layer to change has to be made current first.
  Copy.SetLayerIndex(1);
  ASSERT_TRUE(RunOnLayer(TrapezeLayerCommand, V, Copy));
  EXPECT_TRUE(SameBitmaps(*Copy.Layers()->GetItem(1)->Bitmap(), *Item1->Bitmap()));
  EXPECT_EQ(Copy.Layers()->GetItem(1)->Pos, Item1->Pos);
  Form->MenuEditionUndo->trigger();
  // Fetched again after Undo, so the checks do not depend on the old layer object surviving it.
  Item1 = Form->Image()->Layers()->GetItem(1);
  EXPECT_TRUE(SameBitmaps(*L, *Item1->Bitmap()));
  EXPECT_EQ(Item1->Pos, TPoint(15, 12));
}

}  // namespace
