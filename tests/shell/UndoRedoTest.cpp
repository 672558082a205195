// Undo and Redo of the main window with the document values a step carries, and Repeat.
#include <QAction>

#include "ShellFixture.h"
#include "document/LayerStack.h"
#include "shell/StatusPanel.h"
#include "view/MyImageLayeredView.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;
using UndoRedoTest = ShellTest;

// The step holds the values as they stood when it was prepared. Undo puts them back and keeps the
// present ones for Redo, so both directions are checked on the same three things: colour count,
// resolution and one pixel.
TEST_F(UndoRedoTest, ColourCountAndResolutionFollowTheStep) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10, 256);
  D->Image()->ResolutionX = 72.125;
  // Has to come before the edits: 256 colours and 72.125 are what Undo returns to, while the
  // values set below come back only through Redo.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Mode"));
  SetBitmapPixel(*F->LeBitmap(), 1, 1, clRed);
  F->SetNbCouleurs(0);
  // Four decimals, so that the rounding shows: 300.4567 comes back from Redo as 300.457, while
  // 72.125 already fits in three decimals and returns unchanged.
  D->Image()->ResolutionX = 300.4567;

  F->MenuEditionUndoClick(F->MenuEditionUndo);
  EXPECT_EQ(F->NbCouleurs(), 256);
  EXPECT_DOUBLE_EQ(D->Image()->ResolutionX, 72.125);
  EXPECT_NE(GetBitmapPixel(*F->LeBitmap(), 1, 1), clRed);
  EXPECT_FALSE(F->MenuEditionUndo->isEnabled());
  EXPECT_TRUE(F->MenuEditionRedo->isEnabled());
  EXPECT_EQ(F->StatusPanels[0]->Text(), QStringLiteral("Prêt")) << "the busy state was left";

  // The sender here is the button, where other tests pass the menu item; the result must not
  // depend on it.
  F->MenuEditionRedoClick(F->BtnRedo);
  EXPECT_EQ(F->NbCouleurs(), 0);
  EXPECT_DOUBLE_EQ(D->Image()->ResolutionX, 300.457) << "kept to three decimals";
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 1, 1), clRed);
}

// A grid in centimetres or inches reads the document's resolution, also after Undo and
// Redo changed it.
TEST_F(UndoRedoTest, TheGridFollowsTheDocumentsResolution) {
  // GridWidth stays at 16 throughout. Unit 2 gives the resolution itself (150 or 300), unit 1
  // gives it divided by 2.54 (about 59.06 or 118.11), and unit 0 gives the plain 16 whatever the
  // resolution.
  struct Case {
    int Unit;
    double Undone, Redone;
  } Cases[] = {{2, 150.0, 300.0}, {1, 150.0 / 2.54, 300.0 / 2.54}, {0, 16.0, 16.0}};
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  D->View->GridWidth = 16;
  D->Image()->ResolutionX = 150;
  // One step serves all the cases: each pass ends with Redo, which leaves the resolution at 300
  // for the first check of the next pass.
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Resolution"));
  D->Image()->ResolutionX = 300;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Unit);
    D->View->GridUnit = C.Unit;
    EXPECT_DOUBLE_EQ(D->View->CalcGridWidth(), C.Redone);
    F->MenuEditionUndoClick(F->MenuEditionUndo);
    EXPECT_DOUBLE_EQ(D->View->CalcGridWidth(), C.Undone);
    F->MenuEditionRedoClick(F->MenuEditionRedo);
    EXPECT_DOUBLE_EQ(D->View->CalcGridWidth(), C.Redone);
  }
  D->Image()->ResolutionX = 0;
  D->View->GridUnit = 2;
  EXPECT_DOUBLE_EQ(D->View->CalcGridWidth(), 96.0) << "a document without a resolution counts 96";
}

TEST_F(UndoRedoTest, BackgroundSizeChangeRefreshesEverything) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  auto L = SolidBitmap(4, 4, clBlue);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  F->PreparerUndo(TModifInfo::miBkgAll, QStringLiteral("Taille"));
  // Preparing a step on the background makes, or keeps, layer 0 the current one.
  EXPECT_EQ(D->Image()->LayerIndex(), 0);
  F->LeFond()->SetSize(40, 30);
  // Changed after the step was prepared, so that Undo has something to reset: the current layer
  // must return to 0, and the selection must be hidden and its flag cleared.
  D->Image()->SetLayerIndex(1);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  F->Undo();
  EXPECT_EQ(F->LeFond()->Width(), 20);
  EXPECT_EQ(D->Image()->LayerIndex(), 0);
  EXPECT_FALSE(D->SelVisible());
  EXPECT_FALSE(D->UneSelection);
  // The text must be written anew from the restored size, not left at 40x30.
  EXPECT_EQ(F->StatusPanels[1]->Text(), QStringLiteral("20x10x16M"));
}

TEST_F(UndoRedoTest, StepOnAnotherLayerBecomesCurrent) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  auto L = SolidBitmap(4, 4, clBlue);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  D->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#2"));
  D->Image()->SetLayerIndex(1);
  F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Flou"));
  // Layer 2 is current when Undo runs, but the step belongs to layer 1, so Undo has to switch
  // layers before it restores.
  D->Image()->SetLayerIndex(2);
  D->Sel->setVisible(true);
  F->Undo();
  EXPECT_EQ(D->Image()->LayerIndex(), 1);
  EXPECT_FALSE(D->SelVisible()) << "the selection is hidden when the current layer changes";
}

// A layer's place and pixels, to compare before and after.
struct TLayerState {
  TPoint Pos;
  int W, H;
  std::string Pixels;
  bool operator==(const TLayerState& O) const {
    return Pos.X == O.Pos.X && Pos.Y == O.Pos.Y && W == O.W && H == O.H && Pixels == O.Pixels;
  }
};
// Bitmap and mask are digested separately, so a transformation that reaches only one of them still
// shows as a difference. The layer must have a mask, since it is dereferenced unchecked.
TLayerState StateOf(const TLayerItem* L) {
  return {L->Pos, L->Bitmap()->Width(), L->Bitmap()->Height(), std::to_string(BitmapDigest(*L->Bitmap())) + '/' + std::to_string(BitmapDigest(*L->Mask()))};
}

// A document of 20 x 10 with a bitmap layer of 4 x 3 (every pixel different, half of it
// transparent) at (3, 2) and a colour layer, which has no position.
TNewImgForm* OpenLayered(TMainForm* F) {
  auto Bkg = TestPicture(20, 10, 1);
  TNewImgForm* D = F->NouvelleImage(Bkg.get(), QStringLiteral("/images/stack.png"), TImageSourceType::srcFile, 0);
  auto Pic = TestPicture(4, 3, 9);
  // The two halves differ from left to right only. A top-bottom flip leaves this mask as it is,
  // and then the bitmap's digest alone shows the change.
  auto Mask = MakeBitmap(4, 3, [](int x, int) { return x < 2 ? clBlack : clWhite; });
  D->Image()->AddLayer(Pic.get(), Mask.get(), TPoint(3, 2), 100, QStringLiteral("#1"));
  D->Image()->AddLayerColor(clRed, 50, false, QStringLiteral("#2"));
  D->Image()->SetLayerIndex(0);
  return D;
}

TEST_F(UndoRedoTest, CanvasChangeUndoneAndRedoneMovesTheLayersAboveTheBackground) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenLayered(F);
  // This pointer is used across every Undo and Redo below, so the layer object must be moved in
  // place and not replaced.
  TLayerItem* L = D->Image()->Layers()->GetItem(1);
  // The canvas grows by 5 on the left and 4 at the top, as the canvas and shift
  // commands record it: the background changed, the layers moved, flags 5 and 6.
  F->PreparerUndo(TModifInfo::miBkgAll, QStringLiteral("Zone de travail"));
  F->LeFond()->SetSize(30, 16);
  OffsetAllLayers(F->Image(), 5, 4);
  // The flags must carry the same 5 and 4 that were given to OffsetAllLayers: Undo takes them off,
  // 8 - 5 = 3 and 6 - 4 = 2, and Redo adds them again.
  F->ListeUndo()->CurrentUndo()->SetFlag(5, 5);
  F->ListeUndo()->CurrentUndo()->SetFlag(6, 4);
  ASSERT_EQ(L->Pos, TPoint(8, 6));

  F->MenuEditionUndoClick(F->MenuEditionUndo);
  EXPECT_EQ(F->LeFond()->Width(), 20);
  EXPECT_EQ(L->Pos, TPoint(3, 2)) << "the layer goes back with the canvas";
  EXPECT_EQ(D->Image()->Layers()->GetItem(2)->Pos, TPoint(0, 0)) << "a colour layer has no position";
  F->MenuEditionRedoClick(F->MenuEditionRedo);
  EXPECT_EQ(F->LeFond()->Width(), 30);
  EXPECT_EQ(L->Pos, TPoint(8, 6));
  // A second Undo shows that Redo left the offset usable, neither lost nor applied twice.
  F->MenuEditionUndoClick(F->MenuEditionUndo);
  EXPECT_EQ(L->Pos, TPoint(3, 2));
}

TEST_F(UndoRedoTest, FlipOrTurnOfAllLayersUndoneAndRedone) {
  struct Case {
    int Kind;
    TPoint After;  // the layer's place in the transformed background
    int W, H;
  } Cases[] = {
      {1, {3, 5}, 4, 3},   // top-bottom: 10 - 2 - 3
      {2, {13, 2}, 4, 3},  // left-right: 20 - 3 - 4
      {3, {5, 3}, 3, 4},   // clockwise in 10 x 20: x' = 10 - 2 - 3, y' = 3
      {4, {2, 13}, 3, 4},  // counter-clockwise: x' = 2, y' = 20 - 3 - 4
      {5, {13, 5}, 4, 3},  // half turn
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    TMainForm* F = MakeForm();
    TNewImgForm* D = OpenLayered(F);
    TLayerItem* Bkg = D->Image()->Layers()->GetItem(0);
    TLayerItem* L = D->Image()->Layers()->GetItem(1);
    const TLayerState Before = StateOf(L);
    const uint64_t BkgBefore = BitmapDigest(*Bkg->Bitmap());
    F->PreparerUndo(TModifInfo::miBkgAll, QStringLiteral("Transformation"));
    // Kind 3 is clockwise and goes with Rotate270, kind 4 with Rotate90: the method names count
    // their angles counter-clockwise.
    switch (C.Kind) {
      case 1: Bkg->FlipVert(); break;
      case 2: Bkg->FlipHorz(); break;
      case 3: Bkg->Rotate270(); break;
      case 4: Bkg->Rotate90(); break;
      default: Bkg->Rotate180(); break;
    }
    FlipTurnAllLayers(F->Image(), C.Kind);
    // Must be the kind just applied. Kinds 1, 2 and 5 are their own inverse, but 3 and 4 undo each
    // other, so applying the same kind again on Undo would fail for the quarter turns only.
    F->ListeUndo()->CurrentUndo()->SetFlag(7, C.Kind);
    const TLayerState Done = StateOf(L);
    EXPECT_EQ(Done.Pos, C.After);
    EXPECT_EQ(Done.W, C.W);
    EXPECT_EQ(Done.H, C.H);
    EXPECT_NE(Done.Pixels, Before.Pixels) << "the layer's pixels follow the background";

    F->MenuEditionUndoClick(F->MenuEditionUndo);
    EXPECT_EQ(BitmapDigest(*D->Image()->Layers()->GetItem(0)->Bitmap()), BkgBefore);
    EXPECT_TRUE(StateOf(L) == Before) << "undo puts the layer back exactly";
    F->MenuEditionRedoClick(F->MenuEditionRedo);
    EXPECT_TRUE(StateOf(L) == Done) << "redo transforms it again";
    // Each pass starts with a new window and document; the pointers taken above are dead from here
    // on.
    Form.reset();
  }
}

TEST_F(UndoRedoTest, RepeatRunsTheCommandAgainWithItsSender) {
  TMainForm* F = MakeForm();
  OpenImage(20, 10);
  // The ampersand marks the shortcut letter and must be gone from the Repeat caption checked
  // below.
  QAction Item(QStringLiteral("&Négatif"));
  QObject* Seen = nullptr;
  int Runs = 0;
  EXPECT_FALSE(F->MenuEditionRepeter->isEnabled());
  EXPECT_EQ(F->MenuEditionRepeter->text(), QStringLiteral("Répéter"));
  // This only stores the command: Runs is still 1 after the first trigger. Item, Seen and Runs are
  // locals held by address, so they must outlive the last Repeat.
  F->DernierFiltre(TMainServices::TitreMenu(&Item), &Item,
                   [&](QObject* Sender) {
                     Seen = Sender;
                     ++Runs;
                   },
                   0);
  EXPECT_EQ(F->MenuEditionRepeter->text(), QStringLiteral("Répéter Négatif"));
  EXPECT_TRUE(F->MenuEditionRepeter->isEnabled());
  F->MenuEditionRepeter->trigger();
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Seen, &Item);

  // It survives switching documents and applies to the new active one.
  OpenImage(5, 5);
  F->MenuEditionRepeterClick();
  EXPECT_EQ(Runs, 2);
}

TEST_F(UndoRedoTest, RepeatConditions) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  struct Case {
    // Passed as the last argument of DernierFiltre. In the table, flag 0 refuses 256 colours,
    // flags 1 and 2 refuse a visible inverted selection, and flag 3 refuses when no selection is
    // visible but accepts a visible one.
    int Flag;
    bool Visible, Inverted;
    int Colors;
    bool Offered;
  } Cases[] = {
      {0, false, false, 0, true},  {0, false, false, 256, false}, {1, true, true, 0, false},
      {1, true, false, 0, true},   {2, true, true, 0, false},     {2, false, false, 0, true},
      {3, false, false, 0, false}, {3, true, false, 0, true},     {4, false, false, 0, false},
      {5, false, false, 0, false},
  };
  for (const Case& C : Cases) {
    D->Sel->setVisible(C.Visible);
    D->Sel->SetInvert(C.Inverted);
    F->SetNbCouleurs(C.Colors);
    // Called after the selection and colour count are set, because it works out the state of the
    // Repeat item itself.
    F->DernierFiltre(QStringLiteral("Filtre"), nullptr, [](QObject*) {}, C.Flag);
    EXPECT_EQ(F->MenuEditionRepeter->isEnabled(), C.Offered)
        << "flag " << C.Flag << " visible " << C.Visible << " inverted " << C.Inverted;
  }
  // A locked current layer, or a transparent background colour, offers nothing.
  D->Sel->setVisible(false);
  // Back to the conditions of the table's first row, which is offered, so that the lock alone
  // accounts for the refusal.
  F->SetNbCouleurs(0);
  F->Image()->CurrentLayer()->Locked = true;
  F->DernierFiltre(QStringLiteral("Filtre"), nullptr, [](QObject*) {}, 0);
  EXPECT_FALSE(F->MenuEditionRepeter->isEnabled());
  // Unlocked again so that the last check depends on the transparent background only.
  F->Image()->CurrentLayer()->Locked = false;
  F->LeFond()->Transparent = true;
  F->MajMenus();
  EXPECT_FALSE(F->MenuEditionRepeter->isEnabled());
}

}  // namespace
