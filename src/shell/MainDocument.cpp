// The services that commands, tools and dialogs call: the active document and its
// current layer, making, reverting and closing documents, the gates that decide whether
// a command may run, the busy state, and the undo steps a command asks for.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "commands/CommandRunner.h"
#include "controls/FoncUtils.h"
#include "controls/MyMsgDlg.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "shell/Commun.h"
#include "shell/Main.h"
#include "document/PathData.h"
#include "view/PathControl.h"
#include "shell/SelectionMenu.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

#include "document/TxtData.h"
#include "texts/TextStore.h"
#include "shell/ShellParts.h"

// --- The documents.

namespace {

// The document area's painting waits while a window is made.
class TClientUpdateLock {
 public:
  explicit TClientUpdateLock(QMdiArea* W) : FWidget(W) { FWidget->setUpdatesEnabled(false); }
  ~TClientUpdateLock() { FWidget->setUpdatesEnabled(true); }

 private:
  QMdiArea* FWidget;
};

}  // namespace

TNewImgForm* TMainForm::NouvelleImage(TMyImageLayered* Source, const QString& FileName, TImageSourceType SourceType,
                                      int NbCol) {
  TNewImgForm* Form;
  {
    TClientUpdateLock Lock(ClientArea);
    Form = new TNewImgForm(this, Source, FileName, SourceType, NbCol, true, MenuAffichageMaximiser->isChecked());
  }
  WatchDocument(Form);
  EdiZoom->setCurrentIndex(0);
  FZoomBoxIndex = 0;
  UpdateZoomBox();
  return Form;
}

TNewImgForm* TMainForm::NouvelleImage(const TBitmap* Source, const QString& FileName, TImageSourceType SourceType,
                                      int NbCol) {
  TNewImgForm* Form;
  {
    TClientUpdateLock Lock(ClientArea);
    Form = new TNewImgForm(this, Source, FileName, SourceType, NbCol, true, MenuAffichageMaximiser->isChecked());
  }
  WatchDocument(Form);
  EdiZoom->setCurrentIndex(0);
  FZoomBoxIndex = 0;
  UpdateZoomBox();
  return Form;
}

bool TMainForm::FermerImage(TNewImgForm* Doc, bool CanCloseFlag) {
  if (std::find(ImageWindowList.begin(), ImageWindowList.end(), Doc) == ImageWindowList.end()) return false;
  if (!CanCloseFlag && !Doc->VerifEnregistrement()) return false;
  // A path edited over this window goes before its view.
  if (Path && Path->View() == Doc->View) FPathMode.FreePath();
  Doc->CanCloseFlag = false;
  // The window leaves the list and the Window menu at once; its frame goes now, or once
  // the close event that asked for it has returned.
  const bool WasActive = Doc == ActiveImageForm();
  // The window that takes its place is the one the user sees in front, whatever the
  // order the windows were made or the area's own choice once this one has gone.
  const QPointer<TNewImgForm> Front = FrontImageWindow(Doc);
  // Out of the list, the window is no longer the active one.
  RemoveWindowMenuItem(Doc);
  QMdiSubWindow* Frame = Doc->SubWindow();
  if (Frame) {
    Frame->removeEventFilter(Doc);
    Frame->hide();
  }
  if (Doc->FInCloseEvent && Frame)
    Frame->deleteLater();
  else if (Frame)
    delete Frame;
  else
    delete Doc;
  if (Front && (WasActive || ActiveImageForm() != Front)) {
    if (QMdiSubWindow* F = Front->SubWindow(); F && ClientArea->activeSubWindow() != F) ClientArea->setActiveSubWindow(F);
    Front->ActivateImageWindow();
  }
  if (!QCoreApplication::closingDown() && !ActiveImageForm()) {
    MajMenus();
    AfficherInfos();
  }
  return true;
}

void TMainForm::RetablirImage(TMyImageLayered* Img, const QString& FileName) {
  if (!ActiveImageForm() || !Img) return;
  ActiveImageForm()->Sel->setVisible(false);
  ActiveImageForm()->ListeUndo().Clear();
  const int Count = Img->Layers()->Count();
  if (Count == 0) {
    ActiveImageForm()->Image()->AddBitmapAsBackground(Img->Bitmap(), QStringLiteral("#0"));
  } else {
    ActiveImageForm()->Image()->Assign(Img);
    ActiveImageForm()->Image()->SetLayerIndex(0);
  }
  ActiveImageForm()->ResetModified();
  if (FileName != NomFichier()) SetNomFichier(FileName);
  SetNbCouleurs(Img->ColorCount);
  TailleChangee();
  MajMenus();
}

// --- Accessors.

TMyImageLayered* TMainForm::Image() const { return Document() ? Document()->Image() : nullptr; }
TLayerItem* TMainForm::CurrentLayer() const { return Document() ? Document()->CurrentLayer() : nullptr; }
TBitmap* TMainForm::LeBitmap() const { return Document() ? Document()->Bitmap() : nullptr; }
TBitmap* TMainForm::LeMasque() const { return Document() ? Document()->Mask() : nullptr; }
TBitmap* TMainForm::LeFond() const { return Document() ? Document()->Background() : nullptr; }
TUndoList* TMainForm::ListeUndo() const { return Document() ? &Document()->UndoList() : nullptr; }
bool TMainForm::Mode16M() const { return Document() && Document()->TrueColor(); }
bool TMainForm::ModeRGBA(bool CheckBkgVisible) const { return Document() && Document()->RGBA(CheckBkgVisible); }
bool TMainForm::HasAlpha() const { return Document() && Document()->HasAlpha(); }
bool TMainForm::DessinerSurAlpha() const { return MainSettings.AlphaDraw && HasAlpha(); }

TCommandContext TMainForm::CommandContext() const {
  TCommandContext C;
  C.ForeColor = ShellPart<IToolsPalettePart>().PaletteColor(false);
  C.BackColor = ShellPart<IToolsPalettePart>().PaletteColor(true);
  C.PaintOnAlpha = MainSettings.AlphaDraw;
  C.ProgramFolder = ProgramDir();
  return C;
}
bool TMainForm::PlainSelection() const { return Document() && Document()->PlainSelection(); }

bool TMainForm::SelVisible() const { return ActiveImageForm() && ActiveImageForm()->SelVisible(); }

bool TMainForm::SelInvert() const { return ActiveImageForm() && ActiveImageForm()->SelInvert(); }

std::unique_ptr<TBitmap> TMainForm::WholeLayerSelectionMask(bool Inverted, int Flag) const {
  const TLayerItem* L = CurrentLayer();
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return nullptr;
  // The selection's own shape (ellipse, polygon, traced outline...), sharp for flag 0.
  return ::WholeLayerSelectionMask(ActiveSelMaskTarget(this), Inverted, Flag != 0);
}

IActiveDocument::TSelectionMaskSource TMainForm::LayerSelectionMaskSource(bool Inverted, int Flag) const {
  const TLayerItem* L = CurrentLayer();
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return [](const TRect&) { return std::unique_ptr<TBitmap>(); };
  return ::SelectionMaskSource(ActiveSelMaskTarget(this), Inverted, Flag != 0);
}

TRect TMainForm::LaSelection() const { return Document() ? Document()->WorkRect() : TRect(); }

QString TMainForm::NomFichier() const { return ActiveImageForm() ? ActiveImageForm()->NomFichier() : QString(); }

void TMainForm::SetNomFichier(const QString& Value) {
  if (!ActiveImageForm()) return;
  ActiveImageForm()->SetNomFichier(Value);
  // The title and the Window menu show the new name.
  ActiveImageForm()->SetCaption(QFileInfo(Value).fileName());
  SetWindowMenuCaption(ActiveImageForm(), ActiveImageForm()->Caption());
}

int TMainForm::NbCouleurs() const { return Document() ? Document()->ColorCount() : 0; }

void TMainForm::SetNbCouleurs(int Value) {
  if (Document()) Document()->SetColorCount(Value);
}

// --- Gates.

bool TMainForm::SelectionDrawing() const {
  if (!ActiveImageForm()) return false;
  // The rubber band is being drawn, or the frame moved or resized with the mouse.
  if (ActiveImageForm()->View->Selecting() || ActiveImageForm()->Sel->UpdatingSel()) return true;
  return ShellPart<IToolsPalettePart>().SelectionDrawing();
}

bool TMainForm::ActionPossible(QObject* Sender) {
  bool Possible;
  if (SelectionDrawing())
    Possible = false;
  else if (Sender && (Sender == BtnZoomPlus || Sender == BtnZoomMoins || Sender == BtnZoom100 || Sender == BtnZoomAuto))
    Possible = !EdiZoom->lineEdit()->isReadOnly();
  else
    Possible = FVerticesMode == 0 && !FDialogueForm;
  if (!Possible) {
    if (FVerticesMode == 2)
      ShowMsgDlg(GetTrDlgPath1, mtWarning, mbOK, QString());
    else if (FVerticesMode == 1)
      ShowMsgDlg(GetTrDlgGlb6, mtWarning, mbOK, QString());
    else
      QApplication::beep();
  }
  return Possible;
}

bool TMainForm::DisableMenu() const { return FDialogueForm || FVerticesMode != 0 || SelectionDrawing(); }

bool TMainForm::CheckActionKey() const {
  if (FDialogueForm || FDialogueEnCours > 0) return false;
  if (ShellPart<IPluginHostPart>().PluginLoaded()) return false;
  return !SelectionDrawing();
}

bool TMainForm::IsShortCut() const {
  return CheckActionKey() && !(ShellPart<IToolsPalettePart>().PaletteEditFocused());
}

bool TMainForm::NeedSelectionMask() const { return ::NeedSelectionMask(ActiveSelMaskTarget(this), false); }

void TMainForm::EffacerSelection() {
  TBitmap* B = LeBitmap();
  if (!B) return;
  TRect R;
  IntersectRect(R, LaSelection(), TRect(0, 0, B->Width(), B->Height()));
  if (R.IsEmpty()) return;
  if (!HasAlpha()) {
    const TBitmap* Bkg = LeFond();
    const bool Transparent = Bkg && Bkg->Transparent;
    const TColor Color = Transparent               ? Bkg->TransparentColor()
                         : ShellPart<IToolsPalettePart>().PaletteColor(true);
    B->Canvas()->Brush.Color = Color;
    B->Canvas()->Brush.Style = TBrushStyle::bsSolid;
    B->Canvas()->FillRect(R);
    AppliquerMasqueSel(Transparent ? 0 : 2);
  } else if (NeedSelectionMask()) {
    ClearAlphaThroughSelection(ActiveSelMaskTarget(this), SelectionNoSmoothing() ? smkSharp : smkSmooth, R);
  } else {
    TBitmap* M = LeMasque();
    M->Canvas()->Brush.Color = clWhite;
    M->Canvas()->Brush.Style = TBrushStyle::bsSolid;
    M->Canvas()->FillRect(R);
  }
}

// --- The busy state.

void TMainForm::DebutAction(const QString& Msg, bool ChangerCurseur) {
  // A dialog's pass works on the dialog's own image.
  KeepDialogDocument();
  SetStatusMessage(Msg.isEmpty() ? GetTrStaProcessing : Msg);
  if (ChangerCurseur && !(ShellPart<ISlideshowPart>().SlideshowRunning())) {
    ShellPart<IToolsPalettePart>().HideBrushCursor();
    if (QApplication::overrideCursor())
      QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
      QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void TMainForm::FinAction() {
  Progress::State.Aborted = false;
  Progress::State.Disabled = false;
  ProgressSetPasses(1);
  ProgressKeepStartTime(false);
  ProgressSetTag(0);
  if (ProgressIsBusy()) ProgressEnd();
  SetStatusMessage(ShellPart<IImageExplorerPart>().ExplorerLoading() ? GetTrStaExploring
                                                                      : ReadyStatusText(ComputeMenuState()));
  if (!(ShellPart<ISlideshowPart>().SlideshowRunning())) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShellPart<IToolsPalettePart>().MajCurseurImage();
  }
}

// --- Undo steps.

TUndoContext TMainForm::UndoContext() const {
  TUndoContext C;
  C.PaintOnAlpha = MainSettings.AlphaDraw;
  C.AutoExpandLayer = MainSettings.AutoExpandLayer;
  C.AddShortcut = AddShortcut;
  return C;
}

// The undo steps are the document's: the window keeps its frame, the selection button
// and the menus in step.
void TMainForm::PreparerUndo(TModifInfo Info, const QString& Titre) {
  if (!ActiveImageForm() || !CurrentLayer() || static_cast<int>(Info) >= ModifInfoCount) return;
  if (TDocument::KindHidesSelection(Info) && ActiveImageForm()->SelVisible()) MasquerSelection();
  ActiveImageForm()->Document()->PrepareUndo(Info, Titre, UndoContext());
  MajUndoRedo();
}

void TMainForm::PreparerUndoSansCopie(TModifInfo Info, const QString& Titre) {
  if (!ActiveImageForm() || !CurrentLayer() || static_cast<int>(Info) >= ModifInfoCount) return;
  if (TDocument::KindHidesSelection(Info) && ActiveImageForm()->SelVisible()) MasquerSelection();
  ActiveImageForm()->Document()->PrepareUndoNoCopy(Info, Titre, UndoContext());
  MajUndoRedo();
}

TBitmap* TMainForm::BmpUndo() const { return Document() ? Document()->BmpUndo() : nullptr; }
TBitmap* TMainForm::MaskUndo() const { return Document() ? Document()->MaskUndo() : nullptr; }

void TMainForm::ClearSnapshots() {
  for (const auto& D : DocumentWorkspace().Documents()) D->ClearSnapshots();
}

void TMainForm::RestaureBitmap() {
  KeepDialogDocument();
  if (ActiveImageForm()) ActiveImageForm()->Document()->RestoreStep();
}

void TMainForm::AnnulerFiltre(bool Restaure) {
  KeepDialogDocument();
  if (ActiveImageForm() && ActiveImageForm()->Document()->CancelStep(Restaure)) RefreshBitmap();
  MajUndoRedo();
  ResetLastFilter();
}

void TMainForm::AppliquerMasqueSel(int Flag) {
  // The snapshots are not needed to keep the change inside the selection.
  if (ActiveImageForm()) ApplySelectionMaskToUndo(ActiveSelMaskTarget(this, false), Flag, false);
}

void TMainForm::LayerChanged() {
  ProgressSetPasses(1);
  if (ActiveImageForm()) ActiveImageForm()->Image()->NotifyLayerChanged(ActiveImageForm()->Image()->LayerIndex());
  ClearSnapshots();
}

void TMainForm::RefreshBitmap() {
  if (ActiveImageForm() && ActiveImageForm()->Image()->OnRepaint) ActiveImageForm()->Image()->OnRepaint();
}

void TMainForm::UpdateActiveImage() { RefreshBitmap(); }

void TMainForm::DernierFiltre(const QString& Titre, QObject* Sender, TNotifyEvent Event, int Flag) {
  LastFilter.Caption = Titre;
  LastFilter.Sender = Sender;
  LastFilter.Event = std::move(Event);
  LastFilter.Flag = Flag;
  LayerChanged();
  MajMenus();
}

void TMainForm::MajMenus() {
  // The undo list's items and buttons, then every other item and button by its rule (Repeat
  // among them: the lock and the layer count as much as the command to repeat).
  MajUndoRedo();
  MenuEditionRepeter->setText(LastFilter.Event ? GetTrMnuRepeat + u' ' + LastFilter.Caption : GetTrMnuRepeat);
}

void TMainForm::MajUndoRedo() {
  const TUndoList* L = ListeUndo();
  const bool CanUndo = L && L->CurrentUndo();
  const bool CanRedo = L && L->NextUndo();
  MenuEditionUndo->setEnabled(CanUndo);
  BtnUndo->setEnabled(CanUndo);
  MenuEditionRedo->setEnabled(CanRedo);
  BtnRedo->setEnabled(CanRedo);
  // "Undo" and "Redo" followed by the step's title while there is one; the buttons show
  // the same text as their hint.
  auto Caption = [](const QString& Base, const TUndoItem* Step) {
    return Step && !Step->Caption().isEmpty() ? Base + u' ' + Step->Caption() : Base;
  };
  MenuEditionUndo->setText(Caption(GetTrMnuUndo, CanUndo ? L->CurrentUndo() : nullptr));
  MenuEditionRedo->setText(Caption(GetTrMnuRedo, CanRedo ? L->NextUndo() : nullptr));
  BtnUndo->setText(GetTrMnuUndo);
  BtnRedo->setText(GetTrMnuRedo);
  BtnUndo->setToolTip(CleanMenuCaption(MenuEditionUndo->text()));
  BtnRedo->setToolTip(CleanMenuCaption(MenuEditionRedo->text()));
  if (AddShortcut) {
    AppendShortcutHint(BtnUndo, MenuEditionUndo, QString());
    AppendShortcutHint(BtnRedo, MenuEditionRedo, QString());
  }
  MenuFichierClick();
}

void TMainForm::MasquerSelection() {
  if (!ActiveImageForm() || !ActiveImageForm()->SelVisible()) return;
  ActiveImageForm()->Sel->setVisible(false);
  SetSelectionButtonHint(this, false);
  FlagBtnSelUndo = false;
  AfficherInfos();
  // The items that need a selection (Cut, Clear, Invert ...) are no longer offered.
  UpdateMenuStates();
}

void TMainForm::SetSelVertices(const std::array<TPoint, 4>& Points) {
  if (!ActiveImageForm()) return;
  TRectVertices P = Points;
  ActiveImageForm()->SetSelVertices(P, false);
  // The frame shows as the Selection menu shows it, the current tool kept.
  TSelectionControl* S = ActiveImageForm()->Sel;
  S->SetTransparent(false);
  S->SetShowBorder(true);
  S->CanResizeSel = true;
  S->setVisible(true);
  SetSelectionButtonHint(this, true);
  FlagBtnSelUndo = false;
  AfficherInfosSelection(S->BmpSelRect());
  MajMenus();
}

QWidget* TMainForm::ActiveImageView() const { return ActiveImageForm() ? ActiveImageForm()->View : nullptr; }

void TMainForm::CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) {
  std::unique_ptr<TTextData> Owned(Data);
  if (!ActiveImageForm() || !Owned) return;
  TMyImageLayered* Img = ActiveImageForm()->Image();
  const int Index = Img->InsertLayerData(Owned.release(), NextLayerName(Img));
  TLayerItem* Layer = Img->Layers()->GetItem(Index);
  if (!Layer) return;
  RenderTextLayer(Layer);
  // A text for the whole image goes in the middle of the part on screen.
  const TBitmap* Bkg = LeFond();
  const int W = Bkg ? Bkg->Width() : 0, H = Bkg ? Bkg->Height() : 0;
  TRect Visible = ActiveImageForm()->View->ClientToBmp(ActiveImageForm()->View->ImgVisibleRect());
  if (Visible.IsEmpty()) Visible = TRect(0, 0, W, H);
  Layer->Pos = NewTextLayerPos(Layer->Bitmap()->Width(), Layer->Bitmap()->Height(), OldSel, Visible, W, H);
  TCommandRunner().PrepareStep(TModifInfo::miCreateLayer, Titre);
  // The views follow the change by themselves.
  LayerChanged();
}

void TMainForm::TailleChangee() {
  if (!ActiveImageForm()) return;
  ActiveImageForm()->Sel->setVisible(false);
  ApplyZoomBoxChoice();
  UpdateZoomBox();
  AfficherInfos();
  ActiveImageForm()->UneSelection = false;
  ActiveImageForm()->Sel->SetShape(TMyShape::ssRect);
  InitPosition();
  // The layers panel follows the image's new size and current layer by itself.
  ActiveImageForm()->Image()->SetLayerIndex(0);
  // The memorised path belongs to the old size.
  FreeMemPath();
}

TMyImageLayered* TMainForm::NouvelleImage(const TBitmap* Source, int NbCol) {
  const TNewImgForm* Form = NouvelleImage(Source, QString(), TImageSourceType::srcNew, NbCol);
  return Form ? Form->Image() : nullptr;
}

bool TMainForm::AfficherPalette(TColor& Couleur) {
  const TColor C = ColorToRGB(Couleur);
  QColorDialog Dialog(QColor(GetRValue(C), GetGValue(C), GetBValue(C)), this);
  Dialog.setObjectName(QStringLiteral("GlobalColorDialog"));
  Dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (!ShowModalForm(&Dialog)) return false;
  const QColor Q = Dialog.currentColor();
  Couleur = RGB(Q.red(), Q.green(), Q.blue());
  return true;
}
