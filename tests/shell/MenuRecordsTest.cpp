// A name finds the command its menu runs: every item of the main window's menus that has
// a record registered under its name, triggered, does what the one road does with that
// record (shell/CommandOpening.h): the same dialog, the same undo step (title and kind),
// the same warnings and the same pixels. So batch steps and plug-ins, which find records
// by the item's name, run what the menu runs. The undo step an item makes as it opens is
// titled as the record's road titles it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ShellFixture.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "controls/DlgEx.h"
#include "controls/DlgMain.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "platform/Arith.h"
#include "shell/CommandOpening.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// What a command did to a fresh picture: the dialog it shows, the warnings, the undo step
// made (title and kind) and every layer's pixels.
struct TOutcome {
  QString Dialog;
  QStringList Messages;
  int Steps = 0;
  QString Title;
  int Kind = -1;
  int Layers = 0;
  int Current = -1;
  std::vector<std::unique_ptr<TBitmap>> Pixels;

  bool Acted() const { return !Dialog.isEmpty() || !Messages.isEmpty() || Steps > 0; }
};

std::string Differences(const TOutcome& A, const TOutcome& B) {
  std::string S;
  if (A.Dialog != B.Dialog) S += " dialog " + A.Dialog.toStdString() + " / " + B.Dialog.toStdString();
  if (A.Messages != B.Messages) S += " messages " + A.Messages.join('|').toStdString() + " / " + B.Messages.join('|').toStdString();
  if (A.Steps != B.Steps) S += " steps " + std::to_string(A.Steps) + " / " + std::to_string(B.Steps);
  if (A.Title != B.Title) S += " title " + A.Title.toStdString() + " / " + B.Title.toStdString();
  if (A.Kind != B.Kind) S += " kind " + std::to_string(A.Kind) + " / " + std::to_string(B.Kind);
  if (A.Layers != B.Layers || A.Current != B.Current) S += " layers";
  bool Same = A.Pixels.size() == B.Pixels.size();
  for (size_t i = 0; Same && i < A.Pixels.size(); ++i)
    Same = bool(A.Pixels[i]) == bool(B.Pixels[i]) && (!A.Pixels[i] || SameBitmaps(*A.Pixels[i], *B.Pixels[i]));
  if (!Same) S += " pixels";
  return S;
}

// What the image holds: a background with a masked layer over it, current, or the
// background alone; for the commands on the stack that neither offers, a hidden masked
// layer under a current one with a drop shadow, or a current text layer. A selection is
// shown over each.
enum class TSetup { MaskedLayer, Background, ShadowOverHidden, TextLayer };

class MenuRecords : public DialogShellTest {
 protected:
  // The picture of Setup, alone: the documents of earlier commands are closed first.
  void MakePicture(TSetup Setup) {
    while (TNewImgForm* Old = Form->EnfantActif())
      if (!Form->FermerImage(Old, true)) break;
    OpenImage(40, 30);
    Form->LeFond()->Assign(TestPicture(40, 30, 4).get());
    if (Setup == TSetup::MaskedLayer) {
      auto Pic = TestPicture(30, 20, 6);
      auto Mask = MakeBitmap(30, 20, [](int x, int) { return x < 15 ? clBlack : TColor(RGB(128, 128, 128)); });
      Form->Image()->AddLayer(Pic.get(), Mask.get(), TPoint(5, 5), 100, QStringLiteral("#1"));
      Form->Image()->SetLayerIndex(1);
    } else if (Setup == TSetup::ShadowOverHidden) {
      auto Pic = TestPicture(30, 20, 6);
      auto Mask = MakeBitmap(30, 20, [](int x, int) { return x < 15 ? clBlack : TColor(RGB(128, 128, 128)); });
      Form->Image()->AddLayer(Pic.get(), Mask.get(), TPoint(5, 5), 100, QStringLiteral("#1"));
      Form->Image()->Layers()->GetItem(1)->Visible = false;
      auto Shadowed = TestPicture(12, 10, 8);
      Form->Image()->AddLayer(Shadowed.get(), nullptr, TPoint(9, 7), 100, QStringLiteral("#2"));
      Form->Image()->Layers()->GetItem(2)->ShadowInfos.DrawShadow = true;
      Form->Image()->SetLayerIndex(2);
    } else if (Setup == TSetup::TextLayer) {
      auto* T = new TTextData;
      T->Initialized = true;
      T->TextFont = QStringLiteral("DejaVu Sans");
      T->TextSize = 12;
      T->TextColor = clRed;
      T->Lines = QStringList{QStringLiteral("Ab")};
      const int Index = Form->Image()->AddLayerData(T, QStringLiteral("#1"));
      RenderTextLayer(Form->Image()->Layers()->GetItem(Index));
      Form->Image()->SetLayerIndex(Index);
    }
    TNewImgForm* D = Form->EnfantActif();
    D->Sel->SetBmpSelRect(TRect(8, 8, 20, 20));
    D->Sel->setVisible(true);
    D->UneSelection = true;
    Form->MajMenus();
  }
  // Runs Command on a fresh picture of Setup and notes what it did, then closes its dialog.
  TOutcome Outcome(TSetup Setup, const std::function<void()>& Command) {
    MakePicture(Setup);
    Messages.clear();
    // A random effect draws the same numbers on both roads.
    FreezeRandomize(true);
    Rng::RandSeed = 7;
    Command();
    FreezeRandomize(false);
    QCoreApplication::processEvents();
    TOutcome O;
    // The dialog working on the image, else a modal one.
    QWidget* Dlg = Form->DialogueForm();
    for (QWidget* W : QApplication::topLevelWidgets())
      if (!Dlg && W->isVisible() && qobject_cast<TMainDialogForm*>(W)) Dlg = W;
    if (Dlg) O.Dialog = QString::fromLatin1(Dlg->metaObject()->className());
    O.Messages = Messages;
    if (TUndoList* L = Form->ListeUndo()) {
      O.Steps = L->Count();
      if (const TUndoItem* Step = L->CurrentUndo(); Step && O.Steps > 0) {
        O.Title = Step->Caption();
        O.Kind = Step->ModifKind();
      }
    }
    if (TMyImageLayered* Img = Form->Image()) {
      O.Layers = Img->Layers()->Count();
      O.Current = Img->LayerIndex();
      for (int i = 0; i < O.Layers; ++i) {
        const TLayerItem* L = Img->Layers()->GetItem(i);
        O.Pixels.push_back(L->Bitmap() ? Copy(*L->Bitmap()) : nullptr);
        O.Pixels.push_back(L->Mask() && !L->Mask()->Empty() ? Copy(*L->Mask()) : nullptr);
      }
    }
    if (Dlg) {
      auto* Main = dynamic_cast<TMainDialogForm*>(Dlg);
      if (Main && Main->CancelButton) Main->CancelButton->click();
      else Dlg->close();
      QCoreApplication::processEvents();
    }
    return O;
  }
};

// The items of Menu and of its submenus, with the menu each sits in.
void CollectItems(QMenu* Menu, std::vector<std::pair<QMenu*, QAction*>>& Items) {
  for (QAction* A : Menu->actions()) {
    if (A->isSeparator()) continue;
    if (A->menu()) CollectItems(A->menu(), Items);
    else Items.emplace_back(Menu, A);
  }
}

TEST_F(MenuRecords, EveryItemWithARecordRunsThatRecord) {
  MakeForm();
  CatchMessageBoxes();
  // Another program's picture on the clipboard, for the pastes.
  QImage Pasted(6, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) Pasted.setPixel(x, y, qRgb(40 * x, 60 * y, 200));
  QGuiApplication::clipboard()->setImage(Pasted);
  // A window that would wait for an answer is answered at once.
  QTimer Closer;
  QObject::connect(&Closer, &QTimer::timeout, [] {
    if (QWidget* M = QApplication::activeModalWidget()) M->close();
  });
  Closer.start(50);
  std::vector<std::pair<QMenu*, QAction*>> Items;
  for (QAction* A : Form->menuBar()->actions())
    if (A->menu()) CollectItems(A->menu(), Items);
  int Walked = 0;
  QStringList NeverActed;
  for (const auto& [Menu, A] : Items) {
    const TCommandRecord* R = FindCommand(A->objectName());
    if (!R) continue;
    SCOPED_TRACE(R->Item);
    bool Acted = false;
    for (const TSetup Setup : {TSetup::MaskedLayer, TSetup::Background, TSetup::ShadowOverHidden, TSetup::TextLayer}) {
      MakePicture(Setup);
      Menu->aboutToShow();
      if (!A->isEnabled()) continue;
      TOutcome ByItem = Outcome(Setup, [&, Menu = Menu, A = A] {
        Menu->aboutToShow();
        A->trigger();
      });
      TOutcome ByName = Outcome(Setup, [&, A = A] { OpenCommand(Form.get(), *R, A); });
      EXPECT_EQ(Differences(ByItem, ByName), "") << "the item does not run its record";
      if (!ByItem.Acted()) continue;
      // The step made as the command opens or runs is titled as the record's road titles it.
      if (ByItem.Steps > 0) {
        EXPECT_EQ(ByItem.Title, CommandTitle(*R));
      }
      Acted = true;
      break;
    }
    if (Acted) ++Walked;
    else NeverActed << QString::fromLatin1(R->Item);
  }
  QGuiApplication::clipboard()->clear();
  // Every menu with commands holds records: far more than a handful are walked, and the
  // few that do nothing on both pictures are named: the RGB mode (of a picture already in
  // it), opening a layer from a file (the file dialog is answered with Cancel here), and
  // bringing the current layer to the front or one up (it is the top one on every picture
  // here, and the items are off).
  EXPECT_GT(Walked, 150);
  EXPECT_EQ(NeverActed.join(u' ').toStdString(), "MenuModeRGB MenuCalqueOuvrir MenuCalqueOrdre1 MenuCalqueOrdre2");
}

}  // namespace
