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

#include "controls/FoncUtils.h"
#include "controls/MyMsgDlg.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/DocumentFacts.h"
#include "document/TxtData.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "shell/Commun.h"
#include "shell/Main.h"
#include "shell/SelectionMenu.h"
#include "view/MyImageLayeredView.h"
#include "view/SelectionControl.h"

#include "document/TxtData.h"
#include "extensions/TextStore.h"
#include "shell/ShellParts.h"

namespace {

// What each kind of change asks of PreparerUndo: the layer its step is for, the class of
// the step, what the step stores, the region of a region step and the snapshots.
enum class TStepLayer : uint8_t { Current, Background, Faded };
enum class TStepClass : uint8_t {
  LayerInfos, AllLayers, WholeLayer, Region, LayerIndex, TextData, CreateLayer, DeleteLayer, InsertBackground,
  MergeLayers, MergeAll, ShowHideAll
};
enum class TStepRegion : uint8_t { None, Empty, Selection, Faded };
enum class TSnapshots : uint8_t { None, Bitmap, Mask, Both };

struct TUndoKindRule {
  TStepLayer Layer;
  TStepClass Class;
  TUndoType Type;
  TStepRegion Region;
  TSnapshots Snapshots;
  // A shown selection frame is hidden first.
  bool HidesSelection;
};

constexpr TUndoKindRule UndoKindRules[ModifInfoCount] = {
    /* TModifInfo::miBkgNone      */ {TStepLayer::Background, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miBkgAll       */ {TStepLayer::Background, TStepClass::AllLayers, TUndoType::utBitmap, TStepRegion::None, TSnapshots::Bitmap, true},
    /* TModifInfo::miLayerAll     */ {TStepLayer::Current, TStepClass::WholeLayer, TUndoType::utAll, TStepRegion::None, TSnapshots::None, true},
    /* TModifInfo::miLayerMask    */ {TStepLayer::Current, TStepClass::WholeLayer, TUndoType::utMask, TStepRegion::None, TSnapshots::Mask, true},
    /* TModifInfo::miDrawBmp      */ {TStepLayer::Current, TStepClass::Region, TUndoType::utBitmap, TStepRegion::Empty, TSnapshots::Bitmap, false},
    /* TModifInfo::miDrawMask     */ {TStepLayer::Current, TStepClass::Region, TUndoType::utMask, TStepRegion::Empty, TSnapshots::Mask, false},
    /* TModifInfo::miDrawBM       */ {TStepLayer::Current, TStepClass::Region, TUndoType::utAll, TStepRegion::Empty, TSnapshots::Both, false},
    /* TModifInfo::miFiltre       */ {TStepLayer::Current, TStepClass::Region, TUndoType::utBitmap, TStepRegion::Selection, TSnapshots::Bitmap, false},
    /* TModifInfo::miFiltreMask   */ {TStepLayer::Current, TStepClass::Region, TUndoType::utMask, TStepRegion::Selection, TSnapshots::Mask, false},
    /* TModifInfo::miFiltreBM     */ {TStepLayer::Current, TStepClass::Region, TUndoType::utAll, TStepRegion::Selection, TSnapshots::Both, false},
    /* TModifInfo::miFiltreBM_D   */ {TStepLayer::Current, TStepClass::Region, TUndoType::utAll, TStepRegion::Selection, TSnapshots::Both, false},
    /* TModifInfo::miLayerPos     */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miLayerIndex   */ {TStepLayer::Current, TStepClass::LayerIndex, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miLayerOptions */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miConvertText  */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miRenameLayer  */ {TStepLayer::Current, TStepClass::LayerInfos, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miTextData     */ {TStepLayer::Current, TStepClass::TextData, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miCreateLayer  */ {TStepLayer::Current, TStepClass::CreateLayer, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miDeleteLayer  */ {TStepLayer::Current, TStepClass::DeleteLayer, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miInsertBkg    */ {TStepLayer::Background, TStepClass::InsertBackground, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miMergeLayers  */ {TStepLayer::Current, TStepClass::MergeLayers, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miMergeAll     */ {TStepLayer::Background, TStepClass::MergeAll, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miShowHideAll  */ {TStepLayer::Background, TStepClass::ShowHideAll, TUndoType::utBitmap, TStepRegion::None, TSnapshots::None, false},
    /* TModifInfo::miAttenuer     */ {TStepLayer::Faded, TStepClass::Region, TUndoType::utBitmap, TStepRegion::Faded, TSnapshots::None, false},
};

}  // namespace

// --- The documents.

void TMainForm::SetActiveDocument(TNewImgForm* Doc) {
  if (Doc) Doc->BringMDIToFront();
}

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
  Doc->CanCloseFlag = false;
  // The window leaves the list and the Window menu at once; its frame goes now, or once
  // the close event that asked for it has returned.
  RemoveWindowMenuItem(Doc);
  const bool WasActive = Doc == ActiveImageForm;
  if (WasActive) ActiveImageForm = nullptr;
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
  if (WasActive && !ImageWindowList.empty()) ImageWindowList.back()->ActivateImageWindow();
  if (!QCoreApplication::closingDown() && !ActiveImageForm) {
    MajMenus();
    AfficherInfos();
  }
  return true;
}

void TMainForm::RetablirImage(TMyImageLayered* Img, const QString& FileName) {
  if (!ActiveImageForm || !Img) return;
  ActiveImageForm->Sel->setVisible(false);
  ActiveImageForm->ListeUndo.Clear();
  const int Count = Img->Layers()->Count();
  if (Count == 0) {
    ActiveImageForm->Image()->AddBitmapAsBackground(Img->Bitmap(), QStringLiteral("#0"));
  } else {
    ActiveImageForm->Image()->Assign(Img);
    ActiveImageForm->Image()->SetLayerIndex(0);
  }
  ActiveImageForm->ResetModified();
  if (FileName != NomFichier()) SetNomFichier(FileName);
  SetNbCouleurs(Img->ColorCount);
  TailleChangee();
  MajMenus();
}

// --- Accessors.

TMyImageLayered* TMainForm::Image() const { return ActiveImageForm ? ActiveImageForm->Image() : nullptr; }
TLayerItem* TMainForm::CurrentLayer() const { return ActiveImageForm ? ActiveImageForm->Image()->CurrentLayer() : nullptr; }
TBitmap* TMainForm::LeBitmap() const { return ::LeBitmap(Image()); }
TBitmap* TMainForm::LeMasque() const { return ::LeMasque(Image()); }
TBitmap* TMainForm::LeFond() const { return ::LeFond(Image()); }

TUndoList* TMainForm::ListeUndo() const { return ActiveImageForm ? &ActiveImageForm->ListeUndo : nullptr; }

TSelectionState TMainForm::SelectionState() const {
  TSelectionState S;
  if (!ActiveImageForm) return S;
  S.Visible = ActiveImageForm->SelVisible();
  S.Inverted = ActiveImageForm->SelInvert();
  S.Shaped = ActiveImageForm->SelShape() != TMyShape::ssRect;
  S.Rect = ActiveImageForm->SelRect();
  return S;
}

bool TMainForm::Mode16M() const { return ::Mode16M(Image()); }
bool TMainForm::ModeRGBA(bool CheckBkgVisible) const { return ::ModeRGBA(Image(), CheckBkgVisible); }
bool TMainForm::HasAlpha() const { return ::HasAlpha(Image()); }
bool TMainForm::DessinerSurAlpha() const { return ::DessinerSurAlpha(Image(), DessinAlpha); }

TCommandContext TMainForm::CommandContext() const {
  TCommandContext C;
  C.ForeColor = ShellPart<IToolsPalettePart>().PaletteColor(false);
  C.BackColor = ShellPart<IToolsPalettePart>().PaletteColor(true);
  C.PaintOnAlpha = DessinAlpha;
  C.ProgramFolder = ProgramDir();
  return C;
}
bool TMainForm::PlainSelection() const { return ::PlainSelection(Image(), SelectionState()); }

bool TMainForm::SelVisible() const { return ActiveImageForm && ActiveImageForm->SelVisible(); }

bool TMainForm::SelInvert() const { return ActiveImageForm && ActiveImageForm->SelInvert(); }

std::unique_ptr<TBitmap> TMainForm::WholeLayerSelectionMask(bool Inverted, int Flag) const {
  const TLayerItem* L = CurrentLayer();
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return nullptr;
  // The selection's own shape (ellipse, polygon, traced outline...), sharp for flag 0.
  return ::WholeLayerSelectionMask(SelMaskTarget(), Inverted, Flag != 0);
}

IActiveDocument::TSelectionMaskSource TMainForm::LayerSelectionMaskSource(bool Inverted, int Flag) const {
  const TLayerItem* L = CurrentLayer();
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return [](const TRect&) { return std::unique_ptr<TBitmap>(); };
  return ::SelectionMaskSource(SelMaskTarget(), Inverted, Flag != 0);
}

TRect TMainForm::LaSelection() const { return ::LaSelection(Image(), SelectionState()); }

QString TMainForm::NomFichier() const { return ActiveImageForm ? ActiveImageForm->NomFichier : QString(); }

void TMainForm::SetNomFichier(const QString& Value) {
  if (!ActiveImageForm) return;
  ActiveImageForm->NomFichier = Value;
  // The title and the Window menu show the new name.
  ActiveImageForm->SetCaption(QFileInfo(Value).fileName());
  SetWindowMenuCaption(ActiveImageForm, ActiveImageForm->Caption());
}

bool TMainForm::UneSelection() const { return ActiveImageForm && ActiveImageForm->UneSelection; }

void TMainForm::SetUneSelection(bool Value) {
  if (ActiveImageForm) ActiveImageForm->UneSelection = Value;
}

int TMainForm::NbCouleurs() const { return ActiveImageForm ? ActiveImageForm->Image()->ColorCount : 0; }

void TMainForm::SetNbCouleurs(int Value) {
  if (ActiveImageForm) ActiveImageForm->Image()->SetColorCount(Value);
}

// --- Gates.

bool TMainForm::SelectionDrawing() const {
  if (!ActiveImageForm) return false;
  // The rubber band is being drawn, or the frame moved or resized with the mouse.
  if (ActiveImageForm->View->Selecting() || ActiveImageForm->Sel->UpdatingSel()) return true;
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

bool TMainForm::NeedSelectionMask() const { return ::NeedSelectionMask(SelMaskTarget(), false); }

TSelMaskTarget TMainForm::SelMaskTarget() const {
  return ActiveSelMaskTarget(const_cast<TMainForm*>(this));
}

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
    ClearAlphaThroughSelection(SelMaskTarget(), SelectionNoSmoothing() ? smkSharp : smkSmooth, R);
  } else {
    TBitmap* M = LeMasque();
    M->Canvas()->Brush.Color = clWhite;
    M->Canvas()->Brush.Style = TBrushStyle::bsSolid;
    M->Canvas()->FillRect(R);
  }
}

// --- The busy state.

void TMainForm::DebutAction(const QString& Msg, bool ChangerCurseur) {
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
  SetStatusMessage(ShellPart<IImageExplorerPart>().ExplorerLoading() ? GetTrStaExploring : GetTrStaReady);
  if (!(ShellPart<ISlideshowPart>().SlideshowRunning())) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShellPart<IToolsPalettePart>().MajCurseurImage();
  }
}

// --- Undo steps.

void TMainForm::PreparerUndo(TModifInfo Info, const QString& Titre) {
  if (!ActiveImageForm || !CurrentLayer() || static_cast<int>(Info) >= ModifInfoCount) return;
  TMyImageLayered* Img = ActiveImageForm->Image();
  if (UndoKindRules[static_cast<int>(Info)].HidesSelection && ActiveImageForm->SelVisible()) MasquerSelection();

  if (Info == TModifInfo::miDrawBM && !DessinerSurAlpha()) Info = TModifInfo::miDrawBmp;
  if (Info == TModifInfo::miFiltreBM_D && !DessinerSurAlpha()) Info = TModifInfo::miFiltre;
  if (Info == TModifInfo::miFiltreBM && !HasAlpha()) Info = TModifInfo::miFiltre;
  const TUndoKindRule& Rule = UndoKindRules[static_cast<int>(Info)];

  QString Title = Titre;
  if (AddShortcut && Title.endsWith(u']')) {
    const qsizetype Bracket = Title.indexOf(u'[');
    if (Bracket >= 0) Title = Title.left(Bracket).trimmed();
  }

  TUndoItem* Current = ActiveImageForm->ListeUndo.CurrentUndo();
  auto* FadedStep = dynamic_cast<TUndoLayerItem*>(Current);
  int Index = Img->LayerIndex();
  switch (Rule.Layer) {
    case TStepLayer::Faded:
      if (FadedStep) Index = FadedStep->LayerIndex();
      break;
    case TStepLayer::Background:
      Img->SetLayerIndex(0);
      Index = 0;
      break;
    case TStepLayer::Current:
      break;
  }
  TLayerItem* Layer = Img->Layers()->GetItem(Index);
  if (!Layer) return;
  const TUndoType Type = Info == TModifInfo::miAttenuer && FadedStep ? FadedStep->UndoType() : Rule.Type;

  TUndoLayerItem* Step = nullptr;
  switch (Rule.Class) {
    case TStepClass::LayerInfos:
      Step = new TUndoLayerInfos(Layer);
      break;
    case TStepClass::AllLayers:
      Step = new TUndoAllLayers(Layer);
      break;
    case TStepClass::WholeLayer:
      Step = new TUndoLayerItem(Layer, Type);
      break;
    case TStepClass::LayerIndex:
      Step = new TUndoLayerIndex(Layer);
      break;
    case TStepClass::TextData:
      Step = new TUndoTextData(Layer);
      break;
    case TStepClass::CreateLayer:
      Step = new TUndoCreateLayer(Layer);
      break;
    case TStepClass::DeleteLayer:
      Step = new TUndoDeleteLayer(Layer);
      break;
    case TStepClass::InsertBackground:
      Step = new TUndoInsertBakground(Layer);
      break;
    case TStepClass::MergeLayers: {
      TLayerItem* Below = Img->Layers()->GetItem(Index - 1);
      if (!Below) return;
      Step = new TUndoMergeLayers(Layer, Below, Index == 1);
      break;
    }
    case TStepClass::MergeAll:
      Step = new TUndoMergeAll(Layer);
      break;
    case TStepClass::ShowHideAll:
      Step = new TUndoShowHideAll(Layer);
      break;
    case TStepClass::Region: {
      // Painting starts empty, a fade takes the faded step's region, a filter the
      // selection rectangle.
      TRect Rgn;
      if (Rule.Region == TStepRegion::Faded)
        Rgn = FadedStep ? FadedStep->Region() : TRect();
      else if (Rule.Region == TStepRegion::Selection)
        Rgn = LaSelection();
      bool Grow = false;
      TRect Area;
      if (AutoExpandLayer && (Info == TModifInfo::miDrawBM || (Info == TModifInfo::miFiltreBM_D && ActiveImageForm->SelVisible())) && Index > 0) {
        const TBitmap* Bkg = LeFond();
        const TRect Whole(0, 0, Bkg ? Bkg->Width() : 0, Bkg ? Bkg->Height() : 0);
        Area = Whole;
        if (Info == TModifInfo::miDrawBM && ActiveImageForm->SelVisible() && !ActiveImageForm->SelInvert()) IntersectRect(Area, ActiveImageForm->SelRect(), Whole);
        const TRect Bounds = Layer->BoundsRect();
        Grow = !Area.IsEmpty() && (Area.Left < Bounds.Left || Area.Top < Bounds.Top || Area.Right > Bounds.Right ||
                                   Area.Bottom > Bounds.Bottom);
      }
      if (Grow)
        Step = new TUndoExpandLayer(Layer, Rgn, Area, Img);
      else
        Step = new TUndoLayerItem(Layer, Rgn, Type);
      break;
    }
  }

  Step->SetCaption(Title);
  Step->SetImage(Img);
  if (Info == TModifInfo::miMergeLayers) {
    Step->SetLayerIndex(Index - 1);
    static_cast<TUndoMergeLayers*>(Step)->SetSupIndex(Index);
  } else {
    Step->SetLayerIndex(Index);
  }
  ActiveImageForm->ListeUndo.Add(Step);

  // Snapshots of the layer as it was (a mask kind keeps its mask in BmpUndo).
  ClearSnapshots();
  if (FUndoSansCopie) {
    // The caller keeps the pixels it changes.
  } else if (Info == TModifInfo::miFiltre) {
    // A filter changes its region only, which the step has just stored: the snapshot is
    // put together when a filter asks for it.
    FPendingSnapshot.Doc = ActiveImageForm;
    FPendingSnapshot.StepId = Step->Id();
  } else {
    switch (Rule.Snapshots) {
      case TSnapshots::Bitmap:
        FBmpUndo->Assign(Layer->Bitmap());
        break;
      case TSnapshots::Mask:
        FBmpUndo->Assign(Layer->Mask());
        break;
      case TSnapshots::Both:
        FBmpUndo->Assign(Layer->Bitmap());
        FMaskUndo->Assign(Layer->Mask());
        break;
      case TSnapshots::None:
        break;
    }
  }

  Step->SetColorCount(NbCouleurs());
  Step->SetModifKind(static_cast<int>(Info));
  Step->SetResolutionX(Img->ResolutionX);
  MajUndoRedo();
}

void TMainForm::PreparerUndoSansCopie(TModifInfo Info, const QString& Titre) {
  FUndoSansCopie = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FUndoSansCopie};
  PreparerUndo(Info, Titre);
}

TBitmap* TMainForm::BmpUndo() const {
  TakePendingSnapshot();
  return FBmpUndo.get();
}

TBitmap* TMainForm::MaskUndo() const {
  TakePendingSnapshot();
  return FMaskUndo.get();
}

void TMainForm::TakePendingSnapshot() const {
  const TPendingSnapshot P = FPendingSnapshot;
  FPendingSnapshot = {};
  if (P.StepId == 0 || !P.Doc) return;
  auto* Step = dynamic_cast<TUndoLayerItem*>(P.Doc->ListeUndo.CurrentUndo());
  if (!Step || Step->Id() != P.StepId) return;
  const TLayerItem* Layer = P.Doc->Image()->Layers()->GetItem(Step->LayerIndex());
  if (!Layer || !Layer->Bitmap()) return;
  FBmpUndo->Assign(Layer->Bitmap());
  if (!Step->BmpData().Empty()) Step->BmpData().AssignTo(FBmpUndo.get(), Step->Region());
}

void TMainForm::ClearSnapshots() {
  FPendingSnapshot = {};
  FBmpUndo->Clear();
  FMaskUndo->Clear();
}

void TMainForm::RestaureBitmap() {
  if (auto* Step = dynamic_cast<TUndoBmpItem*>(ActiveImageForm ? ActiveImageForm->ListeUndo.CurrentUndo() : nullptr)) Step->Restore();
}

void TMainForm::AnnulerFiltre(bool Restaure) {
  if (ActiveImageForm) {
    TUndoItem* Step = ActiveImageForm->ListeUndo.CurrentUndo();
    auto* Expand = dynamic_cast<TUndoExpandLayer*>(Step);
    if (Restaure || Expand) {
      if (Restaure) RestaureBitmap();
      if (Expand) Expand->RestoreSize();
      RefreshBitmap();
    }
    if (ActiveImageForm->ListeUndo.Count() > 0) ActiveImageForm->ListeUndo.DeleteLast();
  }
  ClearSnapshots();
  MajUndoRedo();
  ResetLastFilter();
}

void TMainForm::AppliquerMasqueSel(int Flag) {
  // The snapshots are not needed to keep the change inside the selection.
  if (ActiveImageForm) ApplySelectionMaskToUndo(ActiveSelMaskTarget(this, false), Flag, false);
}

void TMainForm::LayerChanged() {
  ProgressSetPasses(1);
  if (ActiveImageForm) ActiveImageForm->Image()->NotifyLayerChanged(ActiveImageForm->Image()->LayerIndex());
  ClearSnapshots();
}

void TMainForm::RefreshBitmap() {
  if (ActiveImageForm && ActiveImageForm->Image()->OnRepaint) ActiveImageForm->Image()->OnRepaint();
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
  MajUndoRedo();
  MenuEditionRepeter->setText(LastFilter.Event ? GetTrMnuRepeat + u' ' + LastFilter.Caption : GetTrMnuRepeat);
  MenuEditionRepeter->setEnabled(RepeatPossible());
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
  if (!ActiveImageForm || !ActiveImageForm->SelVisible()) return;
  ActiveImageForm->Sel->setVisible(false);
  SetSelectionButtonHint(this, false);
  FlagBtnSelUndo = false;
  AfficherInfos();
}

void TMainForm::CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) {
  std::unique_ptr<TTextData> Owned(Data);
  if (!ActiveImageForm || !Owned) return;
  TMyImageLayered* Img = ActiveImageForm->Image();
  const int Index = Img->InsertLayerData(Owned.release(), NextLayerName(Img));
  TLayerItem* Layer = Img->Layers()->GetItem(Index);
  if (!Layer) return;
  RenderTextLayer(Layer);
  // A text for the whole image goes in the middle of the part on screen.
  const TBitmap* Bkg = LeFond();
  const int W = Bkg ? Bkg->Width() : 0, H = Bkg ? Bkg->Height() : 0;
  TRect Visible = ActiveImageForm->View->ClientToBmp(ActiveImageForm->View->ImgVisibleRect());
  if (Visible.IsEmpty()) Visible = TRect(0, 0, W, H);
  Layer->Pos = NewTextLayerPos(Layer->Bitmap()->Width(), Layer->Bitmap()->Height(), OldSel, Visible, W, H);
  PreparerUndo(TModifInfo::miCreateLayer, Titre);
  // The views follow the change by themselves.
  LayerChanged();
}

void TMainForm::TailleChangee() {
  if (!ActiveImageForm) return;
  ActiveImageForm->Sel->setVisible(false);
  ApplyZoomBoxChoice();
  UpdateZoomBox();
  AfficherInfos();
  ActiveImageForm->UneSelection = false;
  ActiveImageForm->Sel->SetShape(TMyShape::ssRect);
  InitPosition();
  // The layers panel follows the image's new size and current layer by itself.
  ActiveImageForm->Image()->SetLayerIndex(0);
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
