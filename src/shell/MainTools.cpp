#include "shell/MainTools.h"

#include <QDockWidget>
#include <memory>

#include "document/MyGraphic.h"
#include "shell/ImgCursor.h"
#include "shell/ImgForm.h"
#include "shell/Main.h"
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
  bool SelectionSmoothing() const override { return true; }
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

 private:
  TMainForm* FMain;
};

std::unique_ptr<TMainToolHost> GHost;
QDockWidget* GDock = nullptr;

void ApplyAlignment(TMainForm* Main, int Value) {
  if (!GDock) return;
  if (Value == 0) {
    GDock->setFloating(true);
  } else {
    GDock->setFloating(false);
    Main->addDockWidget(Value == 1 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, GDock);
  }
}

// The palette as the main window's tools part.
class TPalettePart : public IToolsPalettePart {
 public:
  TMainForm* Main = nullptr;
  void CreateToolsPalette() override {
    if (OutilsForm) return;
    GDock = new QDockWidget(QStringLiteral("Outils"), Main);
    GDock->setObjectName(QStringLiteral("ToolsDock"));
    OutilsForm = new TOutilsForm(GDock);
    OutilsForm->setWindowFlags(Qt::Widget);
    GDock->setWidget(OutilsForm);
    Main->addDockWidget(Qt::RightDockWidgetArea, GDock);
    GDock->hide();
    TMainForm* M = Main;
    OutilsForm->OnAlignment = [M](int Value) { ApplyAlignment(M, Value); };
  }
  void ShowToolsPalette() override {
    if (!GDock) return;
    GDock->show();
    OutilsForm->show();
  }
  void HideToolsPalette() override {
    if (GDock) GDock->hide();
  }
  void EnablePalettes(bool Enabled) override {
    if (GDock) GDock->setEnabled(Enabled);
  }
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
};

}  // namespace

void InstallToolsPalette(TMainForm* Main) {
  GHost = std::make_unique<TMainToolHost>(Main);
  SetToolHost(GHost.get());
  static TPalettePart Part;
  Part.Main = Main;
  InstallShellPart<IToolsPalettePart>(&Part);
}

void RemoveToolsPalette() {
  Strokes().Abort();
  delete OutilsForm;
  OutilsForm = nullptr;
  delete GDock;
  GDock = nullptr;
  SetToolHost(nullptr);
  GHost.reset();
  InstallShellPart<IToolsPalettePart>(nullptr);
}
