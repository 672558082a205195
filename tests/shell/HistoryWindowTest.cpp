// The undo history window opened from Edit > History on the real main window: it lists
// the active image's steps, jumps to any of them and back to the very same layers, and
// follows the active image and the steps made meanwhile, so that a jump never acts on
// another image nor by a stale count.
#include <QAction>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>

#include "LayerStackState.h"
#include "ShellFixture.h"
#include "dialogs/document/Histo.h"
#include "document/Undo.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/ImgForm.h"
#include "shell/StatusPanel.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

class HistoryWindow : public DialogShellTest {
 protected:
  // The state of the active image after each step made by MakeSteps (0: before them).
  std::vector<std::vector<TLayerState>> States;

  // A picture with these steps, made through the menus as a user makes them: a pixel
  // change, a new layer, a turn of every layer (the image's size changes), a change of
  // the new layer and a stroke of the application's own.
  TNewImgForm* OpenWithSteps(const QString& Name, uint32_t Seed) {
    auto Pic = TestPicture(40, 30, Seed);
    TNewImgForm* D = Form->NouvelleImage(Pic.get(), Name, TImageSourceType::srcFile, 0);
    QCoreApplication::processEvents();
    States = {StateOf(Form->Image())};
    const char* Commands[] = {"MenuReglageNegatif", "MenuCalqueDupliquer", "MenuImageRot90_2", "MenuReglageNegatif"};
    for (const char* C : Commands) {
      const int Before = Steps();
      Form->UpdateMenuStates();
      Item(C)->trigger();
      EXPECT_EQ(Steps(), Before + 1) << C;
      States.push_back(StateOf(Form->Image()));
    }
    Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Trait"));
    for (int X = 0; X < 10; ++X) SetBitmapPixel(*Form->LeBitmap(), X, 3, clLime);
    Form->LayerChanged();
    States.push_back(StateOf(Form->Image()));
    return D;
  }

  THistoForm* OpenHistory() {
    Form->UpdateMenuStates();
    QAction* A = Item("MenuEditionHistoriques");
    EXPECT_TRUE(A->isEnabled());
    A->trigger();
    EXPECT_NE(HistoForm(), nullptr);
    EXPECT_TRUE(HistoForm() && HistoForm()->isVisible());
    return HistoForm();
  }

  // Selects the line and presses the undo/redo button.
  void Jump(int Line) {
    HistoForm()->List->setCurrentRow(Line);
    ASSERT_TRUE(HistoForm()->BUndoRedo->isEnabled()) << "line " << Line;
    HistoForm()->BUndoRedo->click();
  }

  // The captions of the active image's steps, after the first line.
  QStringList Expected(const QString& First) const {
    QStringList L{First};
    for (int i = 0; i < Form->ListeUndo()->Count(); ++i) L << Form->ListeUndo()->GetItem(i)->Caption();
    return L;
  }

  // The present line is the only one bold and underlined, besides the first in bold.
  void ExpectMarked(int Present) {
    for (int i = 0; i < HistoForm()->List->count(); ++i) {
      const QFont F = HistoForm()->List->item(i)->font();
      EXPECT_EQ(F.bold(), i == 0 || i == Present) << "line " << i;
      EXPECT_EQ(F.underline(), i == Present) << "line " << i;
    }
  }
};

TEST_F(HistoryWindow, JumpsAnyNumberOfStepsAndBackToTheSameLayers) {
  MakeForm();
  TNewImgForm* D = OpenWithSteps(QStringLiteral("/p/a.png"), 3);
  ASSERT_EQ(Steps(), 5);
  ASSERT_EQ(States.size(), 6u);
  THistoForm* H = OpenHistory();
  EXPECT_EQ(Form->DialogueForm(), H) << "the window is the main window's modeless dialog";
  EXPECT_EQ(H->Lines(), Expected(QStringLiteral("<Aucun>")));
  EXPECT_EQ(H->Lines().size(), 6);
  EXPECT_EQ(H->UndoIndex(), 5);
  EXPECT_EQ(H->List->currentRow(), 5);
  EXPECT_FALSE(H->BUndoRedo->isEnabled());
  ExpectMarked(5);

  const int Targets[] = {0, 5, 2, 4, 1, 3, 0, 1, 5, 3};
  for (int T : Targets) {
    SCOPED_TRACE(T);
    Jump(T);
    EXPECT_TRUE(StateOf(Form->Image()) == States[size_t(T)]);
    EXPECT_EQ(Form->ListeUndo()->ItemIndex() + 1, T);
    EXPECT_EQ(H->UndoIndex(), T);
    EXPECT_EQ(H->List->currentRow(), T);
    EXPECT_FALSE(H->BUndoRedo->isEnabled());
    ExpectMarked(T);
    EXPECT_EQ(Form->LeFond()->Width(), T >= 3 ? 30 : 40) << "the turn and its undo";
    EXPECT_FALSE(D->LayerNav()->DisableThumbUpdate()) << "thumbnails follow again after the jump";
    EXPECT_EQ(Form->StatusPanels[0]->Text(), QStringLiteral("Prêt")) << "the busy state was left";
  }
  H->BOk->click();
  EXPECT_FALSE(H->isVisible());
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  // The keys and the menus are the main window's again at once (a step made while the
  // window was open found them locked): their shortcuts work before any menu is opened.
  // Undo and Redo are offered as the position says.
  EXPECT_TRUE(Form->CheckActionKey());
  EXPECT_EQ(Form->DialogueEnCours(), 0);
  EXPECT_TRUE(Item("MenuFichierEnregistrerSous")->isEnabled());
  EXPECT_TRUE(Item("MenuEditionHistoriques")->isEnabled());
  EXPECT_TRUE(Form->MenuEditionUndo->isEnabled());
  EXPECT_TRUE(Form->MenuEditionRedo->isEnabled());
}

TEST_F(HistoryWindow, TheButtonSaysWhichWayTheSelectedLineLies) {
  MakeForm();
  OpenWithSteps(QStringLiteral("/p/a.png"), 4);
  THistoForm* H = OpenHistory();
  Jump(3);
  struct Case {
    int Line;
    const char* Caption;
    bool Enabled;
  } Cases[] = {{5, "Refaire", true}, {4, "Refaire", true}, {3, "Défaire", false}, {1, "Défaire", true}, {0, "Défaire", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    H->List->setCurrentRow(C.Line);
    EXPECT_EQ(H->BUndoRedo->text(), QString::fromUtf8(C.Caption));
    EXPECT_EQ(H->BUndoRedo->isEnabled(), C.Enabled);
    ExpectMarked(3);
  }
}

TEST_F(HistoryWindow, AnImageWithoutStepsShowsOnlyTheFirstLine) {
  MakeForm();
  OpenImage(20, 10);
  ASSERT_EQ(Steps(), 0);
  Form->UpdateMenuStates();
  EXPECT_FALSE(Item("MenuEditionHistoriques")->isEnabled()) << "nothing to show from the menu";
  CreateFormOnce(HistoForm());
  HistoForm()->SetWorkspace(&DocumentWorkspace());
  HistoForm()->show();
  EXPECT_EQ(HistoForm()->Lines(), QStringList{QStringLiteral("<Aucun>")});
  ExpectMarked(0);
  EXPECT_FALSE(HistoForm()->BUndoRedo->isEnabled());
}

// While the window is open the other image windows are disabled; the active image still
// changes when another image opens (a second start hands one over) or the active one is
// closed. The window follows, and each jump acts on the image active at that moment.
TEST_F(HistoryWindow, FollowsTheActiveImageAndJumpsOnlyOnIt) {
  MakeShownForm();
  TNewImgForm* A = OpenWithSteps(QStringLiteral("/p/a.png"), 5);
  const auto StatesA = States;
  TNewImgForm* B = OpenWithSteps(QStringLiteral("/p/b.png"), 6);
  const auto StatesB = States;
  ASSERT_EQ(Form->EnfantActif(), B);
  THistoForm* H = OpenHistory();
  Jump(2);
  EXPECT_TRUE(StateOf(B->Image()) == StatesB[2]);
  H->List->setCurrentRow(4);

  // A new image: its list (empty) is shown, the line chosen on B is not kept.
  auto Pic = TestPicture(16, 12, 12);
  TNewImgForm* C = Form->NouvelleImage(Pic.get(), QStringLiteral("/p/c.png"), TImageSourceType::srcFile, 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(Form->EnfantActif(), C);
  EXPECT_EQ(H->Watched(), &C->ListeUndo());
  EXPECT_EQ(H->Lines(), QStringList{QStringLiteral("<Aucun>")});
  EXPECT_FALSE(H->BUndoRedo->isEnabled());
  const auto C0 = StateOf(C->Image());
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
  SetBitmapPixel(*Form->LeBitmap(), 2, 2, clFuchsia);
  Form->LayerChanged();
  EXPECT_EQ(H->Lines(), (QStringList{QStringLiteral("<Aucun>"), QStringLiteral("Point")}));
  EXPECT_EQ(H->UndoIndex(), 1);
  Jump(0);
  EXPECT_TRUE(StateOf(C->Image()) == C0);
  EXPECT_TRUE(StateOf(B->Image()) == StatesB[2]) << "the image shown before does not move";
  EXPECT_TRUE(StateOf(A->Image()) == StatesA[5]);

  // C closed: B is active again and shown where it was left.
  ASSERT_TRUE(Form->FermerImage(C, true));
  QCoreApplication::processEvents();
  ASSERT_EQ(Form->EnfantActif(), B);
  EXPECT_EQ(H->Watched(), &B->ListeUndo());
  EXPECT_EQ(H->Lines(), Expected(QStringLiteral("<Aucun>")));
  EXPECT_EQ(H->UndoIndex(), 2);
  ExpectMarked(2);
  Jump(5);
  EXPECT_TRUE(StateOf(B->Image()) == StatesB[5]);
  EXPECT_TRUE(StateOf(A->Image()) == StatesA[5]);

  // Closed, A made active, opened again: A's list.
  H->BOk->click();
  A->BringMDIToFront();
  ASSERT_EQ(Form->EnfantActif(), A);
  OpenHistory();
  EXPECT_EQ(H->Watched(), &A->ListeUndo());
  EXPECT_EQ(H->UndoIndex(), 5);
  Jump(1);
  EXPECT_TRUE(StateOf(A->Image()) == StatesA[1]);
  EXPECT_TRUE(StateOf(B->Image()) == StatesB[5]);
}

TEST_F(HistoryWindow, StepsMadeOrUndoneElsewhereRebuildTheList) {
  MakeForm();
  OpenWithSteps(QStringLiteral("/p/a.png"), 7);
  THistoForm* H = OpenHistory();
  // Undone elsewhere (the keyboard, a tool): the present line follows, and a jump counts
  // from where the image really is.
  Form->Undo();
  Form->Undo();
  EXPECT_EQ(H->UndoIndex(), 3);
  ExpectMarked(3);
  Jump(4);
  EXPECT_TRUE(StateOf(Form->Image()) == States[4]);
  EXPECT_EQ(Form->ListeUndo()->ItemIndex(), 3);

  // A new step drops the steps after the present one.
  Form->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Point"));
  SetBitmapPixel(*Form->LeBitmap(), 0, 0, clFuchsia);
  Form->LayerChanged();
  const auto WithPoint = StateOf(Form->Image());
  EXPECT_EQ(H->Lines(), Expected(QStringLiteral("<Aucun>")));
  EXPECT_EQ(H->Lines().size(), 6);
  EXPECT_EQ(H->Lines().last(), QStringLiteral("Point"));
  EXPECT_EQ(H->UndoIndex(), 5);
  Jump(0);
  EXPECT_TRUE(StateOf(Form->Image()) == States[0]);
  Jump(5);
  EXPECT_TRUE(StateOf(Form->Image()) == WithPoint);

  // Purged (as Edit > Purge > History does once the window is closed): only the first
  // line is left.
  PurgeAllUndo();
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(H->Lines(), QStringList{QStringLiteral("<Aucun>")});
  EXPECT_FALSE(H->BUndoRedo->isEnabled());
}

TEST_F(HistoryWindow, AClosedImageIsForgottenAndTheNextOneShown) {
  MakeShownForm();
  TNewImgForm* A = OpenWithSteps(QStringLiteral("/p/a.png"), 8);
  TNewImgForm* B = OpenWithSteps(QStringLiteral("/p/b.png"), 9);
  B->ListeUndo().Undo();
  THistoForm* H = OpenHistory();
  EXPECT_EQ(H->Watched(), &B->ListeUndo());
  EXPECT_EQ(H->UndoIndex(), 4);
  // B closed without a question: the window shows the image made active after it.
  ASSERT_TRUE(Form->FermerImage(B, true));
  QCoreApplication::processEvents();
  ASSERT_EQ(Form->EnfantActif(), A);
  EXPECT_EQ(H->Watched(), &A->ListeUndo());
  EXPECT_EQ(H->UndoIndex(), 5);
  EXPECT_EQ(H->Lines(), Expected(QStringLiteral("<Aucun>")));
  Jump(0);
  EXPECT_EQ(A->ListeUndo().ItemIndex(), -1);
  // The last image closed: nothing left to show, nothing to jump on.
  ASSERT_TRUE(Form->FermerImage(A, true));
  QCoreApplication::processEvents();
  EXPECT_EQ(H->Watched(), nullptr);
  EXPECT_EQ(H->Lines(), QStringList{QStringLiteral("<Aucun>")});
  EXPECT_FALSE(H->BUndoRedo->isEnabled());
}

TEST_F(HistoryWindow, CopiesEveryLineAsText) {
  MakeForm();
  OpenWithSteps(QStringLiteral("/p/a.png"), 10);
  THistoForm* H = OpenHistory();
  QGuiApplication::clipboard()->clear();
  H->BCopy->click();
  const QString Text = QGuiApplication::clipboard()->text();
  const QStringList Lines = Text.split(u'\n');
  EXPECT_EQ(Lines, Expected(QStringLiteral("<Aucun>")));
  EXPECT_EQ(Lines.size(), 6);
  EXPECT_EQ(Lines.last(), QStringLiteral("Trait"));
}

TEST_F(HistoryWindow, WithTheEnglishPackItSpeaksIt) {
  ResetLanguageState();
  ResetTextStore();
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  MakeForm();
  ASSERT_TRUE(LanguageLoaded);
  OpenWithSteps(QStringLiteral("/p/a.png"), 11);
  THistoForm* H = OpenHistory();
  EXPECT_EQ(H->windowTitle(), QStringLiteral("Histories"));
  EXPECT_EQ(H->Lines().first(), QStringLiteral("<None>"));
  EXPECT_EQ(H->BCopy->text(), QStringLiteral("Copy"));
  EXPECT_EQ(H->BOk->text(), QStringLiteral("Ok"));
  H->List->setCurrentRow(1);
  EXPECT_EQ(H->BUndoRedo->text(), QStringLiteral("Undo"));
  Jump(1);
  H->List->setCurrentRow(4);
  EXPECT_EQ(H->BUndoRedo->text(), QStringLiteral("Redo"));
  H->BOk->click();
  DestroyOwnedForms();
  ResetLanguageState();
  ResetTextStore();
}

}  // namespace
