// A stand-in for the main window's services, for tests of commands, tools and dialogs:
// it serves a layered image that the test owns, logs every call in order, takes real
// snapshots on PreparerUndo and restores them on RestaureBitmap / AnnulerFiltre.
//
//   TMyImageLayered Doc; Doc.AddBackground(...);
//   TFakeMainServices Fake(&Doc);      // installs itself, removes itself when destroyed
//   ... run the command ...
//   EXPECT_EQ(Fake.Calls, (QStringList{"DebutAction", "PreparerUndo 7 Flou", ...}));
//
// Header only: include it from a test program that links gw_document and gw_controls.
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "controls/MainServices.h"
#include "document/DocumentFacts.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "platform/Graphics.h"

class TFakeMainServices : public TMainServices {
 public:
  explicit TFakeMainServices(TMyImageLayered* Doc = nullptr, bool Install = true) : Doc(Doc), FInstalled(Install) {
    if (Install) SetMainServices(this);
  }
  ~TFakeMainServices() override {
    if (FInstalled && MainServices() == this) SetMainServices(nullptr);
  }
  TFakeMainServices(const TFakeMainServices&) = delete;
  TFakeMainServices& operator=(const TFakeMainServices&) = delete;

  // --- What the test sets.
  TMyImageLayered* Doc = nullptr;  // the active document (nullptr: no image)
  bool SelectionVisible = false;   // a selection frame is shown ...
  bool SelectionInverted = false;  // ... inverted ...
  bool SelectionShaped = false;    // ... with a shape other than the plain rectangle
  TRect Selection;                 // ... over this rectangle of image pixels
  bool ActionAllowed = true;       // answer of ActionPossible and CheckActionKey
  bool AlphaDrawing = true;        // the draw-on-alpha option
  int Vertices = 0;
  bool PaletteAccepted = false;    // AfficherPalette's answer ...
  TColor PaletteColor = 0;         // ... and the colour it picks
  QString FileName;
  bool HasSelectionFlag = false;
  QString Program = QStringLiteral("/opt/glimmerwork/");
  QString Folder = QStringLiteral("/tmp");
  int SizeUnit = 0;
  TUndoList* UndoList = nullptr;   // the active image's undo list, when a test keeps one
  int PrintUnit = 0;
  TRect Visible;                   // the part of the image on screen (empty: all of it)
  bool TransformNewLayerFlag = false;  // a transform's start made a layer from the selection
  std::function<void()> OnUndoLastStep;  // what UndoLastStep does besides logging

  // The documents NouvelleImage made.
  std::vector<std::unique_ptr<TMyImageLayered>> NewImages;

  // --- What the test reads.
  QStringList Calls;        // every service call that changes something, in order
  QString StatusText;       // last SetStatusMessage / DebutAction text
  int Busy = 0;             // DebutAction minus FinAction
  int Dialogs = 0;          // DebutDialogueEx minus FinDialogueEx
  TModifInfo LastUndoKind = TModifInfo::miBkgNone;
  QString LastUndoTitle;
  bool TransformLibre = false;           // SetTransformLibre's last value
  std::array<TPoint, 4> SelVertices{};  // the last SetSelVertices corners

  // --- The document.
  // The fake serves a bare layered image, no document.
  TDocument* Document() const override { return nullptr; }
  bool UneImage() const override { return Doc && Doc->Layers()->Count() > 0; }
  TMyImageLayered* Image() const override { return UneImage() ? Doc : nullptr; }
  TLayerItem* CurrentLayer() const override { return UneImage() ? Doc->CurrentLayer() : nullptr; }
  TBitmap* LeBitmap() const override { return ::LeBitmap(Image()); }
  TBitmap* LeMasque() const override { return ::LeMasque(Image()); }
  TBitmap* LeFond() const override { return ::LeFond(Image()); }
  ILayersPanel* LayerNav() const override { return nullptr; }
  // The test's own undo list when it keeps one, else the fake's, to which each
  // PreparerUndo adds a plain step (caption and flags only).
  TUndoList* ListeUndo() const override { return UneImage() ? (UndoList ? UndoList : &FUndo) : nullptr; }
  // The selection the test set, as the document facts take it.
  TSelectionState SelectionState() const {
    return TSelectionState{SelectionVisible, SelectionInverted, SelectionShaped, Selection};
  }
  bool Mode16M() const override { return ::Mode16M(Image()); }
  bool ModeRGBA(bool CheckBkgVisible) const override { return ::ModeRGBA(Image(), CheckBkgVisible); }
  bool HasAlpha() const override { return ::HasAlpha(Image()); }
  bool DessinerSurAlpha() const override { return ::DessinerSurAlpha(Image(), AlphaDrawing); }
  bool PlainSelection() const override { return ::PlainSelection(Image(), SelectionState()); }
  TRect LaSelection() const override { return ::LaSelection(Image(), SelectionState()); }
  QString NomFichier() const override { return UneImage() ? FileName : QString(); }
  void SetNomFichier(const QString& Value) override {
    if (UneImage()) FileName = Value;
  }
  bool UneSelection() const override { return UneImage() && HasSelectionFlag; }
  void SetUneSelection(bool Value) override {
    if (UneImage()) HasSelectionFlag = Value;
  }
  int NbCouleurs() const override { return UneImage() ? Doc->ColorCount : 0; }
  void SetNbCouleurs(int Value) override {
    if (UneImage()) Doc->ColorCount = Value;
  }
  int VerticesMode() const override { return Vertices; }

  // --- Gates and busy state.
  bool ActionPossible(QObject*) override {
    Calls << QStringLiteral("ActionPossible");
    return ActionAllowed;
  }
  bool CheckActionKey() const override { return ActionAllowed; }
  void DebutAction(const QString& Msg, bool) override {
    Calls << QStringLiteral("DebutAction");
    StatusText = Msg.isEmpty() ? QStringLiteral("Traitement en cours") : Msg;
    ++Busy;
  }
  void FinAction() override {
    Calls << QStringLiteral("FinAction");
    StatusText = QStringLiteral("Prêt");
    --Busy;
  }

  // --- Undo and Repeat.
  void PreparerUndo(TModifInfo Info, const QString& Titre) override {
    Calls << QStringLiteral("PreparerUndo %1 %2").arg(int(Info)).arg(Titre);
    LastUndoKind = Info;
    LastUndoTitle = Titre;
    // The kinds of the whole image work on the background, which becomes current.
    const bool Background = Info == TModifInfo::miBkgNone || Info == TModifInfo::miBkgAll || Info == TModifInfo::miInsertBkg || Info == TModifInfo::miMergeAll ||
                            Info == TModifInfo::miShowHideAll;
    if (UneImage() && Background) Doc->SetLayerIndex(0);
    if (UneImage() && !UndoList) {
      auto* Step = new TUndoItem;
      Step->SetCaption(Titre);
      Step->SetFlag(1, Doc->ColorCount);
      Step->SetFlag(2, static_cast<int>(Info));
      FUndo.Add(Step);
    }
    FBmpUndo->SetSize(0, 0);
    FMaskUndo->SetSize(0, 0);
    FStepBmp.reset();
    FStepMask.reset();
    if (!LeBitmap() || FNoCopy) return;
    const bool MaskKind = Info == TModifInfo::miLayerMask || Info == TModifInfo::miDrawMask || Info == TModifInfo::miFiltreMask;
    const bool Both = Info == TModifInfo::miLayerAll || Info == TModifInfo::miDrawBM || Info == TModifInfo::miFiltreBM || Info == TModifInfo::miFiltreBM_D;
    if (MaskKind) {
      if (LeMasque()) FBmpUndo->Assign(LeMasque());
    } else if (Info != TModifInfo::miBkgNone && Info < TModifInfo::miLayerPos) {
      FBmpUndo->Assign(LeBitmap());
      if (Both && HasAlpha()) FMaskUndo->Assign(LeMasque());
    }
    FStepBmp = std::make_unique<TBitmap>();
    FStepBmp->Assign(LeBitmap());
    if (LeMasque()) {
      FStepMask = std::make_unique<TBitmap>();
      FStepMask->Assign(LeMasque());
    }
  }
  // The step without any copy (the snapshots stay empty).
  void PreparerUndoSansCopie(TModifInfo Info, const QString& Titre) override {
    FNoCopy = true;
    PreparerUndo(Info, Titre);
    FNoCopy = false;
  }
  TBitmap* BmpUndo() const override { return FBmpUndo.get(); }
  TBitmap* MaskUndo() const override { return FMaskUndo.get(); }
  void RestaureBitmap() override {
    Calls << QStringLiteral("RestaureBitmap");
    if (FStepBmp && LeBitmap()) LeBitmap()->Assign(FStepBmp.get());
    if (FStepMask && LeMasque()) LeMasque()->Assign(FStepMask.get());
  }
  void AnnulerFiltre(bool Restaure) override {
    if (Restaure) RestaureBitmap();
    Calls << QStringLiteral("AnnulerFiltre %1").arg(Restaure ? 1 : 0);
    if (!UndoList && FUndo.Count() > 0) FUndo.DeleteLast();
    FStepBmp.reset();
    FStepMask.reset();
    FBmpUndo->SetSize(0, 0);
    FMaskUndo->SetSize(0, 0);
    ResetLastFilter();
  }
  // A sharp stand-in for the selection mask: outside the selection shape (the ellipse
  // inscribed in Selection when SelectionShaped, else the rectangle; the outside of it
  // when SelectionInverted) the layer gets back the pixels of the current step.
  void AppliquerMasqueSel(int Flag) override {
    Calls << QStringLiteral("AppliquerMasqueSel %1").arg(Flag);
    TBitmap* Bmp = LeBitmap();
    if (!SelectionVisible || !(SelectionShaped || SelectionInverted) || !FStepBmp || !Bmp) return;
    if (FStepBmp->Width() != Bmp->Width() || FStepBmp->Height() != Bmp->Height()) return;
    for (int Y = 0; Y < Bmp->Height(); ++Y) {
      uint8_t* Row = Bmp->ScanLine(Y);
      const uint8_t* Old = FStepBmp->ScanLine(Y);
      for (int X = 0; X < Bmp->Width(); ++X)
        if (InShape(X, Y) == SelectionInverted)
          for (int C = 0; C < 3; ++C) Row[X * 3 + C] = Old[X * 3 + C];
    }
  }
  bool SelVisible() const override { return UneImage() && SelectionVisible; }
  bool SelInvert() const override { return UneImage() && SelectionInverted; }
  bool SelShapeIsRect() const override { return !SelectionShaped; }
  // The same shape as AppliquerMasqueSel's, black on white (white on black when Inverted).
  std::unique_ptr<TBitmap> WholeLayerSelectionMask(bool Inverted, int) const override {
    const TBitmap* Bmp = LeBitmap();
    if (!Bmp || Bmp->Empty()) return nullptr;
    auto Mask = std::make_unique<TBitmap>(Bmp->Width(), Bmp->Height(), TPixelFormat::pf24bit);
    for (int Y = 0; Y < Mask->Height(); ++Y) {
      uint8_t* Row = Mask->ScanLine(Y);
      for (int X = 0; X < Mask->Width(); ++X) {
        const bool Shape = !SelectionVisible || InShape(X, Y);
        const uint8_t V = Shape == Inverted ? 255 : 0;
        Row[X * 3] = Row[X * 3 + 1] = Row[X * 3 + 2] = V;
      }
    }
    return Mask;
  }
  void LayerChanged() override {
    Calls << QStringLiteral("LayerChanged");
    FBmpUndo->SetSize(0, 0);
    FMaskUndo->SetSize(0, 0);
  }
  void RefreshBitmap() override { Calls << QStringLiteral("RefreshBitmap"); }
  void DernierFiltre(const QString& Titre, QObject* Sender, TNotifyEvent Event, int Flag) override {
    Calls << QStringLiteral("DernierFiltre %1 %2").arg(Titre).arg(Flag);
    LastFilter.Caption = Titre;
    LastFilter.Sender = Sender;
    LastFilter.Event = std::move(Event);
    LastFilter.Flag = Flag;
    LayerChanged();
  }
  void MajMenus() override { Calls << QStringLiteral("MajMenus"); }
  void MajUndoRedo() override { Calls << QStringLiteral("MajUndoRedo"); }
  void MasquerSelection() override {
    Calls << QStringLiteral("MasquerSelection");
    SelectionVisible = false;
  }
  // The polygon's bounds become the shown selection.
  void SetSelVertices(const std::array<TPoint, 4>& Points) override {
    Calls << QStringLiteral("SetSelVertices");
    SelVertices = Points;
    TRect R(Points[0].X, Points[0].Y, Points[0].X + 1, Points[0].Y + 1);
    for (const TPoint& P : Points) {
      R.Left = std::min(R.Left, P.X);
      R.Top = std::min(R.Top, P.Y);
      R.Right = std::max(R.Right, P.X + 1);
      R.Bottom = std::max(R.Bottom, P.Y + 1);
    }
    Selection = R;
    SelectionVisible = true;
    SelectionShaped = true;
  }
  bool TransformNewLayer() const override { return TransformNewLayerFlag; }
  void SetTransformNewLayer(bool Value) override {
    Calls << QStringLiteral("SetTransformNewLayer %1").arg(Value ? 1 : 0);
    TransformNewLayerFlag = Value;
  }
  void UndoLastStep() override {
    Calls << QStringLiteral("UndoLastStep");
    if (OnUndoLastStep) OnUndoLastStep();
  }
  void SetTransformLibre(bool Value) override { TransformLibre = Value; }
  void TailleChangee() override { Calls << QStringLiteral("TailleChangee"); }
  void CreateTextLayer(TTextData* Data, const TRect& OldSel, const QString& Titre) override {
    std::unique_ptr<TTextData> Owned(Data);
    Calls << QStringLiteral("CreateTextLayer %1").arg(Titre);
    if (!UneImage() || !Owned) return;
    const int Index = Doc->AddLayerData(Owned.release(), QStringLiteral("Calque %1").arg(Doc->Layers()->Count()));
    TLayerItem* Layer = Doc->Layers()->GetItem(Index);
    RenderTextLayer(Layer);
    const int W = LeFond()->Width(), H = LeFond()->Height();
    const TRect Screen = Visible.IsEmpty() ? TRect(0, 0, W, H) : Visible;
    Layer->Pos = NewTextLayerPos(Layer->Bitmap()->Width(), Layer->Bitmap()->Height(), OldSel, Screen, W, H);
    PreparerUndo(TModifInfo::miCreateLayer, Titre);
    LayerChanged();
    RefreshBitmap();
  }
  void PrepareTextDataUndo(const QString& Titre) override {
    Calls << QStringLiteral("PrepareTextDataUndo %1").arg(Titre);
    PreparerUndo(TModifInfo::miTextData, Titre);
  }
  bool TextToSelection(const TTextData*, bool Nouveau) override {
    Calls << QStringLiteral("TextToSelection %1").arg(Nouveau ? 1 : 0);
    return UneImage();
  }
  void SetFlagUndoAttenuer() override { Calls << QStringLiteral("SetFlagUndoAttenuer"); }
  // A new document becomes the active one; the fake keeps it.
  TMyImageLayered* NouvelleImage(const TBitmap* Source, int NbCol) override {
    Calls << QStringLiteral("NouvelleImage %1 %2").arg(Source ? Source->Width() : 0).arg(Source ? Source->Height() : 0);
    if (!Source) return nullptr;
    auto Made = std::make_unique<TMyImageLayered>();
    Made->AddBackground(Source, nullptr, QStringLiteral("#0"));
    Made->ColorCount = NbCol > 256 ? 0 : NbCol;
    Doc = Made.get();
    NewImages.push_back(std::move(Made));
    return Doc;
  }
  // --- Status bar.
  void SetStatusMessage(const QString& Text) override { StatusText = Text; }
  void AfficherInfos() override {}
  void AfficherInfosCalque() override {}
  void AfficherInfosSelection(const TRect&) override {}

  // --- Nested dialogs.
  void DebutDialogueEx() override { ++Dialogs; }
  void FinDialogueEx() override { --Dialogs; }
  int DialogueEnCours() const override { return Dialogs; }
  bool ShowModalForm(QDialog* Form) override {
    TDialogueGuard Guard(this);
    return Form && Form->exec() == QDialog::Accepted;
  }
  void PreparerModule(QWidget*) override { Calls << QStringLiteral("PreparerModule"); }
  bool AfficherPalette(TColor& Couleur) override {
    Calls << QStringLiteral("AfficherPalette");
    if (PaletteAccepted) Couleur = PaletteColor;
    return PaletteAccepted;
  }

  // --- Folders and settings.
  QString ProgramDir() const override { return Program; }
  QString OuvrirDir() const override { return Folder; }
  QString EnregistrerDir() const override { return Folder; }
  QString DataDir() const override { return Folder; }
  QString MasqueDir() const override { return Folder; }
  QString TextureDir() const override { return Folder; }
  QString MotifDir() const override { return Folder; }
  QString SelDir() const override { return Folder; }
  QString PathDir() const override { return Folder; }
  int UniteDefaut() const override { return SizeUnit; }
  int UniteDefautPrn() const override { return PrintUnit; }

 private:
  bool FInstalled;

  // Inside the selection shape, in the current layer's coordinates.
  bool InShape(int X, int Y) const {
    const TRect S = Doc->BmpToLayer(Selection);
    if (X < S.Left || X >= S.Right || Y < S.Top || Y >= S.Bottom) return false;
    if (!SelectionShaped) return true;
    const double RX = (S.Right - S.Left) / 2.0, RY = (S.Bottom - S.Top) / 2.0;
    const double DX = (X + 0.5 - S.Left - RX) / RX, DY = (Y + 0.5 - S.Top - RY) / RY;
    return DX * DX + DY * DY <= 1.0;
  }
  mutable TUndoList FUndo{64};
  bool FNoCopy = false;
  std::unique_ptr<TBitmap> FBmpUndo = std::make_unique<TBitmap>();
  std::unique_ptr<TBitmap> FMaskUndo = std::make_unique<TBitmap>();
  std::unique_ptr<TBitmap> FStepBmp;
  std::unique_ptr<TBitmap> FStepMask;
};

// A host whose step inside the selection raises while Fail is set: a pass that fails
// half-way, as one that runs out of memory does.
class TFailingMainServices : public TFakeMainServices {
 public:
  using TFakeMainServices::TFakeMainServices;
  bool Fail = false;
  void AppliquerMasqueSel(int Flag) override {
    TFakeMainServices::AppliquerMasqueSel(Flag);
    if (Fail) throw std::runtime_error("out of memory");
  }
};
