// Edit > Clear on the current layer, and the gate of the menu shortcuts.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcutEvent>

#include "ShellFixture.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;
using ClearAndKeysTest = ShellTest;

TEST_F(ClearAndKeysTest, ClearFillsWithTheBackgroundColourOrTransparency) {
  TMainForm* F = MakeForm();
  TColor PaletteBack = clBlue;
  FakeParts.PaletteColor = [&](bool Back) { return Back ? PaletteBack : clBlack; };

  // No alpha, no transparent colour: the palette's background colour, antialiased edge.
  TNewImgForm* D = OpenImage(12, 8);
  F->LeBitmap()->Canvas()->Brush.Color = clRed;
  F->LeBitmap()->Canvas()->FillRect(TRect(0, 0, 12, 8));
  const auto Before = Copy(*F->LeBitmap());
  D->Sel->setVisible(true);
  D->Sel->SetBmpSelRect(TRect(2, 1, 20, 4));
  F->EffacerSelection();
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 2, 1), clBlue);
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 11, 3), clBlue) << "the rectangle is cut to the layer";
  EXPECT_TRUE(SameOutside(*Before, *F->LeBitmap(), TRect(2, 1, 12, 4)));

  // A transparent background: its transparent colour, sharp edge.
  F->LeFond()->Transparent = true;
  F->LeFond()->SetTransparentColor(clLime);
  D->Sel->SetBmpSelRect(TRect(0, 5, 3, 7));
  F->EffacerSelection();
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 1, 6), clLime);

  // A layer with alpha and a plain rectangle: the mask becomes white there only.
  auto L = SolidBitmap(6, 6, clGreen);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(4, 0), 100, QStringLiteral("#1"));
  D->Image()->CurrentLayer()->CheckCreateMask(false);
  D->Sel->SetBmpSelRect(TRect(5, 1, 7, 3));
  F->EffacerSelection();
  EXPECT_EQ(GetBitmapPixel(*F->LeMasque(), 1, 1) & 0xFF, 255);
  EXPECT_EQ(GetBitmapPixel(*F->LeMasque(), 3, 3) & 0xFF, 0);
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 1, 1), clGreen);

  // A shaped selection goes through the selection mask: the ellipse becomes transparent,
  // the corners of its rectangle stay opaque.
  F->LeMasque()->Canvas()->Brush.Color = clBlack;
  F->LeMasque()->Canvas()->FillRect(TRect(0, 0, 6, 6));
  D->Sel->SetShape(TMyShape::ssEllipse);
  D->Sel->SetBmpSelRect(TRect(4, 0, 10, 6));
  F->EffacerSelection();
  EXPECT_EQ(GetBitmapPixel(*F->LeMasque(), 3, 3) & 0xFF, 255);
  EXPECT_EQ(GetBitmapPixel(*F->LeMasque(), 0, 0) & 0xFF, 0);
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 3, 3), clGreen) << "the colours stay";

  // Nothing of the layer selected: nothing happens.
  D->Image()->SetLayerIndex(0);
  D->Sel->SetShape(TMyShape::ssRect);
  D->Sel->SetBmpSelRect(TRect(30, 30, 40, 40));
  const auto Still = Copy(*F->LeBitmap());
  F->EffacerSelection();
  EXPECT_TRUE(SameBitmaps(*Still, *F->LeBitmap()));
}

TEST_F(ClearAndKeysTest, MenuShortcutsWaitForKeyboardCommands) {
  TMainForm* F = MakeForm();
  int Runs = 0;
  QAction* Item = F->MenuImage->addAction(QStringLiteral("Essai"));
  Item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  QObject::connect(Item, &QAction::triggered, [&] { ++Runs; });
  auto Press = [&] {
    QShortcutEvent E(Item->shortcut(), 0);
    QCoreApplication::sendEvent(Item, &E);
  };
  Press();
  EXPECT_EQ(Runs, 1);
  F->DebutDialogueEx();
  Press();
  EXPECT_EQ(Runs, 1) << "refused while a nested dialog is open";
  F->FinDialogueEx();
  bool Editing = true;
  FakeParts.PaletteEditFocused = [&] { return Editing; };
  Press();
  EXPECT_EQ(Runs, 1) << "refused while a palette edit has the focus";
  Editing = false;
  Press();
  EXPECT_EQ(Runs, 2);

  // Shortcuts of other windows are not the main window's business.
  QAction Other(QStringLiteral("Autre"));
  int OtherRuns = 0;
  QObject::connect(&Other, &QAction::triggered, [&] { ++OtherRuns; });
  F->DebutDialogueEx();
  QShortcutEvent E(QKeySequence(Qt::CTRL | Qt::Key_K), 0);
  QCoreApplication::sendEvent(&Other, &E);
  EXPECT_EQ(OtherRuns, 1);
  F->FinDialogueEx();
}

}  // namespace
