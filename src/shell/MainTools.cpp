#include "shell/MainTools.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QEvent>
#include <QScrollArea>
#include <QToolButton>
#include <memory>

#include "document/MyGraphic.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/TextStore.h"
#include "files/Pattern.h"
#include "pixel/Mask24.h"
#include "shell/ImgCursor.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/Main.h"
#include "shell/SelMask.h"
#include "shell/Popups.h"
#include "shell/SelectionMenu.h"
#include "shell/ShellParts.h"
#include "tools/Outils.h"
#include "tools/StrokeEngine.h"
#include "tools/ToolHost.h"
#include "view/MyImageLayeredView.h"

namespace {

class TMainToolHost : public TToolHost {
 public:
  explicit TMainToolHost(TMainForm* Main) : FMain(Main) {}

  TMyImageLayeredView* ViewOfImage(const TMyImageLayered* Image) const override {
    for (TNewImgForm* F : ImageWindowList)
      if (F->Image() == Image) return F->View;
    return nullptr;
  }
  bool FindLayerOfBitmap(const TBitmap* Bitmap, TMyImageLayered*& Image, TLayerItem*& Layer) const override {
    for (TNewImgForm* F : ImageWindowList) {
      TLayerList* List = F->Image()->Layers();
      for (int i = 0; i < List->Count(); ++i)
        if (List->GetItem(i)->Bitmap() == Bitmap) {
          Image = F->Image();
          Layer = List->GetItem(i);
          return true;
        }
    }
    return false;
  }
  bool DialogueFormOpen() const override { return FMain->DialogueForm() != nullptr; }
  bool PipetteAwaited() const override { return FMain->PipetteForm() != nullptr; }
  bool SelectionSmoothing() const override { return !SelectionNoSmoothing(); }
  QString BrushDir() const override { return FMain->BrushDir; }
  QString NozzleDir() const override { return FMain->NozzleDir; }
  void ChangerForme(int, bool, int) override {}
  void MajSelEtCurseur() override {
    // The view's mouse mode and popups, then the cursor, follow the tool.
    ::VerifierSelModeEtPopup(FMain);
    if (ActiveImageForm) MajCurseur(FMain, ActiveImageForm);
  }
  void DrawLayerBounds(bool) override {}
  void FocusImage() override {
    if (ActiveImageForm) ActiveImageForm->View->setFocus();
  }
  void PrepareLayerOptionsUndo() override { ::PrepareLayerOptionsUndo(); }
  int CombineSelMode() const override { return ::CombineSelMode; }
  void EndCombineSelMode() override { ::EndCombineSelMode(FMain); }
  TRect MaskToSelection(const TBitmap* Mask, int Mode) override {
    if (!FMain->UneImage()) return TRect();
    // The selection the frame shows is read before the frame hides.
    TSelMaskTarget T = FMain->SelMaskTarget();
    T.Sel = ActiveImageForm->Sel;
    FMain->MasquerSelection();
    if (!Mask) return TRect();
    if (Mode != 3) return ::MaskToSelection(T, Mask, Mode);
    // Intersect: kept where both the current selection and the mask select.
    std::unique_ptr<TBitmap> Both = WholeLayerSelectionMask(T, T.Invert, false);
    if (!Both || Both->Width() != Mask->Width() || Both->Height() != Mask->Height()) return TRect();
    MaskMax24(Mask, Both.get(), 0, 0, TRect(0, 0, Both->Width(), Both->Height()));
    return ::MaskToSelection(T, Both.get(), 0);
  }
  TRect InvertSelectionShape() override {
    if (!FMain->UneImage()) return TRect();
    TSelMaskTarget T = FMain->SelMaskTarget();
    T.Sel = ActiveImageForm->Sel;
    FMain->MasquerSelection();
    return ::InvertSelectionShape(T);
  }
  void AfficherSelection() override { ::AfficherSelection(FMain); }

 private:
  TMainForm* FMain;
};

std::unique_ptr<TMainToolHost> GHost;
QDockWidget* GDock = nullptr;

// The dock's own close button (or the window manager's, floating) hides the palette as
// View > "Palette d'outils" does: the item's tick and the stored setting follow.
class TDockCloseWatch : public QObject {
 public:
  TDockCloseWatch(TMainForm* Main, QObject* Parent) : QObject(Parent), FMain(Main) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == GDock && Event->type() == QEvent::Close) FMain->ToolsPaletteClosed();
    return false;
  }

 private:
  TMainForm* FMain;
};

void ApplyAlignment(TMainForm* Main, int Value) {
  if (!GDock) return;
  if (Value == 0) {
    GDock->setFloating(true);
    // A tool window of the content's height (at most the screen's less 100), as wide as
    // the content needs at that height.
    const int H = OutilsForm->VHeight();
    const int W = OutilsForm->WidthNeeded(H);
    QWidget* Client = GDock->widget();
    GDock->resize(W + GDock->width() - Client->width(), H + GDock->height() - Client->height());
  } else {
    GDock->setFloating(false);
    Main->addDockWidget(Value == 1 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, GDock);
  }
}

// The hints of the tool buttons from the language texts (with a pack loaded), and of the
// option buttons from the main window's menu captions.
void TranslateToolPalette(TMainForm* Main) {
  auto Hint = [](const char* Button, const QString& Text) {
    if (auto* B = OutilsForm->findChild<QToolButton*>(QString::fromLatin1(Button))) B->setToolTip(Text);
  };
  if (LanguageLoaded) {
    const std::pair<const char*, const QString*> Tools[] = {
        {"BtnSel", &GetTrHntSelTool},          {"BtnPipette", &GetTrHntPipetteTool},
        {"BtnScroll", &GetTrHntScrollTool},    {"BtnLigne", &GetTrHntLineTool},
        {"BtnRemplir", &GetTrHntFillTool},     {"BtnAero", &GetTrHntSprayTool},
        {"BtnPinceau1", &GetTrHntPaintbrushTool}, {"BtnPinceau2", &GetTrHntPaintbrush2Tool},
        {"BtnGoutte", &GetTrHntBlurTool},      {"BtnTampon", &GetTrHntCloneStampTool},
        {"BtnMagic", &GetTrHntWandTool},       {"BtnDoigt", &GetTrHntFingerTool},
        {"BtnLayer", &GetTrHntLayerTool},      {"BtnGomme", &GetTrHntEraseTool},
        {"BtnRetouche", &GetTrHntRetouchTool}, {"BtnDeform", &GetTrHntDeformTool},
        {"BtnArt", &GetTrHntArtTool},          {"BtnNozzle", &GetTrHntNozzlesTool}};
    for (const auto& [Button, Text] : Tools) Hint(Button, *Text);
  }
  auto Menu = [Main](const char* Item) {
    const auto* A = Main->findChild<QAction*>(QString::fromLatin1(Item));
    return A ? TMainServices::TitreMenu(A) : QString();
  };
  const std::pair<const char*, const char*> Options[] = {
      {"TB0", "MenuSelRect"},          {"TB1", "MenuSelEllipse"},       {"TB2", "MenuSelRoundRect"},
      {"TB3", "MenuSelLosange"},       {"TB4", "MenuSelTriangle1"},     {"TB10", "MenuSelTriangle3"},
      {"TB6", "MenuSelPolygone"},      {"TB7", "MenuSelCharger"},       {"TB8", "MenuSelAdapter0"},
      {"TB9", "MenuSelAdapter2"},      {"TB11", "MenuSelAdapter3"},     {"TB12", "MenuSelInverser"},
      {"TB13", "MenuSelCentre"},       {"TB14", "MenuSelParams"},       {"TBSymHorz", "MenuImageSymVerti"},
      {"TBSymVert", "MenuImageSymHoriz"}, {"TBBrushOpen", "MenuFichierOuvrir"},
      {"TBSymHorzPattern1", "MenuImageSymVerti"}, {"TBSymVertPattern1", "MenuImageSymHoriz"},
      {"TBOpenPattern1", "MenuFichierOuvrir"},    {"TBSymHorzPattern2", "MenuImageSymVerti"},
      {"TBSymVertPattern2", "MenuImageSymHoriz"}, {"TBOpenPattern2", "MenuFichierOuvrir"}};
  for (const auto& [Button, Item] : Options) Hint(Button, Menu(Item));
  Hint("TB5", GetTrMnuSelLasso);
}

// The palette as the main window's tools part.
class TPalettePart : public IToolsPalettePart {
 public:
  TMainForm* Main = nullptr;
  void CreateToolsPalette() override {
    if (OutilsForm) return;
    GDock = new QDockWidget(QStringLiteral("Outils"), Main);
    GDock->setObjectName(QStringLiteral("ToolsDock"));
    // The palette scrolls when the window is lower than its content.
    auto* Scroll = new QScrollArea(GDock);
    Scroll->setObjectName(QStringLiteral("_ToolsScroll"));
    Scroll->setWidgetResizable(true);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OutilsForm = new TOutilsForm(Scroll);
    OutilsForm->setWindowFlags(Qt::Widget);
    Scroll->setWidget(OutilsForm);
    GDock->setWidget(Scroll);
    Main->addDockWidget(Qt::RightDockWidgetArea, GDock);
    GDock->hide();
    GDock->installEventFilter(new TDockCloseWatch(Main, GDock));
    // The main window's own list of its docks toggles the palette as the View item does.
    TMainForm* Owner = Main;
    QObject::connect(GDock->toggleViewAction(), &QAction::triggered, Main, [Owner](bool On) {
      if (On != Owner->ToolsPaletteVisible) Owner->MenuAffichageOutilsClick();
    });
    TranslateToolPalette(Main);
    // Docked right as made.
    OutilsForm->SetAlignment(2);
    TMainForm* M = Main;
    OutilsForm->OnAlignment = [M](int Value) { ApplyAlignment(M, Value); };
    // Docked or floating as the settings say.
    OutilsForm->SetAlignment(Main->ToolsAlignment);
  }
  void ShowToolsPalette() override {
    if (!GDock) return;
    GDock->show();
    OutilsForm->show();
    // A palette made floating while hidden becomes a tool window when first shown.
    if (OutilsForm->Alignment() == 0 && !GDock->isFloating()) ApplyAlignment(Main, 0);
  }
  void HideToolsPalette() override {
    if (GDock) GDock->hide();
  }
  void EnablePalettes(bool Enabled) override {
    if (GDock) GDock->setEnabled(Enabled);
  }
  bool PaletteEditFocused() override { return OutilsForm && OutilsForm->IsEditing(false); }
  bool ValidateEditControls() override { return OutilsForm && OutilsForm->ValidateEditControls(); }
  void UpdateToolButtons() override {
    if (OutilsForm) OutilsForm->MajBoutons();
  }
  void SelectTool(int Tool) override {
    if (OutilsForm) OutilsForm->SetTool(Tool);
  }
  bool LayerToolSelected() override { return OutilsForm && OutilsForm->IsLayerTool(); }
  TColor PaletteColor(bool Back) override {
    return OutilsForm ? OutilsForm->GetColor(Back) : (Back ? clWhite : clBlack);
  }
  void MoveCloneSource(int DX, int DY) override { Strokes().OffsetTampon(DX, DY, true); }
  void MajCurseurImage() override {
    if (ActiveImageForm) MajCurseur(Main, ActiveImageForm);
  }
  void HideBrushCursor() override { ::HideBrushCursor(); }
  void VerifierSelModeEtPopup() override { ::VerifierSelModeEtPopup(Main); }
  void EndCombineSelMode() override { ::EndCombineSelMode(Main); }
  void ToolMouse(TNewImgForm* Doc, int Stage, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                 TPoint Client) override {
    if (!OutilsForm || !Doc || !OutilsForm->isVisible()) return;
    OutilsForm->ImageMouse(Doc->View, Stage, Button, Shift, Client);
  }
  bool LineToolSelected() override { return OutilsForm && OutilsForm->IsLineTool(); }
  void TracerLigne(TNewImgForm* Doc, const TRect& R) override {
    if (OutilsForm && Doc) OutilsForm->TracerLigne(Doc->View, R);
  }
  bool FillContourTool() override { return OutilsForm && OutilsForm->IsFillContourTool(); }
  void DessinSelAuto() override {
    if (OutilsForm) OutilsForm->DessinSelAuto();
  }
  bool InverserBaguetteMagique() override {
    if (!OutilsForm) return false;
    OutilsForm->InverserBaguetteMagique();
    return true;
  }
};

}  // namespace

void InstallToolsPalette(TMainForm* Main) {
  GHost = std::make_unique<TMainToolHost>(Main);
  SetToolHost(GHost.get());
  static TPalettePart Part;
  Part.Main = Main;
  InstallShellPart<IToolsPalettePart>(&Part);
  // A purged pattern leaves no "Motif" box ticked: no tool goes on using a pattern that is
  // gone.
  PatternCleared = [] {
    if (!OutilsForm) return;
    for (const char* Name : {"CBMotifRemplir", "CBTamponMotif"})
      if (auto* Box = OutilsForm->findChild<QCheckBox*>(QString::fromLatin1(Name))) {
        Box->setChecked(false);
        OutilsForm->PatternBoxClick(Box);
      }
  };
}

void RemoveToolsPalette() {
  PatternCleared = nullptr;
  Strokes().Abort();
  delete OutilsForm;
  OutilsForm = nullptr;
  delete GDock;
  GDock = nullptr;
  SetToolHost(nullptr);
  GHost.reset();
  InstallShellPart<IToolsPalettePart>(nullptr);
}
