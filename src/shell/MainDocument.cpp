// The services that commands, tools and dialogs call: the active document and its
// current layer, making, reverting and closing documents, the gates that decide whether
// a command may run, the busy state, and the undo steps a command asks for.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>

#include "controls/MyMsgDlg.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "pixel/FilterEvent.h"
#include "pixel/RectUtils.h"
#include "shell/Main.h"

#include "document/TxtData.h"
#include "shell/MainTexts.h"
#include "shell/ShellHooks.h"

namespace {

TUndoType UndoTypeOf(TModifInfo Info) {
  switch (Info) {
    case miLayerAll:
    case miDrawBM:
    case miFiltreBM:
    case miFiltreBM_D:
      return utAll;
    case miLayerMask:
    case miDrawMask:
    case miFiltreMask:
      return utMask;
    default:
      return utBitmap;
  }
}

}  // namespace

// --- The documents.

void TMainForm::SetActiveDocument(TDocumentHolder* Doc) {
  if (Doc == FActive) return;
  FActive = Doc;
  MajMenus();
  AfficherInfos();
}

TDocumentHolder* TMainForm::NouvelleImage(const TMyImageLayered* Source, const QString& FileName,
                                          TImageSourceType SourceType, int NbCol) {
  FDocuments.push_back(std::make_unique<TDocumentHolder>(Source, FileName, SourceType, NbCol, NbHistoriques * 2));
  EdiZoom->setCurrentIndex(0);
  SetActiveDocument(FDocuments.back().get());
  return FActive;
}

TDocumentHolder* TMainForm::NouvelleImage(const TBitmap* Source, const QString& FileName,
                                          TImageSourceType SourceType, int NbCol) {
  FDocuments.push_back(std::make_unique<TDocumentHolder>(Source, FileName, SourceType, NbCol, NbHistoriques * 2));
  EdiZoom->setCurrentIndex(0);
  SetActiveDocument(FDocuments.back().get());
  return FActive;
}

bool TMainForm::FermerImage(TDocumentHolder* Doc, bool CanCloseFlag) {
  const auto It = std::find_if(FDocuments.begin(), FDocuments.end(), [Doc](const auto& D) { return D.get() == Doc; });
  if (It == FDocuments.end()) return false;
  if (!CanCloseFlag && Doc->Modified && ShellHooks.AskSaveDocument && !ShellHooks.AskSaveDocument(Doc)) return false;
  const bool WasActive = Doc == FActive;
  if (WasActive) FActive = nullptr;
  FDocuments.erase(It);
  if (WasActive && !FDocuments.empty()) FActive = FDocuments.back().get();
  if (!QCoreApplication::closingDown() && !FActive) {
    MajMenus();
    AfficherInfos();
  }
  return true;
}

void TMainForm::RetablirImage(const TMyImageLayered* Img, const QString& FileName) {
  if (!FActive || !Img) return;
  FActive->SelVisible = false;
  FActive->ListeUndo.Clear();
  FActive->Modified = false;
  const int Count = Img->Layers()->Count();
  if (Count == 0) {
    FActive->Image()->AddBitmapAsBackground(Img->Bitmap(), QStringLiteral("#0"));
  } else {
    FActive->Image()->Assign(Img);
    FActive->Image()->SetLayerIndex(0);
  }
  if (FileName != NomFichier()) SetNomFichier(FileName);
  SetNbCouleurs(Img->ColorCount);
  TailleChangee();
  MajMenus();
}

// --- Accessors.

TMyImageLayered* TMainForm::Image() const { return FActive ? FActive->Image() : nullptr; }
TLayerItem* TMainForm::CurrentLayer() const { return FActive ? FActive->Image()->CurrentLayer() : nullptr; }
TBitmap* TMainForm::LeBitmap() const { return CurrentLayer() ? CurrentLayer()->Bitmap() : nullptr; }
TBitmap* TMainForm::LeMasque() const { return CurrentLayer() ? CurrentLayer()->Mask() : nullptr; }

TBitmap* TMainForm::LeFond() const {
  const TLayerItem* B = FActive ? FActive->Image()->Layers()->GetItem(0) : nullptr;
  return B ? B->Bitmap() : nullptr;
}

TUndoList* TMainForm::ListeUndo() const { return FActive ? &FActive->ListeUndo : nullptr; }

bool TMainForm::Mode16M() const {
  // The document counts 0 for true colour and -1 for a background with a mask.
  return FActive && (NbCouleurs() <= 0 || NbCouleurs() > 256);
}

bool TMainForm::ModeRGBA(bool CheckBkgVisible) const {
  const TLayerItem* B = FActive ? FActive->Image()->Layers()->GetItem(0) : nullptr;
  if (!B) return false;
  if (B->Mask() && !B->Mask()->Empty()) return true;
  return CheckBkgVisible && (!B->Visible || B->Opacity < 100);
}

bool TMainForm::HasAlpha() const { return LeMasque() && !LeMasque()->Empty(); }
bool TMainForm::DessinerSurAlpha() const { return DessinAlpha && HasAlpha(); }

bool TMainForm::PlainSelection() const {
  return UneImage() && Mode16M() && (!FActive->SelVisible || (!FActive->SelInvert && FActive->SelShape == ssRect));
}

bool TMainForm::SelVisible() const { return FActive && FActive->SelVisible; }

bool TMainForm::SelInvert() const { return FActive && FActive->SelInvert; }

std::unique_ptr<TBitmap> TMainForm::WholeLayerSelectionMask(bool Inverted, int Flag) const {
  const TLayerItem* L = CurrentLayer();
  if (!L || !L->Bitmap() || L->Bitmap()->Empty()) return nullptr;
  if (ShellHooks.WholeLayerSelectionMask) return ShellHooks.WholeLayerSelectionMask(Inverted, Flag);
  // Without the shape tracer the selection counts as its rectangle.
  auto Mask = std::make_unique<TBitmap>(L->Bitmap()->Width(), L->Bitmap()->Height(), pf24bit);
  TCanvas* C = Mask->Canvas();
  C->Brush.Style = bsSolid;
  C->Brush.Color = Inverted ? clBlack : clWhite;
  C->FillRect(TRect(0, 0, Mask->Width(), Mask->Height()));
  C->Brush.Color = Inverted ? clWhite : clBlack;
  C->FillRect(FActive->SelVisible ? FActive->Image()->BmpToLayer(FActive->SelRect)
                                  : TRect(0, 0, Mask->Width(), Mask->Height()));
  return Mask;
}

TRect TMainForm::LaSelection() const {
  const TLayerItem* L = CurrentLayer();
  if (!L || !L->Bitmap()) return TRect();
  const TMyImageLayered* Img = FActive->Image();
  if (FActive->SelVisible && !FActive->SelInvert) return Img->BmpToLayer(FActive->SelRect);
  if (FActive->SelVisible) {
    const TBitmap* B = LeFond();
    return Img->BmpToLayer(TRect(0, 0, B ? B->Width() : 0, B ? B->Height() : 0));
  }
  return TRect(0, 0, L->Bitmap()->Width(), L->Bitmap()->Height());
}

QString TMainForm::NomFichier() const { return FActive ? FActive->NomFichier : QString(); }

void TMainForm::SetNomFichier(const QString& Value) {
  if (FActive) FActive->NomFichier = Value;
}

bool TMainForm::UneSelection() const { return FActive && FActive->UneSelection; }

void TMainForm::SetUneSelection(bool Value) {
  if (FActive) FActive->UneSelection = Value;
}

int TMainForm::NbCouleurs() const { return FActive ? FActive->Image()->ColorCount : 0; }

void TMainForm::SetNbCouleurs(int Value) {
  if (FActive) FActive->Image()->ColorCount = Value;
}

// --- Gates.

bool TMainForm::SelectionDrawing() const {
  return FActive && ShellHooks.SelectionDrawing && ShellHooks.SelectionDrawing();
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
      ShowMsgDlg(TrDlgPath1, mtWarning, mbOK, QString());
    else if (FVerticesMode == 1)
      ShowMsgDlg(TrDlgGlb6, mtWarning, mbOK, QString());
    else
      QApplication::beep();
  }
  return Possible;
}

bool TMainForm::DisableMenu() const { return FDialogueForm || FVerticesMode != 0 || SelectionDrawing(); }

bool TMainForm::CheckActionKey() const {
  if (FDialogueForm || FDialogueEnCours > 0) return false;
  if (ShellHooks.PluginLoaded && ShellHooks.PluginLoaded()) return false;
  return !SelectionDrawing();
}

bool TMainForm::IsShortCut() const {
  return CheckActionKey() && !(ShellHooks.PaletteEditFocused && ShellHooks.PaletteEditFocused());
}

bool TMainForm::NeedSelectionMask() const { return ::NeedSelectionMask(SelMaskTarget(), false); }

TSelMaskTarget TMainForm::SelMaskTarget() const {
  TSelMaskTarget T = ActiveSelMaskTarget(const_cast<TMainForm*>(this));
  if (!Sel() && FActive) {
    T.Visible = FActive->SelVisible;
    T.Invert = FActive->SelInvert;
    T.Shape = FActive->SelShape;
    T.BmpSelRect = FActive->SelRect;
  }
  return T;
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
                         : ShellHooks.PaletteColor ? ShellHooks.PaletteColor(true)
                                                   : clWhite;
    B->Canvas()->Brush.Color = Color;
    B->Canvas()->Brush.Style = bsSolid;
    B->Canvas()->FillRect(R);
    AppliquerMasqueSel(Transparent ? 0 : 2);
  } else if (NeedSelectionMask()) {
    ClearAlphaThroughSelection(SelMaskTarget(), SelectionNoSmoothing() ? smkSharp : smkSmooth, R);
  } else {
    TBitmap* M = LeMasque();
    M->Canvas()->Brush.Color = clWhite;
    M->Canvas()->Brush.Style = bsSolid;
    M->Canvas()->FillRect(R);
  }
}

// --- The busy state.

void TMainForm::DebutAction(const QString& Msg, bool ChangerCurseur) {
  SetStatusMessage(Msg.isEmpty() ? TrStaProcessing : Msg);
  if (ChangerCurseur && !(ShellHooks.SlideshowRunning && ShellHooks.SlideshowRunning())) {
    if (ShellHooks.HideBrushCursor) ShellHooks.HideBrushCursor();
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
  SetStatusMessage(ShellHooks.ExplorerLoading && ShellHooks.ExplorerLoading() ? TrStaExploring : TrStaReady);
  if (!(ShellHooks.SlideshowRunning && ShellHooks.SlideshowRunning())) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (ShellHooks.MajCurseurImage) ShellHooks.MajCurseurImage();
  }
}

// --- Undo steps.

void TMainForm::PreparerUndo(TModifInfo Info, const QString& Titre) {
  if (!FActive || !CurrentLayer()) return;
  TMyImageLayered* Img = FActive->Image();
  if ((Info == miBkgAll || Info == miLayerAll || Info == miLayerMask) && FActive->SelVisible) MasquerSelection();

  if (Info == miDrawBM && !DessinerSurAlpha()) Info = miDrawBmp;
  if (Info == miFiltreBM_D && !DessinerSurAlpha()) Info = miFiltre;
  if (Info == miFiltreBM && !HasAlpha()) Info = miFiltre;

  QString Title = Titre;
  if (AddShortcut && Title.endsWith(u']')) {
    const qsizetype Bracket = Title.indexOf(u'[');
    if (Bracket >= 0) Title = Title.left(Bracket).trimmed();
  }

  TUndoItem* Current = FActive->ListeUndo.CurrentUndo();
  auto* FadedStep = dynamic_cast<TUndoLayerItem*>(Current);
  int Index;
  if (Info == miAttenuer) {
    Index = FadedStep ? FadedStep->LayerIndex() : Img->LayerIndex();
  } else if (Info == miBkgNone || Info == miBkgAll || Info == miInsertBkg || Info == miMergeAll ||
             Info == miShowHideAll) {
    Img->SetLayerIndex(0);
    Index = 0;
  } else {
    Index = Img->LayerIndex();
  }
  TLayerItem* Layer = Img->Layers()->GetItem(Index);
  if (!Layer) return;
  TUndoType Type = UndoTypeOf(Info);
  if (Info == miAttenuer && FadedStep) Type = FadedStep->UndoType();

  TUndoLayerItem* Step = nullptr;
  switch (Info) {
    case miBkgNone:
    case miLayerPos:
    case miLayerOptions:
    case miConvertText:
    case miRenameLayer:
      Step = new TUndoLayerInfos(Layer);
      break;
    case miBkgAll:
      Step = new TUndoAllLayers(Layer);
      break;
    case miLayerAll:
    case miLayerMask:
      Step = new TUndoLayerItem(Layer, Type);
      break;
    case miLayerIndex:
      Step = new TUndoLayerIndex(Layer);
      break;
    case miTextData:
      Step = new TUndoTextData(Layer);
      break;
    case miCreateLayer:
      Step = new TUndoCreateLayer(Layer);
      break;
    case miDeleteLayer:
      Step = new TUndoDeleteLayer(Layer);
      break;
    case miInsertBkg:
      Step = new TUndoInsertBakground(Layer);
      break;
    case miMergeLayers: {
      TLayerItem* Below = Img->Layers()->GetItem(Index - 1);
      if (!Below) return;
      Step = new TUndoMergeLayers(Layer, Below, Index == 1);
      break;
    }
    case miMergeAll:
      Step = new TUndoMergeAll(Layer);
      break;
    case miShowHideAll:
      Step = new TUndoShowHideAll(Layer);
      break;
    default: {
      // The region kinds: painting starts empty, a fade takes the faded step's region,
      // a filter the selection rectangle.
      TRect Rgn;
      if (Info == miAttenuer)
        Rgn = FadedStep ? FadedStep->Region() : TRect();
      else if (Info != miDrawBmp && Info != miDrawMask && Info != miDrawBM)
        Rgn = LaSelection();
      bool Grow = false;
      TRect Area;
      if (AutoExpandLayer && (Info == miDrawBM || (Info == miFiltreBM_D && FActive->SelVisible)) && Index > 0) {
        const TBitmap* Bkg = LeFond();
        const TRect Whole(0, 0, Bkg ? Bkg->Width() : 0, Bkg ? Bkg->Height() : 0);
        Area = Whole;
        if (Info == miDrawBM && FActive->SelVisible && !FActive->SelInvert) IntersectRect(Area, FActive->SelRect, Whole);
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
  Step->SetNavigator(FActive);
  if (Info == miMergeLayers) {
    Step->SetLayerIndex(Index - 1);
    static_cast<TUndoMergeLayers*>(Step)->SetSupIndex(Index);
  } else {
    Step->SetLayerIndex(Index);
  }
  FActive->ListeUndo.Add(Step);
  FActive->Modified = true;

  // Snapshots of the layer as it was (a mask kind keeps its mask in BmpUndo).
  FBmpUndo->Clear();
  FMaskUndo->Clear();
  switch (Info) {
    case miBkgAll:
    case miDrawBmp:
    case miFiltre:
      FBmpUndo->Assign(Layer->Bitmap());
      break;
    case miLayerMask:
    case miDrawMask:
    case miFiltreMask:
      FBmpUndo->Assign(Layer->Mask());
      break;
    case miDrawBM:
    case miFiltreBM:
    case miFiltreBM_D:
      FBmpUndo->Assign(Layer->Bitmap());
      FMaskUndo->Assign(Layer->Mask());
      break;
    default:
      break;
  }

  Step->SetFlag(1, NbCouleurs());
  Step->SetFlag(2, Info);
  Step->SetFlag(4, static_cast<int>(std::lround(Img->ResolutionX * 1000)));
  MajUndoRedo();
}

void TMainForm::RestaureBitmap() {
  if (auto* Step = dynamic_cast<TUndoBmpItem*>(FActive ? FActive->ListeUndo.CurrentUndo() : nullptr)) Step->Restore();
}

void TMainForm::AnnulerFiltre(bool Restaure) {
  if (FActive) {
    TUndoItem* Step = FActive->ListeUndo.CurrentUndo();
    auto* Expand = dynamic_cast<TUndoExpandLayer*>(Step);
    if (Restaure || Expand) {
      if (Restaure) RestaureBitmap();
      if (Expand) Expand->RestoreSize();
      RefreshBitmap();
    }
    if (FActive->ListeUndo.Count() > 0) FActive->ListeUndo.DeleteLast();
  }
  FBmpUndo->Clear();
  FMaskUndo->Clear();
  MajUndoRedo();
  ResetLastFilter();
}

void TMainForm::AppliquerMasqueSel(int Flag) {
  if (FActive) ApplySelectionMaskToUndo(SelMaskTarget(), Flag, false);
}

void TMainForm::LayerChanged() {
  ProgressSetPasses(1);
  if (FActive) FActive->UpdateThumb(FActive->Image()->LayerIndex());
  FBmpUndo->Clear();
  FMaskUndo->Clear();
}

void TMainForm::RefreshBitmap() {
  if (FActive && FActive->Image()->OnRepaint) FActive->Image()->OnRepaint();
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
  MenuEditionRepeter->setText(LastFilter.Event ? TrMnuRepeat + u' ' + LastFilter.Caption : TrMnuRepeat);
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
}

void TMainForm::MasquerSelection() {
  if (!FActive || !FActive->SelVisible) return;
  FActive->SelVisible = false;
  AfficherInfos();
}

void TMainForm::CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) {
  std::unique_ptr<TTextData> Owned(Data);
  if (!FActive || !Owned) return;
  TMyImageLayered* Img = FActive->Image();
  const int Index = FActive->AddLayerData(Owned.release(), QStringLiteral("Calque %1").arg(Img->Layers()->Count()));
  TLayerItem* Layer = Img->Layers()->GetItem(Index);
  if (!Layer) return;
  RenderTextLayer(Layer);
  // The whole image is the part on screen until the document window scrolls its view.
  const TBitmap* Bkg = LeFond();
  const int W = Bkg ? Bkg->Width() : 0, H = Bkg ? Bkg->Height() : 0;
  Layer->Pos = NewTextLayerPos(Layer->Bitmap()->Width(), Layer->Bitmap()->Height(), OldSel, TRect(0, 0, W, H), W, H);
  PreparerUndo(miCreateLayer, Titre);
  LayerChanged();
  RefreshBitmap();
}

void TMainForm::TailleChangee() {
  if (!FActive) return;
  FActive->SelVisible = false;
  EdiZoom->setCurrentIndex(EdiZoom->currentIndex());
  AfficherInfos();
  FActive->UneSelection = false;
  FActive->SelShape = ssRect;
  InitPosition();
  FActive->Synchronize(true);
  FActive->Image()->SetLayerIndex(0);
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
