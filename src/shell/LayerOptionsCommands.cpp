#include "shell/LayerOptionsCommands.h"

#include <QAction>
#include <QPointer>
#include <algorithm>

#include "commands/CommandRunner.h"
#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"
#include "dialogs/files/ExportLayer.h"
#include "dialogs/document/OpCalque.h"
#include "dialogs/text/Text.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"
#include "shell/CommandOpening.h"
#include "shell/ImgForm.h"
#include "shell/LayerCommands.h"
#include "shell/LayerNavigator.h"
#include "shell/Main.h"
#include "shell/ShellParts.h"

namespace {

constexpr int LayerTool = 13;

// The undo step a confirmed new layer gets, titled at its opening.
QString NewLayerTitle;

QString Title(TMainForm* F, const char* Item) { return TMainForm::TitreMenu(F->MenuItem(Item)); }

// The form whose OK and cancel are tied to the main window.
QPointer<TOpCalqueForm> Tied;
QPointer<TMainForm> TiedTo;

}  // namespace

// The options dialog, made once; what follows its OK and its cancel on a new layer.
TOpCalqueForm* LayerOptionsForm(TMainForm* F) {
  CreateFormOnce(OpCalqueForm());
  if (Tied != OpCalqueForm() || TiedTo != F) {
    Tied = OpCalqueForm();
    TiedTo = F;
    QObject::connect(OpCalqueForm(), &TOpCalqueForm::Confirmed, F, [F] {
      F->LayerChanged();
      ShellPart<IToolsPalettePart>().SelectTool(LayerTool);
      if (OpCalqueForm()->Nouveau) TCommandRunner().PrepareStep(TModifInfo::miCreateLayer, NewLayerTitle);
      F->MajMenus();
    });
    QObject::connect(OpCalqueForm(), &TOpCalqueForm::NewLayerCancelled, F, [F] {
      DeleteCurrentLayer();
      F->RefreshBitmap();
      F->MajMenus();
    });
  }
  return OpCalqueForm();
}

namespace {

// The options dialog made ready for a new layer or the current one.
TOpCalqueForm* ReadyOptions(TMainForm* F, bool Nouveau, const QString& Caption) {
  TOpCalqueForm* D = LayerOptionsForm(F);
  D->Nouveau = Nouveau;
  D->UndoTitle = Title(F, "MenuCalque") + QStringLiteral(" > ") + Title(F, "MenuCalqueOptions");
  D->setWindowTitle(Caption);
  // The options are those of the active document's current layer.
  D->SetContext(ServicesContext(F, D->UndoTitle));
  return D;
}

// A new colour or adjustment layer from the remembered options, then its options.
TOpCalqueForm* NewLayer(TMainForm* F, bool Color) {
  TOpCalqueForm* D = LayerOptionsForm(F);
  const char* Item = Color ? "MenuCalqueCouleur" : "MenuCalqueReglage";
  if (Color) {
    TIniColorInfo Infos;
    D->LoadIniColor(Infos);
    AddColorLayer(NextLayerName(), Infos.Color, Infos.Opacity, Infos.Invert);
  } else {
    TIniAdjustInfo Infos;
    D->LoadIniAdjust(Infos);
    ActiveImageForm()->LayerNav()->AddLayerAdjust(Infos.Adjust, Infos.Opacity, NextLayerName());
  }
  F->RefreshBitmap();
  NewLayerTitle = Title(F, "MenuCalqueNouveau") + QStringLiteral(" > ") + Title(F, Item);
  return ReadyOptions(F, true, Title(F, "MenuCalqueNouveau"));
}

}  // namespace

TOpCalqueForm* LayerOptionsDialog() { return OpCalqueForm(); }

bool ApplyRememberedBitmapOptions(TMainForm* F) {
  TLayerItem* L = F->CurrentLayer();
  if (!L || L->LayerType != TLayerType::ltBitmap) return false;
  TIniBmpInfo Infos;
  Infos.Shadow.Reserved = L->ShadowInfos.Reserved;
  LayerOptionsForm(F)->LoadIniBmp(Infos);
  L->Opacity = static_cast<uint8_t>(std::clamp(Infos.Opacity, 1, 100));
  L->ShadowInfos = Infos.Shadow;
  F->Image()->NotifyLayerChanged(F->Image()->LayerIndex());
  F->RefreshBitmap();
  return true;
}
TExportLayerForm* LayerExportDialog() { return ExportLayerForm(); }

void BindLayerOptionsCommands(TMainForm* F) {
  // A new colour or adjustment layer: made as the options last confirmed say, then shown in
  // the options dialog, whose OK makes the step that creates it and whose cancel takes it
  // away again.
  for (const bool Color : {true, false}) {
    TCommandDialog New;
    New.Item = Color ? "MenuCalqueCouleur" : "MenuCalqueReglage";
    New.Step = TDialogStep::dsOwn;
    New.Allows = [] { return ActiveImageForm() != nullptr; };
    New.Open = [F, Color](const TDialogContext&) -> QWidget* { return NewLayer(F, Color); };
    AddWindowDialog(F, New);
  }
  // The current layer's options: a text layer's are its text dialog, the other kinds' the
  // options dialog. An unlocked, visible layer only.
  TCommandDialog Options;
  Options.Item = "MenuCalqueOptions";
  Options.Step = TDialogStep::dsOwn;
  Options.Allows = [F] {
    const TLayerItem* L = F->CurrentLayer();
    return L && !L->Locked && L->Visible;
  };
  Options.Open = [F](const TDialogContext& Context) -> QWidget* {
    if (!dynamic_cast<const TTextData*>(F->CurrentLayer()->Data()))
      return ReadyOptions(F, false, Title(F, "MenuCalqueOptions"));
    F->MasquerSelection();
    TTextForm*& Text = CommandDialogForm<TTextForm>();
    OpenForm(Text, Context);
    Text->Nouveau = false;
    Text->IgnoreFirstClick = false;
    return Text;
  };
  AddWindowDialog(F, Options);

  // The layer's export works on the whole layer, titled by its item.
  TCommandDialog Export = ReadiedRow(
      ExportLayerForm(), "MenuCalqueExporter",
      [](TExportLayerForm* D, const QString& T) {
        D->setWindowTitle(T);
        D->FillFormats();
      },
      TDialogStep::dsOwn).On(TDialogPlace::dpImage);
  Export.Allows = [F] { return F->CurrentLayer() != nullptr; };
  AddWindowDialog(F, Export);
}

void OpenLayerOptionsByClick(TMainForm* F, bool OnImage) {
  // A double-click must not reopen a dialog over one already open.
  if (F->DisableMenu() || !OpenCommand(F, QStringLiteral("MenuCalqueOptions"), nullptr)) return;
  // The second press of the image's double-click is no colour pick of the text dialog.
  if (TTextForm* Text = CommandDialogForm<TTextForm>(); OnImage && Text && Text->isVisible())
    Text->IgnoreFirstClick = true;
}
