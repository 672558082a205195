// A stand-in for the main window's services, for tests of commands, tools and dialogs:
// it serves a layered image that the test owns through a document of its own over it
// (with undo steps and snapshots, one document per image it has served), hands the
// command runner that document and a host as the main window does, and logs the window's
// calls in order.
//
//   TMyImageLayered Doc; Doc.AddBackground(...);
//   TFakeMainServices Fake(&Doc);      // installs itself, removes itself when destroyed
//   ... run the command ...
//   EXPECT_EQ(Fake.Steps(), (QStringList{"7 Flou"}));
//   EXPECT_EQ(Fake.Calls, (QStringList{"DebutAction", "FinAction", ...}));
//
// Header only: include it from a test program that links gw_commands.
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "commands/CommandRunner.h"
#include "commands/RunnerHost.h"
#include "controls/MainServices.h"
#include "document/Document.h"
#include "document/LayerStack.h"
#include "document/MyGraphic.h"
#include "document/SelectionMask.h"
#include "document/TxtData.h"
#include "document/Undo.h"
#include "platform/Graphics.h"

class TFakeMainServices : public TMainServices {
 public:
  explicit TFakeMainServices(TMyImageLayered* Doc = nullptr, bool Install = true)
      : Doc(Doc), FInstalled(Install), FHost(*this) {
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
  QString Program = QStringLiteral("/opt/glimmerwork/");
  QString Folder = QStringLiteral("/tmp");
  int SizeUnit = 0;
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
  bool TransformLibre = false;           // SetTransformLibre's last value
  std::array<TPoint, 4> SelVertices{};  // the last SetSelVertices corners

  // --- The document.
  // The fake's document over the active image, its selection the one the test set.
  TDocument* Document() const override { return DocumentOf(Image()); }
  // The runner edits the document through the fake's host, as it does the main window's.
  IRunnerHost* RunnerHost() override { return &FHost; }
  bool UneImage() const override { return Doc && Doc->Layers()->Count() > 0; }
  TMyImageLayered* Image() const override { return UneImage() ? Doc : nullptr; }
  TLayerItem* CurrentLayer() const override { return UneImage() ? Doc->CurrentLayer() : nullptr; }
  ILayersPanel* LayerNav() const override { return nullptr; }
  // The document's own facts, as the main window serves them: each asks the document.
  TBitmap* LeBitmap() const { return UneImage() ? Document()->Bitmap() : nullptr; }
  TBitmap* LeMasque() const { return UneImage() ? Document()->Mask() : nullptr; }
  TBitmap* LeFond() const { return UneImage() ? Document()->Background() : nullptr; }
  TUndoList* ListeUndo() const { return UneImage() ? &Document()->UndoList() : nullptr; }
  bool Mode16M() const { return UneImage() && Document()->TrueColor(); }
  bool HasAlpha() const { return UneImage() && Document()->HasAlpha(); }
  int NbCouleurs() const { return UneImage() ? Doc->ColorCount : 0; }
  void SetNbCouleurs(int Value) {
    if (UneImage()) Doc->ColorCount = Value;
  }
  // The document's undo steps, oldest first, each as its kind and caption ("7 Flou").
  QStringList Steps() const {
    QStringList L;
    if (const TDocument* D = Document())
      for (int I = 0; I < D->UndoList().Count(); ++I) {
        const TUndoItem* Step = D->UndoList().GetItem(I);
        L << QStringLiteral("%1 %2").arg(Step->ModifKind()).arg(Step->Caption());
      }
    return L;
  }
  // Changed kept inside the selection the test set, over Before, with the edge of Kind
  // (0 sharp, 1 and 2 antialiased), as the document keeps a pass: what a command that
  // changed Before into Changed over the current layer leaves on it.
  std::unique_ptr<TBitmap> KeptInSelection(const TBitmap& Before, const TBitmap& Changed, int Kind) const {
    TMyImageLayered Img;
    Img.AddBackground(&Before, nullptr, QStringLiteral("#0"));
    TDocument D(Img, 4);
    D.Selection = TDocumentSelection{SelectionVisible, SelectionInverted,
                                      SelectionShaped ? TMyShape::ssEllipse : TMyShape::ssRect, Selection};
    D.PrepareUndo(TModifInfo::miFiltre, QString(), {});
    // The pass works within the selection's rectangle.
    TBitmap* Layer = D.Bitmap();
    TRect R(0, 0, std::min(Layer->Width(), Changed.Width()), std::min(Layer->Height(), Changed.Height()));
    if (SelectionVisible && !SelectionInverted)
      R = TRect(std::max(R.Left, Selection.Left), std::max(R.Top, Selection.Top), std::min(R.Right, Selection.Right),
                std::min(R.Bottom, Selection.Bottom));
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      std::copy_n(Changed.ScanLine(Y) + R.Left * 3, std::max(0, R.Right - R.Left) * 3, Layer->ScanLine(Y) + R.Left * 3);
    ApplySelectionMaskToUndo(D.SelectionTarget(false), Kind, false);
    auto Out = std::make_unique<TBitmap>();
    Out->Assign(D.Bitmap());
    return Out;
  }
  // The document over the active image goes, with its steps (as when the image is
  // closed): a test that empties the image to build another picture starts over.
  void CloseDocument() { FDocuments.erase(Doc); }
  // The document's newest step as Steps gives it (empty: none).
  QString LastStep() const {
    const QStringList L = Steps();
    return L.isEmpty() ? QString() : L.last();
  }
  // The steps made since MarkSteps, as Steps gives them.
  void MarkSteps() { FStepMark = Steps().size(); }
  QStringList NewSteps() const { return Steps().mid(FStepMark); }
  // The kind and caption of the document's newest step (nothing and empty: none).
  std::optional<TModifInfo> LastStepKind() const {
    const TDocument* D = Document();
    const int N = D ? D->UndoList().Count() : 0;
    if (!N) return std::nullopt;
    return static_cast<TModifInfo>(D->UndoList().GetItem(N - 1)->ModifKind());
  }
  QString LastStepTitle() const {
    const TDocument* D = Document();
    const int N = D ? D->UndoList().Count() : 0;
    return N ? D->UndoList().GetItem(N - 1)->Caption() : QString();
  }
  bool ModeRGBA(bool CheckBkgVisible) const { return UneImage() && Document()->RGBA(CheckBkgVisible); }
  bool DessinerSurAlpha() const override { return AlphaDrawing && HasAlpha(); }
  bool PlainSelection() const { return UneImage() && Document()->PlainSelection(); }
  TRect LaSelection() const { return UneImage() ? Document()->WorkRect() : TRect(); }
  QString NomFichier() const override { return UneImage() ? FileName : QString(); }
  void SetNomFichier(const QString& Value) override {
    if (UneImage()) FileName = Value;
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

  // --- Undo and Repeat, on the document as the main window does.
  void PreparerUndo(TModifInfo Info, const QString& Titre) override { Prepare(Info, Titre, false); }
  // The step without any copy (the snapshots stay empty).
  void PreparerUndoSansCopie(TModifInfo Info, const QString& Titre) override { Prepare(Info, Titre, true); }
  // The document's snapshots, as the main window serves them.
  TBitmap* BmpUndo() const { return UneImage() ? Document()->BmpUndo() : nullptr; }
  TBitmap* MaskUndo() const { return UneImage() ? Document()->MaskUndo() : nullptr; }
  void RestaureBitmap() override {
    Calls << QStringLiteral("RestaureBitmap");
    if (TDocument* D = Document()) D->RestoreStep();
  }
  void AnnulerFiltre(bool Restaure) override {
    Calls << QStringLiteral("AnnulerFiltre %1").arg(Restaure ? 1 : 0);
    if (TDocument* D = Document()) D->CancelStep(Restaure);
    ResetLastFilter();
  }
  // The change kept inside the document's selection.
  void AppliquerMasqueSel(int Flag) override {
    Calls << QStringLiteral("AppliquerMasqueSel %1").arg(Flag);
    if (UneImage()) ApplySelectionMaskToUndo(Document()->SelectionTarget(false), Flag, false);
  }
  bool SelVisible() const override { return UneImage() && SelectionVisible; }
  bool SelInvert() const override { return UneImage() && SelectionInverted; }
  bool SelShapeIsRect() const override { return !SelectionShaped; }
  // The selection's shape (the ellipse inscribed in Selection when SelectionShaped, else
  // the rectangle), sharp, black on white (white on black when Inverted).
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
    if (TDocument* D = Document()) D->ClearSnapshots();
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
    const TBitmap* Bkg = LeFond();
    const int W = Bkg->Width(), H = Bkg->Height();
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
  // The main window's runner host, over the fake's calls.
  class THost : public IRunnerHost {
   public:
    explicit THost(TFakeMainServices& F) : F(F) {}
    TDocument* RunDocument() override { return F.Document(); }
    bool MayRun(QObject* Sender) override { return F.ActionPossible(Sender); }
    void BeginBusy() override { static_cast<ICommandHost&>(F).DebutAction(); }
    void EndBusy() override { F.FinAction(); }
    void Refresh() override { F.RefreshBitmap(); }
    void StepsChanged() override { F.MajMenus(); }
    void InfoChanged() override { F.AfficherInfos(); }
    void SizeChanged() override {
      F.TakeSelection();
      F.TailleChangee();
    }
    void HideSelection(TDocument& D) override {
      F.MasquerSelection();
      D.Selection.Visible = false;
    }
    QString Title(const TCommandRecord& Record) override { return CommandTitle(Record); }
    TCommandContext RunContext() const override { return F.CommandContext(); }
    TUndoContext UndoOptions() const override { return F.UndoOptions(); }
    void Remember(const QString& Titre, QObject* Sender, TNotifyEvent Again, int Flag) override {
      F.DernierFiltre(Titre, Sender, std::move(Again), Flag);
    }
    void Forget() override { ResetLastFilter(); }

   private:
    TFakeMainServices& F;
  };

  bool FInstalled;
  THost FHost;
  qsizetype FStepMark = 0;

  TUndoContext UndoOptions() const {
    TUndoContext U;
    U.PaintOnAlpha = AlphaDrawing;
    return U;
  }
  // The document over Image (made at its first use), with the selection the test set.
  TDocument* DocumentOf(TMyImageLayered* Image) const {
    if (!Image) return nullptr;
    std::unique_ptr<TDocument>& D = FDocuments[Image];
    if (!D) D = std::make_unique<TDocument>(*Image, 64);
    D->Selection.Visible = SelectionVisible;
    D->Selection.Inverted = SelectionInverted;
    D->Selection.Shape = SelectionShaped ? TMyShape::ssEllipse : TMyShape::ssRect;
    D->Selection.Rect = Selection;
    return D.get();
  }
  // The selection as the document left it.
  void TakeSelection() {
    const TDocument* D = Doc ? FDocuments[Doc].get() : nullptr;
    if (!D) return;
    SelectionVisible = D->Selection.Visible;
    SelectionInverted = D->Selection.Inverted;
    SelectionShaped = D->Selection.Shape != TMyShape::ssRect;
    Selection = D->Selection.Rect;
  }
  void Prepare(TModifInfo Info, const QString& Titre, bool NoCopy) {
    Calls << QStringLiteral("PreparerUndo %1 %2").arg(int(Info)).arg(Titre);
    TDocument* D = Document();
    if (!D) return;
    if (NoCopy)
      D->PrepareUndoNoCopy(Info, Titre, UndoOptions());
    else
      D->PrepareUndo(Info, Titre, UndoOptions());
    TakeSelection();
  }

  // Inside the selection shape, in the current layer's coordinates.
  bool InShape(int X, int Y) const {
    const TRect S = Doc->BmpToLayer(Selection);
    if (X < S.Left || X >= S.Right || Y < S.Top || Y >= S.Bottom) return false;
    if (!SelectionShaped) return true;
    const double RX = (S.Right - S.Left) / 2.0, RY = (S.Bottom - S.Top) / 2.0;
    const double DX = (X + 0.5 - S.Left - RX) / RX, DY = (Y + 0.5 - S.Top - RY) / RY;
    return DX * DX + DY * DY <= 1.0;
  }
  // One document per image served; they live as long as the fake.
  mutable std::map<const TMyImageLayered*, std::unique_ptr<TDocument>> FDocuments;
};

// A host whose refresh after a pass raises while Fail is set: a pass that fails half-way
// (the layer changed, the command not finished), as one that runs out of memory does.
class TFailingMainServices : public TFakeMainServices {
 public:
  using TFakeMainServices::TFakeMainServices;
  bool Fail = false;
  void RefreshBitmap() override {
    TFakeMainServices::RefreshBitmap();
    if (Fail) throw std::runtime_error("out of memory");
  }
};
