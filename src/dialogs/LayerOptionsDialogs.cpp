#include "dialogs/LayerOptionsDialogs.h"

#include <QPointer>

#include "controls/ActiveDocument.h"
#include "controls/LayerWindow.h"
#include "dialogs/document/OpCalque.h"
#include "dialogs/text/Text.h"
#include "document/MyGraphic.h"
#include "document/TxtData.h"

namespace {

// The undo step a confirmed new layer gets, titled at its opening.
QString NewLayerTitle;
// The form whose OK and cancel on a new layer are followed by the window it opened over.
QPointer<TOpCalqueForm> Tied;

TOpCalqueForm* OptionsForm() {
  TOpCalqueForm*& Form = OpCalqueForm();
  CreateFormOnce(Form);
  if (Tied != Form) {
    Tied = Form;
    TOpCalqueForm* D = Form;
    QObject::connect(D, &TOpCalqueForm::Confirmed, D, [D] {
      if (ILayerWindow* W = D->Context().Layers) W->LayerOptionsConfirmed(D->Nouveau, NewLayerTitle);
    });
    QObject::connect(D, &TOpCalqueForm::NewLayerCancelled, D, [D] {
      if (ILayerWindow* W = D->Context().Layers) W->NewLayerCancelled();
    });
  }
  return Form;
}

// The options dialog made ready for a new layer or the current one; the options are those
// of the active document's current layer.
TOpCalqueForm* ReadyOptions(const TDialogContext& Context, bool Nouveau, const QString& Caption) {
  TOpCalqueForm* D = OptionsForm();
  D->Nouveau = Nouveau;
  D->UndoTitle =
      Context.Layers->ItemTitle("MenuCalque") + QStringLiteral(" > ") + Context.Layers->ItemTitle("MenuCalqueOptions");
  D->setWindowTitle(Caption);
  TDialogContext Options = Context;
  Options.Title = D->UndoTitle;
  D->SetContext(Options);
  return D;
}

// A new colour or adjustment layer from the remembered options, then its options.
TOpCalqueForm* NewLayer(const TDialogContext& Context, bool Color) {
  ILayerWindow* W = Context.Layers;
  if (!W) return nullptr;
  TOpCalqueForm* D = OptionsForm();
  const char* Item = Color ? "MenuCalqueCouleur" : "MenuCalqueReglage";
  if (Color) {
    TIniColorInfo Infos;
    D->LoadIniColor(Infos);
    W->AddColorLayer(Infos.Color, Infos.Opacity, Infos.Invert);
  } else {
    TIniAdjustInfo Infos;
    D->LoadIniAdjust(Infos);
    W->AddAdjustLayer(Infos.Adjust, Infos.Opacity);
  }
  NewLayerTitle = W->ItemTitle("MenuCalqueNouveau") + QStringLiteral(" > ") + W->ItemTitle(Item);
  return ReadyOptions(Context, true, W->ItemTitle("MenuCalqueNouveau"));
}

}  // namespace

const std::vector<TCommandDialog>& LayerOptionsDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    std::vector<TCommandDialog> L;
    for (const bool Color : {true, false}) {
      TCommandDialog New = RunRow(Color ? "MenuCalqueCouleur" : "MenuCalqueReglage");
      New.Step = TDialogStep::dsOwn;
      New.Allows = [](const TDialogContext& C) { return C.Document != nullptr; };
      New.Open = [Color](const TDialogContext& Context) -> QWidget* { return NewLayer(Context, Color); };
      L.push_back(New);
    }
    TCommandDialog Options = RunRow("MenuCalqueOptions");
    Options.Step = TDialogStep::dsOwn;
    Options.Allows = [](const TDialogContext& C) {
      const TLayerItem* Layer = C.Active ? C.Active->CurrentLayer() : nullptr;
      return Layer && !Layer->Locked && Layer->Visible;
    };
    Options.Open = [](const TDialogContext& Context) -> QWidget* {
      const TLayerItem* Layer = Context.Active ? Context.Active->CurrentLayer() : nullptr;
      if (!Layer || !Context.Layers) return nullptr;
      if (!dynamic_cast<const TTextData*>(Layer->Data()))
        return ReadyOptions(Context, false, Context.Layers->ItemTitle("MenuCalqueOptions"));
      Context.Active->MasquerSelection();
      TTextForm*& Text = CommandDialogForm<TTextForm>();
      OpenForm(Text, Context);
      Text->Nouveau = false;
      Text->IgnoreFirstClick = false;
      return Text;
    };
    L.push_back(Options);
    return L;
  }();
  return List;
}
