#include "shell/CommandOpening.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <map>
#include <utility>

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/DirectCommands.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/DlgMain.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/CommandDialogs.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "shell/Commun.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/LayerOptionsCommands.h"
#include "shell/Main.h"
#include "shell/PathMode.h"
#include "shell/MenuCatalogue.h"
#include "shell/MenuRows.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"

namespace {

// The layer tool of the palette.
constexpr int LayerTool = 13;

// The action of Item: the catalogue's, else one added before (a child of the main window).
QAction* ItemOf(TMainForm* F, const char* Item) {
  if (QAction* A = F->MenuItem(Item)) return A;
  return F->findChild<QAction*>(QLatin1String(Item));
}

// What a row is handed of the window: its active document and its roles (its path mode
// and what follows the layer options among them), the dialog's undo step titled Title.
TDialogContext WindowContext(TMainForm* F, const QString& Title = QString()) {
  TDialogContext Context = ServicesContext(F, Title);
  Context.Path = &F->PathMode();
  Context.Layers = LayerWindow(F);
  return Context;
}

// The gate of a command with a dialog. A row that asks for it always asks first whether
// there is an image; the others ask the gate only from a button, a shortcut or a hand-over
// (or from their item when their record asks), then whether the menus take commands now.
// A row without a record always asks, but for a command of a mode's popup.
bool DialogGate(TMainForm* F, const TCommandRecord* Record, const TCommandDialog& Dialog, QObject* Sender) {
  if (Dialog.OfMode) return F->UneImage();
  if (Dialog.Gated || !Record) return F->UneImage() && F->ActionPossible(Sender);
  const bool FromItem = Sender && Sender == ItemOf(F, Record->Item);
  if ((Record->Gated || !FromItem) && !F->ActionPossible(Sender)) return false;
  return F->UneImage() && !F->DisableMenu();
}

// What the row asks before anything is made; false refuses (after a warning, or with the
// Layer menu's command opened instead).
bool RowCheckPasses(TMainForm* F, const TCommandRecord* Record, const TCommandDialog& Dialog, QObject* Sender) {
  switch (Dialog.Check) {
    case TDialogCheck::dcNone:
      return true;
    case TDialogCheck::dcSingleLayer:
      return RequireSingleLayer();
    case TDialogCheck::dcNoTextLayer:
      return !WarnTextLayers();
    case TDialogCheck::dcIndexable: {
      if (!RequireSingleLayer()) return false;
      const TBitmap* Fond = F->LeFond();
      return !Fond || !Fond->Transparent ||
             ShowMsgDlg(GetTrDlgMain13, mtConfirmation, mbYes | mbNo, QString()) == mrYes;
    }
    case TDialogCheck::dcKeyColour: {
      // From its item, the command works on the background; on another layer, or on an
      // image with alpha, the transparency by colour is the layer mask's.
      TMyImageLayered* Img = F->Image();
      if (Record && Sender && Sender == ItemOf(F, Record->Item)) Img->SetLayerIndex(0);
      if (Img->LayerIndex() == 0 && !F->ModeRGBA(false)) return true;
      F->MajMenus();
      if (QAction* Layer = F->MenuItem("MenuCalqueCouleurTrans"); Layer && Layer->isEnabled()) Layer->trigger();
      return false;
    }
  }
  return true;
}

// The row's check, then what the row itself asks of the window (Allows).
bool CheckPasses(TMainForm* F, const TCommandRecord* Record, const TCommandDialog& Dialog, QObject* Sender) {
  if (!RowCheckPasses(F, Record, Dialog, Sender)) return false;
  return !Dialog.Allows || Dialog.Allows(WindowContext(F));
}

// Makes ready what the command works on; false when a command drawn along the selection
// still has none, or a command on the mask has no pixel of the layer to work on.
bool MakePlace(TMainForm* F, const TCommandDialog& Dialog) {
  switch (Dialog.Place) {
    case TDialogPlace::dpSelection:
      break;
    case TDialogPlace::dpImage:
      F->MasquerSelection();
      break;
    case TDialogPlace::dpBackground:
      F->MasquerSelection();
      F->Image()->SetLayerIndex(0);
      F->MajMenus();
      break;
    case TDialogPlace::dpLayer:
      F->MasquerSelection();
      ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
      break;
    case TDialogPlace::dpMask:
      if (WarnEmptySelection()) return false;
      break;
    case TDialogPlace::dpLayerTool:
      ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
      break;
    case TDialogPlace::dpSelectionLayer:
      if (!SelectionToTransformLayer(F)) return false;
      F->MajMenus();
      ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
      break;
  }
  if (Dialog.Outline == TDialogOutline::doNone || F->SelVisible()) return true;
  // The layer's own outline, or the whole image on the background where asked.
  if (F->Image() && F->Image()->LayerIndex() > 0) MenuSelCalqueClick(F);
  else if (Dialog.Outline == TDialogOutline::doLayerOrAll) F->MenuSelToutClick();
  return F->SelVisible();
}

// A direct command: a button that stands for its item asks the gate and runs as the item.
bool RunDirect(TMainForm* F, const TCommandRecord& Record, QObject* Sender) {
  QAction* Button = Record.Button ? F->MenuItem(Record.Button) : nullptr;
  if (Button && Sender == Button) {
    if (Record.ButtonAsItem) {
      if (!F->ActionPossible(Sender)) return false;
      Sender = F->MenuItem(Record.Item);
    }
  } else if (F->DisableMenu()) {
    return false;
  }
  return TCommandRunner().Run(Record, Sender);
}

// Binds Item to the one road (looking its record up when it runs: one registered at run
// time may stand for it).
void Bind(TMainForm* F, QAction* A, const char* Item) {
  const QString Name = QString::fromLatin1(Item);
  F->BindCommand(A, [F, Name](QObject* Sender) { OpenCommand(F, Name, Sender); });
}

// The item of a record the catalogue does not hold, at the end of its Parent menu; enabled
// as the catalogue's filters (a layer command) or image commands (a whole-document one).
void AddItem(TMainForm* F, const TCommandRecord& Record, bool Dialog) {
  QMenu* Menu = Record.Parent ? F->SubMenu(Record.Parent) : nullptr;
  if (!Menu) return;
  auto* A = new QAction(ShownRecordItemCaption(Record, Dialog), F);
  A->setObjectName(QString::fromLatin1(Record.Item));
  Menu->addAction(A);
  const TMenuRule Rule = Record.DocumentRoutine ? TMenuRule::ImageBase : TMenuRule::Filterable;
  QObject::connect(Menu, &QMenu::aboutToShow, A,
                   [F, A, Rule] { A->setEnabled(MenuRuleEnabled(Rule, F->ComputeMenuState())); });
  Bind(F, A, Record.Item);
}

// What the road and the opening of a dialog may change before it shows (the current
// layer, the selection shown), put back when it closes without OK: a cancelled dialog
// leaves its document as it found it.
struct TBeforeDialog {
  QPointer<TNewImgForm> Doc;
  int Layer = 0;
  bool SelShown = false;

  static TBeforeDialog Now() {
    TBeforeDialog B;
    B.Doc = ActiveImageForm();
    if (B.Doc) {
      B.Layer = B.Doc->Image()->LayerIndex();
      B.SelShown = B.Doc->SelVisible();
    }
    return B;
  }

  // Once Form is dismissed without OK.
  void RestoreOnCancel(TMainForm* F, TDialogFormEx* Form) const {
    auto* Main = qobject_cast<TMainDialogForm*>(Form);
    if (!Main || !Doc) return;
    const TBeforeDialog Before = *this;
    QObject::connect(
        Form, &TDialogFormEx::Dismissed, F,
        [F, Main, Before] {
          if (Main->DialogOk || !Before.Doc) return;
          TMyImageLayered* Img = Before.Doc->Image();
          if (Img->LayerIndex() != Before.Layer && Before.Layer < Img->Layers()->Count()) Img->SetLayerIndex(Before.Layer);
          if (Before.SelShown && !Before.Doc->SelVisible() && Before.Doc == ActiveImageForm()) ::AfficherSelection(F);
          if (Before.Doc == ActiveImageForm()) {
            F->MajMenus();
            F->AfficherInfos();
          }
        },
        Qt::SingleShotConnection);
  }
};

// The road of a row once its gate let it through: the dialog made, its place made ready,
// the step made (by Prepare), the dialog shown.
bool ShowDialog(TMainForm* F, const TCommandDialog& Dialog, const QString& Title, const std::function<bool()>& Prepare,
                const std::function<void(QWidget*)>& BeforeShow) {
  const TBeforeDialog Before = TBeforeDialog::Now();
  // Until the dialog is confirmed, the steps made for it (as it opens, by its place, by
  // the road) keep the redo steps aside, so that its Cancel leaves them as they were. The
  // road holds them until the dialog is shown and holds them itself until it is hidden;
  // a dialog refused or shown modal is over when the road ends.
  struct TRoadHold {
    QPointer<TNewImgForm> Doc;
    explicit TRoadHold(TNewImgForm* D) : Doc(D) {
      if (Doc) Doc->Document()->HoldRedoTail();
    }
    ~TRoadHold() {
      if (Doc) Doc->Document()->ReleaseRedoTail();
    }
    TRoadHold(const TRoadHold&) = delete;
    TRoadHold& operator=(const TRoadHold&) = delete;
  } Hold(ActiveImageForm());
  // The dialog works on the document active now and runs through the window.
  QWidget* Form = Dialog.Open(WindowContext(F, Title));
  if (!Form || !MakePlace(F, Dialog)) return false;
  if (Dialog.Step == TDialogStep::dsPrepare && !Prepare()) return false;
  if (auto* Ex = qobject_cast<TDialogFormEx*>(Form)) Before.RestoreOnCancel(F, Ex);
  if (BeforeShow) BeforeShow(Form);
  if (auto* Modal = qobject_cast<QDialog*>(Form); Modal && Dialog.Modal) {
    F->ShowModalForm(Modal);
    return true;
  }
  Form->show();
  return true;
}

// The designed title of a row, in the pack's words when its text of the store is named.
QString RowTitle(const TCommandDialog& Dialog) {
  return StoreText(Dialog.TitleId, QString::fromUtf8(Dialog.Title));
}

// A row whose item has no record: its step of the row's kind, titled by the row.
bool OpenRecordless(TMainForm* F, const TCommandDialog& Dialog, QObject* Sender) {
  if (!DialogGate(F, nullptr, Dialog, Sender) || !CheckPasses(F, nullptr, Dialog, Sender)) return false;
  const QString Title = Dialog.Title ? RowTitle(Dialog) : TMainForm::TitreMenu(ItemOf(F, Dialog.Item));
  return ShowDialog(F, Dialog, Title, [F, &Dialog, &Title] {
    if (!Dialog.Kind) return false;
    const TUndoList* Steps = F->ListeUndo();
    const TUndoItem* Current = Steps ? Steps->CurrentUndo() : nullptr;
    if (!(Dialog.Continues && Current && Current->ModifKind() == int(*Dialog.Kind))) TCommandRunner().PrepareStep(*Dialog.Kind, Title);
    return true;
  }, {});
}

// The handlers that stand for their items' records (see SetItemOpener).
std::map<QString, TItemOpener>& ItemOpeners() {
  static std::map<QString, TItemOpener> Map;
  return Map;
}

}  // namespace

void SetItemOpener(const char* Item, TItemOpener Opener) { ItemOpeners()[QString::fromLatin1(Item)] = std::move(Opener); }

bool OpenCommand(TMainForm* F, const TCommandRecord& Record, QObject* Sender,
                 const std::function<void(QWidget*)>& BeforeShow) {
  if (const auto It = ItemOpeners().find(QString::fromLatin1(Record.Item)); It != ItemOpeners().end()) {
    It->second(F, Sender);
    return true;
  }
  const TCommandDialog* Dialog = FindCommandDialog(QString::fromLatin1(Record.Item));
  if (!Dialog) return RunDirect(F, Record, Sender);
  if (!DialogGate(F, &Record, *Dialog, Sender) || !CheckPasses(F, &Record, *Dialog, Sender)) return false;
  if (!Dialog->Open) {
    TNotifyEvent Again;
    if (Dialog->RepeatOpens)
      Again = [F, Item = QString::fromLatin1(Record.Item)](QObject* S) { OpenCommand(F, Item, S); };
    return MakePlace(F, *Dialog) && TCommandRunner().Run(Record, Sender, QString(), std::move(Again));
  }
  const QString Title = CommandTitle(Record);
  return ShowDialog(F, *Dialog, Title, [&Record, &Title] { return TCommandRunner().Prepare(Record, Title); }, BeforeShow);
}

bool OpenCommand(TMainForm* F, const QString& Item, QObject* Sender) {
  if (const TCommandRecord* Record = FindCommand(Item)) return OpenCommand(F, *Record, Sender);
  const TCommandDialog* Dialog = FindCommandDialog(Item);
  return Dialog && OpenRecordless(F, *Dialog, Sender);
}

void BindRecordCommands(TMainForm* F) {
  // Each item once: the catalogue's, else one added for its record.
  QSet<QString> Done;
  const auto Take = [F, &Done](const TCommandRecord& Record, bool Dialog) {
    const QString Name = QString::fromLatin1(Record.Item);
    if (Name.isEmpty() || Done.contains(Name)) return;
    Done.insert(Name);
    if (QAction* A = F->MenuItem(Record.Item)) {
      Bind(F, A, Record.Item);
    } else if (!ItemOf(F, Record.Item)) {
      AddItem(F, Record, Dialog);
    }
  };
  for (const TCommandRecord* R : DirectCommands()) Take(*R, false);
  for (const TCommandDialog* D : CommandDialogs()) {
    const QString Name = QString::fromLatin1(D->Item);
    if (const TCommandRecord* R = FindCommand(Name)) {
      Take(*R, true);
    } else if (QAction* A = F->MenuItem(D->Item); A && !Done.contains(Name)) {
      // A dialog that runs no record, at its catalogue item.
      Done.insert(Name);
      Bind(F, A, D->Item);
    }
  }
  // Records with a menu of their own and no item yet: the direct road.
  for (const TCommandRecord* R : RegisteredCommands())
    if (R->Parent && !ItemOf(F, R->Item) && !FindCommandDialog(QString::fromLatin1(R->Item))) Take(*R, false);
}
