// Undo and Redo of the main window with the document values a step carries, and Repeat.
#include <QAction>

#include "ShellFixture.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;
using UndoRedoTest = ShellTest;

TEST_F(UndoRedoTest, ColourCountAndResolutionFollowTheStep) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10, 256);
  D->Image()->ResolutionX = 72.125;
  F->PreparerUndo(miFiltre, QStringLiteral("Mode"));
  SetBitmapPixel(*F->LeBitmap(), 1, 1, clRed);
  F->SetNbCouleurs(0);
  D->Image()->ResolutionX = 300.4567;

  F->MenuEditionUndoClick(F->MenuEditionUndo);
  EXPECT_EQ(F->NbCouleurs(), 256);
  EXPECT_DOUBLE_EQ(D->Image()->ResolutionX, 72.125);
  EXPECT_NE(GetBitmapPixel(*F->LeBitmap(), 1, 1), clRed);
  EXPECT_FALSE(F->MenuEditionUndo->isEnabled());
  EXPECT_TRUE(F->MenuEditionRedo->isEnabled());
  EXPECT_EQ(F->StatusPanels[0]->Text(), QStringLiteral("Prêt")) << "the busy state was left";

  F->MenuEditionRedoClick(F->BtnRedo);
  EXPECT_EQ(F->NbCouleurs(), 0);
  EXPECT_DOUBLE_EQ(D->Image()->ResolutionX, 300.457) << "kept to three decimals";
  EXPECT_EQ(GetBitmapPixel(*F->LeBitmap(), 1, 1), clRed);
}

TEST_F(UndoRedoTest, BackgroundSizeChangeRefreshesEverything) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  auto L = SolidBitmap(4, 4, clBlue);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  F->PreparerUndo(miBkgAll, QStringLiteral("Taille"));
  EXPECT_EQ(D->Image()->LayerIndex(), 0);
  F->LeFond()->SetSize(40, 30);
  D->Image()->SetLayerIndex(1);
  D->Sel->setVisible(true);
  D->UneSelection = true;
  F->Undo();
  EXPECT_EQ(F->LeFond()->Width(), 20);
  EXPECT_EQ(D->Image()->LayerIndex(), 0);
  EXPECT_FALSE(D->SelVisible());
  EXPECT_FALSE(D->UneSelection);
  EXPECT_EQ(F->StatusPanels[1]->Text(), QStringLiteral("20x10x16M"));
}

TEST_F(UndoRedoTest, StepOnAnotherLayerBecomesCurrent) {
  TMainForm* F = MakeForm();
  TNewImgForm* D = OpenImage(20, 10);
  auto L = SolidBitmap(4, 4, clBlue);
  D->Image()->AddLayer(L.get(), nullptr, TPoint(1, 1), 100, QStringLiteral("#1"));
  D->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#2"));
  D->Image()->SetLayerIndex(1);
  F->PreparerUndo(miFiltre, QStringLiteral("Flou"));
  D->Image()->SetLayerIndex(2);
  D->Sel->setVisible(true);
  F->Undo();
  EXPECT_EQ(D->Image()->LayerIndex(), 1);
  EXPECT_FALSE(D->SelVisible()) << "the selection is hidden when the current layer changes";
}

TEST_F(UndoRedoTest, CanvasOffsetsMoveAllLayersBackAndForth) {
  TMainForm* F = MakeForm();
  OpenImage(20, 10);
  std::vector<std::pair<int, int>> Moves;
  std::vector<int> Turns;
  ShellHooks.OffsetAllLayers = [&](int DX, int DY, bool) { Moves.emplace_back(DX, DY); };
  ShellHooks.TransformAllLayers = [&](int Kind) { Turns.push_back(Kind); };
  F->PreparerUndo(miFiltre, QStringLiteral("Zone"));
  TUndoItem* Step = F->ListeUndo()->CurrentUndo();
  Step->SetFlag(5, 7);
  Step->SetFlag(6, -3);
  Step->SetFlag(7, 2);
  F->Undo();
  F->Redo();
  EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{-7, 3}, {7, -3}}));
  EXPECT_EQ(Turns, (std::vector<int>{-2, 2}));
}

TEST_F(UndoRedoTest, RepeatRunsTheCommandAgainWithItsSender) {
  TMainForm* F = MakeForm();
  OpenImage(20, 10);
  QAction Item(QStringLiteral("&Négatif"));
  QObject* Seen = nullptr;
  int Runs = 0;
  EXPECT_FALSE(F->MenuEditionRepeter->isEnabled());
  EXPECT_EQ(F->MenuEditionRepeter->text(), QStringLiteral("Répéter"));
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
    F->DernierFiltre(QStringLiteral("Filtre"), nullptr, [](QObject*) {}, C.Flag);
    EXPECT_EQ(F->MenuEditionRepeter->isEnabled(), C.Offered)
        << "flag " << C.Flag << " visible " << C.Visible << " inverted " << C.Inverted;
  }
  // A locked current layer, or a transparent background colour, offers nothing.
  D->Sel->setVisible(false);
  F->SetNbCouleurs(0);
  F->Image()->CurrentLayer()->Locked = true;
  F->DernierFiltre(QStringLiteral("Filtre"), nullptr, [](QObject*) {}, 0);
  EXPECT_FALSE(F->MenuEditionRepeter->isEnabled());
  F->Image()->CurrentLayer()->Locked = false;
  F->LeFond()->Transparent = true;
  F->MajMenus();
  EXPECT_FALSE(F->MenuEditionRepeter->isEnabled());
}

}  // namespace
