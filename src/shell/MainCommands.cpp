// The commands that open the filter, adjustment and geometry dialogs, with their menu
// items and toolbar buttons; the drop-down state of the menus that hold them;
// the rubber band that becomes the selection frame; and the document windows that follow
// the registration of a dialog.
#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <functional>

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/DirectCommands.h"
#include "controls/DesignedText.h"
#include "controls/DlgEx.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/filters/ChgCoul2.h"
#include "dialogs/filters/ColorConv.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/filters/Perso.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/WBalance.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/document/New.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"
#include "dialogs/text/Text.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "texts/TextStore.h"
#include "pixel/Mask24.h"
#include "pixel/RectUtils.h"
#include "shell/LayerOptionsCommands.h"
#include "shell/HistoryCommands.h"
#include "shell/Main.h"
#include "shell/Popups.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "shell/BatchCommands.h"
#include "shell/CommandOpening.h"
#include "shell/GifAnimCommands.h"
#include "shell/IconExportCommands.h"
#include "shell/FullScreenCommands.h"
#include "shell/ExplorerPart.h"
#include "shell/Prefs.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

namespace {

// The dialogs the commands open, each made once and kept until the program ends.
template <class T>
T*& FormOf() {
  static T* Form = nullptr;
  return Form;
}

}  // namespace

void TMainForm::CreateCommandMenus() {
  // File > New.
  BindCommand("MenuFichierNouveau", [this](QObject* Sender) { ::MenuFichierNouveauClick(ServicesRoles(this), Sender); });

  // Edit > Clear, Fade and Purge > History.
  BindCommand("MenuEditionEffacer", [this] { MenuEditionEffacerClick(); });
  BindCommand("MenuPurgerHistorique", [this] { MenuPurgerHistoriqueClick(); });
  // Edit > History.
  BindHistoryCommands(this);

  // Every record's command, with or without a dialog, and every dialog of the table: one
  // road (shell/CommandOpening.h).
  BindRecordCommands(this);
  // Animated GIF from the layers.
  BindGifAnimCommands(this);
  BindIconExportCommands(this);
  // View > full screen and slideshow.
  BindFullScreenCommands(this);
  // Tools > batch processing.
  BindBatchCommands(this);
  // Tools > image explorer.
  BindExplorerCommands(this);
  BindPreferencesCommands(this);

  // Selection > Show or hide, Select all, Invert.
  BindCommand("MenuSelSelection", [this] { MenuSelSelectionClick(); });
  BindCommand("BtnSelection", [this] { MenuSelSelectionClick(); });
  BindCommand("MenuSelTout", [this] { MenuSelToutClick(); });
  BindCommand("MenuSelInverser", [this] { MenuSelInverserClick(); });

  // Window > Cascade and the two tilings.
  BindCommand("MenuFenetreCascade", [this] {
    ClientArea->setUpdatesEnabled(false);
    ClientArea->cascadeSubWindows();
    CascadeImageWindows();
    SetLockWinRectAll(false);
    RestaureZoom();
    ClientArea->setUpdatesEnabled(true);
    AfficherInfos();
  });
  auto Tile = [this](bool Horizontal) {
    // Horizontal: the windows one above the other, each the whole width; vertical: side by side.
    QList<QMdiSubWindow*> Open;
    for (TNewImgForm* W : ImageWindowList)
      if (W->SubWindow() && !W->SubWindow()->isMinimized()) Open << W->SubWindow();
    if (Open.isEmpty()) return;
    ClientArea->setUpdatesEnabled(false);
    const QRect Area = ClientArea->viewport()->rect();
    const int N = int(Open.size());
    for (int i = 0; i < N; ++i) {
      Open[i]->showNormal();
      if (Horizontal)
        Open[i]->setGeometry(0, Area.height() * i / N, Area.width(), Area.height() * (i + 1) / N - Area.height() * i / N);
      else
        Open[i]->setGeometry(Area.width() * i / N, 0, Area.width() * (i + 1) / N - Area.width() * i / N, Area.height());
    }
    FitTiledImageWindows();
    SetLockWinRectAll(true);
    // The tiled windows fit their zoom: the zoom box follows the active one.
    RestaureZoom();
    ClientArea->setUpdatesEnabled(true);
    AfficherInfos();
  };
  BindCommand("MenuFenetreMosaiqueH", [Tile] { Tile(true); });
  BindCommand("MenuFenetreMosaiqueV", [Tile] { Tile(false); });

  // The Edit menu's Fade item names the current step when the menu opens (every menu's
  // items follow their rules then, see CreateCatalogueMenus).
  connect(MenuEdition, &QMenu::aboutToShow, this, &TMainForm::MenuEditionClick);
}

// --- Drop-down state.

void TMainForm::MenuEditionClick() {
  MajMenus();
  auto* Fade = MenuItem("MenuAttenuer");
  const TUndoItem* Step = ListeUndo() ? ListeUndo()->CurrentUndo() : nullptr;
  if (!Fade->isEnabled() || !Step)
    Fade->setText(GetTrMnuFade);
  else if (Step->ModifKind() == static_cast<int>(TModifInfo::miAttenuer))
    Fade->setText(Step->Caption() + QStringLiteral("..."));
  else
    Fade->setText(GetTrMnuFade + u' ' + Step->Caption() + QStringLiteral("..."));
}


// --- Commands.

void TMainForm::MenuSelSelectionClick() {
  if (!UneImage() || !ActionPossible(nullptr)) return;
  if (!ActiveImageForm()->UneSelection) {
    MenuSelToutClick();
  } else if (SelVisible()) {
    MasquerSelection();
  } else {
    ::AfficherSelection(this);
  }
}

void TMainForm::MenuSelToutClick() {
  if (!UneImage() || DisableMenu()) return;
  const TBitmap* Bkg = LeFond();
  TSelectionControl* S = ActiveImageForm()->Sel;
  MasquerSelection();
  // A rectangle for the frame and the next rubber band alike.
  ChangerForme(this, TMyShape::ssRect, false, 0);
  S->SetBmpSelRect(TRect(0, 0, Bkg->Width(), Bkg->Height()));
  S->SetInvert(false);
  ::AfficherSelection(this);
}

void TMainForm::MenuSelInverserClick() {
  if (!UneImage() || DisableMenu() || !SelVisible()) return;
  TSelectionControl* S = ActiveImageForm()->Sel;
  if (S->Shape() == TMyShape::ssBitmap) {
    // A traced outline: its complement within the image is traced again.
    if (!ShellPart<IToolsPalettePart>().InverserBaguetteMagique()) {
      TSelMaskTarget T = ActiveSelMaskTarget(this);
      InvertSelectionShape(T);
    }
  } else {
    S->SetInvert(!S->Invert());
  }
  AfficherInfos();
}

void TMainForm::MenuEditionEffacerClick() {
  if (!UneImage() || DisableMenu() || !SelVisible() || !LeBitmap()) return;
  TRect R;
  IntersectRect(R, LaSelection(), TRect(0, 0, LeBitmap()->Width(), LeBitmap()->Height()));
  if (R.IsEmpty()) {
    ShowMsgDlg(GetTrDlgGlb5, mtWarning, mbOK, QString());
    return;
  }
  TActionGuard Busy(this);
  const bool Alpha = HasAlpha();
  TCommandRunner().PrepareStep(Alpha ? TModifInfo::miDrawMask : TModifInfo::miDrawBmp, TitreMenu(findChild<QAction*>(QStringLiteral("MenuEditionEffacer"))));
  // A painting step starts empty: it keeps the selection's rectangle as it was.
  if (auto* Step = dynamic_cast<TUndoBmpItem*>(ListeUndo()->CurrentUndo()))
    Step->ResetData(Alpha ? nullptr : BmpUndo(), Alpha ? BmpUndo() : nullptr, R);
  EffacerSelection();
  RefreshBitmap();
  LayerChanged();
}

void TMainForm::MenuPurgerHistoriqueClick() {
  if (!ActionPossible(nullptr)) return;
  PurgeAllUndo();
  ClearSnapshots();
  MajMenus();
}

// --- Services of the text and fade dialogs.

bool TMainForm::SelShapeIsRect() const { return ActiveImageForm() && ActiveImageForm()->SelShape() == TMyShape::ssRect; }

void TMainForm::SetFlagUndoAttenuer() {
  if (ActiveImageForm()) ActiveImageForm()->Document()->FlagUndoAttenuer = true;
}

void TMainForm::PrepareTextDataUndo(const QString& Titre) {
  if (!ActiveImageForm()) return;
  const auto* Step = dynamic_cast<const TUndoTextData*>(ActiveImageForm()->ListeUndo().CurrentUndo());
  if (Step && Step->LayerIndex() == Image()->LayerIndex()) {
    // The same layer edited again: one step, which now holds a newer text.
    ActiveImageForm()->Document()->FlagUndoModified = true;
    return;
  }
  TCommandRunner().PrepareStep(TModifInfo::miTextData, Titre);
}

bool TMainForm::TextToSelection(const TTextData* Data, bool Nouveau) {
  if (!ActiveImageForm() || !Data) return false;
  TLayerItem Item;
  auto* Copy = new TTextData();
  Copy->Assign(Data);
  Item.LayerType = TLayerType::ltData;
  Item.SetData(Copy);
  RenderTextLayer(&Item);
  const TBitmap* Mask = Item.Mask();
  if (!Mask || Mask->Empty()) return false;
  TShapeManager* Shapes = ActiveImageForm()->Sel->ShapeManager();
  const TRect Traced = Shapes->MaskToPoints(Mask, 128);
  if (Traced.IsEmpty()) return false;
  TPoint At;
  if (Nouveau) {
    const TBitmap* Bkg = LeFond();
    const TRect Whole(0, 0, Bkg->Width(), Bkg->Height());
    At = NewTextLayerPos(Mask->Width(), Mask->Height(), Whole, ActiveImageForm()->View->ClientToBmp(ActiveImageForm()->View->ImgVisibleRect()),
                         Bkg->Width(), Bkg->Height());
  } else if (const TLayerItem* L = CurrentLayer()) {
    At = L->Pos;
  }
  TRect R = Traced;
  OffsetRect(R, At.X, At.Y);
  ActiveImageForm()->Sel->SetShape(TMyShape::ssBitmap);
  ActiveImageForm()->Sel->SetInvert(false);
  ActiveImageForm()->Sel->SetBmpSelRect(R);
  ActiveImageForm()->Sel->setVisible(true);
  ActiveImageForm()->UneSelection = true;
  ShellPart<IToolsPalettePart>().SelectTool(0);
  AfficherInfos();
  // The dialog that asked has gone: the items follow the new selection at once.
  MajMenus();
  return true;
}

// --- The rubber band.

void TMainForm::ImageSelecting(TNewImgForm* Doc, const TRect& R, int Option) {
  if (!Doc) return;
  if (CombineSelecting(this, Doc, R, Option)) return;
  TMyImageLayeredView* V = Doc->View;
  switch (static_cast<TSelOption>(Option)) {
    case TSelOption::soStart:
      if (V->SelectionMode() == TSelMode::smShape) Doc->Sel->setVisible(false);
      EnableHint(this, false, true, false);
      break;
    case TSelOption::soChanging:
      AfficherInfosSelection(V->ClientToBmp(R));
      break;
    case TSelOption::soEnd: {
      // The lock of the band's start goes first: the palette's options read as enabled
      // again for the shape drawn with them.
      EnableHint(this, true, true, false);
      if (V->SelectionMode() == TSelMode::smLine) {
        // The line tool's line from the first corner to the second.
        if (ShellPart<IToolsPalettePart>().LineToolSelected()) ShellPart<IToolsPalettePart>().TracerLigne(Doc, R);
        if (Doc == ActiveImageForm()) AfficherInfos();
        break;
      }
      Doc->Sel->AssignImageShape();
      Doc->Sel->SetInvert(false);
      Doc->Sel->SetBmpSelRect(V->ClientToBmp(R));
      if (Doc == ActiveImageForm() && ShellPart<IToolsPalettePart>().FillContourTool()) {
        // The shape is outlined or filled through the selection, which then goes.
        Doc->Sel->SetShowBorder(false);
        Doc->Sel->setVisible(true);
        ShellPart<IToolsPalettePart>().DessinSelAuto();
        MasquerSelection();
        Doc->Sel->SetShowBorder(true);
        AfficherInfos();
        break;
      }
      if (Doc == ActiveImageForm()) {
        // Shown as every new selection is: resizable again after a traced one.
        ::AfficherSelection(this);
      } else {
        Doc->Sel->CanResizeSel = Doc->Sel->Shape() != TMyShape::ssBitmap;
        Doc->Sel->setVisible(true);
        Doc->UneSelection = true;
      }
      break;
    }
    case TSelOption::soNoValid:
      Doc->Sel->setVisible(false);
      if (Doc == ActiveImageForm()) AfficherInfos();
      EnableHint(this, true, true, false);
      break;
    default:
      break;
  }
}

bool TMainForm::MouseOverActiveImage() const {
  if (!ActiveImageForm() || !ActiveImageForm()->isVisible()) return false;
  const QWidget* Port = ActiveImageForm()->View->viewport();
  return Port->rect().contains(Port->mapFromGlobal(QCursor::pos()));
}

// --- Document windows and the registration of dialogs.

void TMainForm::EnableImageWindowsFor(bool Enabled, bool SpareActive) {
  if (Enabled)
    ::EnableImageWindows();
  else if (SpareActive)
    // A dialog works on the active image: the frames of the others are held too, so that
    // no click on their title bar or buttons makes one of them active or closes it.
    ::DisableImageWindows(ActiveImageForm(), true);
  else
    ::DisableImageWindows(nullptr, false);
}

TNewImgForm* TMainForm::DialogDocument() const {
  if (!FDialogueForm || !FDialogDocument) return nullptr;
  TNewImgForm* Doc = FDialogDocument.data();
  return std::find(ImageWindowList.begin(), ImageWindowList.end(), Doc) != ImageWindowList.end() ? Doc : nullptr;
}

void TMainForm::DocumentActivated(TNewImgForm* Doc) {
  // A window the program makes while a dialog is registered (a dialog's result shown as a
  // new image) is the one the dialog goes on with.
  if (FDialogueForm && FDialogDocument) FDialogDocument = Doc;
}

void TMainForm::KeepDialogDocument() {
  TNewImgForm* Doc = DialogDocument();
  if (!Doc) return;
  if (ActiveImageForm() != Doc) Doc->ActivateImageWindow();
  QMdiSubWindow* Frame = Doc->SubWindow();
  if (Frame && ClientArea->activeSubWindow() != Frame) ClientArea->setActiveSubWindow(Frame);
  CheckWindowMenuItem(Doc);
}
