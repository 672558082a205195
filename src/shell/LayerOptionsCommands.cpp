#include "shell/LayerOptionsCommands.h"

#include <QAction>
#include <algorithm>
#include <memory>

#include "commands/CommandRunner.h"
#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"
#include "controls/LayerWindow.h"
#include "dialogs/files/ExportLayer.h"
#include "dialogs/document/OpCalque.h"
#include "dialogs/text/Text.h"
#include "document/MyGraphic.h"
#include "shell/CommandOpening.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/LayerNavigator.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

constexpr int LayerTool = 13;

// What follows the layer options dialog in the main window F.
class TShellLayerWindow : public ILayerWindow {
 public:
  explicit TShellLayerWindow(TMainForm* Main) : F(Main) {}
  TMainForm* Main() const { return F; }

  void AddColorLayer(TColor Color, int Opacity, bool Invert) override {
    ::AddColorLayer(NextLayerName(), Color, Opacity, Invert);
    F->RefreshBitmap();
  }
  void AddAdjustLayer(const TAdjustLayerInfos& Adjust, int Opacity) override {
    if (TNewImgForm* Doc = ActiveImageForm()) Doc->LayerNav()->AddLayerAdjust(Adjust, Opacity, NextLayerName());
    F->RefreshBitmap();
  }
  void LayerOptionsConfirmed(bool NewLayer, const QString& NewLayerTitle) override {
    F->LayerChanged();
    ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
    if (NewLayer) TCommandRunner().PrepareStep(TModifInfo::miCreateLayer, NewLayerTitle);
    F->MajMenus();
  }
  void NewLayerCancelled() override {
    DeleteCurrentLayer();
    F->RefreshBitmap();
    F->MajMenus();
  }
  QString ItemTitle(const char* Item) const override { return TMainForm::TitreMenu(F->MenuItem(Item)); }

 private:
  TMainForm* F;
};

}  // namespace

ILayerWindow* LayerWindow(TMainForm* F) {
  // The role serves this window: a later main window (tests make one after another) gets
  // its own, never the one of a window already gone.
  static std::unique_ptr<TShellLayerWindow> Window;
  if (!Window || Window->Main() != F) Window = std::make_unique<TShellLayerWindow>(F);
  return Window.get();
}

TOpCalqueForm* LayerOptionsDialog() { return OpCalqueForm(); }

bool ApplyRememberedBitmapOptions(TMainForm* F) {
  TLayerItem* L = F->CurrentLayer();
  if (!L || L->LayerType != TLayerType::ltBitmap) return false;
  TIniBmpInfo Infos;
  Infos.Shadow.Reserved = L->ShadowInfos.Reserved;
  CreateFormOnce(OpCalqueForm());
  OpCalqueForm()->LoadIniBmp(Infos);
  L->Opacity = static_cast<uint8_t>(std::clamp(Infos.Opacity, 1, 100));
  L->ShadowInfos = Infos.Shadow;
  F->Image()->NotifyLayerChanged(F->Image()->LayerIndex());
  F->RefreshBitmap();
  return true;
}
TExportLayerForm* LayerExportDialog() { return ExportLayerForm(); }

void OpenLayerOptionsByClick(TMainForm* F, bool OnImage) {
  // A double-click must not reopen a dialog over one already open.
  if (F->DisableMenu() || !OpenCommand(F, QStringLiteral("MenuCalqueOptions"), nullptr)) return;
  // The second press of the image's double-click is no colour pick of the text dialog.
  if (TTextForm* Text = CommandDialogForm<TTextForm>(); OnImage && Text && Text->isVisible())
    Text->IgnoreFirstClick = true;
}
