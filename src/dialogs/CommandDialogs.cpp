#include "dialogs/CommandDialogs.h"

#include <algorithm>

#include "commands/LayerPlaceCommands.h"
#include "commands/LayerStackCommands.h"
#include "dialogs/filters/Att.h"
#include "dialogs/filters/ChgCoul2.h"
#include "dialogs/filters/ColorConv.h"
#include "dialogs/filters/CoulTrans.h"
#include "dialogs/filters/Courbes.h"
#include "dialogs/filters/FiltreArt.h"
#include "dialogs/filters/FiltreCadre.h"
#include "dialogs/filters/FiltreCmp.h"
#include "dialogs/filters/FiltreDegrade.h"
#include "dialogs/filters/FiltreDiv.h"
#include "dialogs/filters/FiltreOmbre.h"
#include "dialogs/filters/FiltreOnde.h"
#include "dialogs/filters/FiltreReg.h"
#include "dialogs/filters/Histog.h"
#include "dialogs/filters/Index.h"
#include "dialogs/filters/Lens.h"
#include "dialogs/filters/Perso.h"
#include "dialogs/filters/Spir.h"
#include "dialogs/filters/TextureDlg.h"
#include "dialogs/filters/ToneRange.h"
#include "dialogs/filters/Trapez.h"
#include "dialogs/filters/TubeDlg.h"
#include "dialogs/filters/VC.h"
#include "dialogs/filters/Variante.h"
#include "dialogs/filters/WBalance.h"
#include "dialogs/geometry/Adapt.h"
#include "dialogs/geometry/Assembl.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/Decaler.h"
#include "dialogs/geometry/DefCurve.h"
#include "dialogs/geometry/Horizon.h"
#include "dialogs/geometry/Inclin.h"
#include "dialogs/geometry/NewBkg.h"
#include "dialogs/geometry/OmbrExt.h"
#include "dialogs/geometry/Perspective.h"
#include "dialogs/geometry/Rec.h"
#include "dialogs/geometry/Redim.h"
#include "dialogs/geometry/Rot.h"
#include "dialogs/geometry/RotPath.h"
#include "dialogs/geometry/RotSel.h"
#include "dialogs/LayerOptionsDialogs.h"
#include "dialogs/files/ExportLayer.h"
#include "dialogs/selection/CR.h"
#include "dialogs/selection/CRPath.h"
#include "dialogs/selection/Detour.h"
#include "dialogs/selection/MaskCoul.h"
#include "dialogs/selection/SelFrange.h"
#include "dialogs/selection/SelParams.h"
#include "dialogs/text/Copyright.h"
#include "dialogs/text/Text.h"
#include "platform/ProgramState.h"

namespace {

using TFamily = const std::vector<TCommandDialog>& (*)();

// The Layer menu's commands on the stack, which have no dialog: those that take the layer
// out of the selection's way hide it first, the flips and turns and the duplicate choose
// the layer tool.
const std::vector<TCommandDialog>& LayerStackDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    const std::vector<const TCommandRecord*> HideSelection = {&DeleteLayerRecord, &CropTransparentRecord,
                                                              &MergeDownRecord, &MergeAllRecord, &MergeVisibleRecord};
    std::vector<TCommandDialog> L;
    for (const TCommandRecord* R : LayerStackCommands()) {
      TCommandDialog D = RunRow(R->Item);
      if (std::find(HideSelection.begin(), HideSelection.end(), R) != HideSelection.end())
        D = D.On(TDialogPlace::dpImage);
      if (R == &DuplicateLayerRecord) D = D.On(TDialogPlace::dpLayerTool);
      for (int Code = 1; Code <= 5; ++Code)
        if (R == LayerFlipTurnRecord(Code)) D = D.On(TDialogPlace::dpLayer);
      L.push_back(D);
    }
    return L;
  }();
  return List;
}

// The Layer menu's commands on where the layer sits and on its edge, which have no
// dialog: centring chooses the layer tool, the edge effects take the layer out of the
// selection's way. The layers panel's switches run from its popup.
const std::vector<TCommandDialog>& LayerPlaceDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    std::vector<TCommandDialog> L;
    for (const TCommandRecord* R : LayerPlaceCommands()) {
      if (!R->Parent) continue;
      TCommandDialog D = RunRow(R->Item);
      for (int Tag = 1; Tag <= 3; ++Tag)
        if (R == LayerCentreRecord(Tag)) D = D.On(TDialogPlace::dpLayerTool);
      for (int Which = 1; Which <= 4; ++Which)
        if (R == LayerEdgeRecord(Which)) D = D.On(TDialogPlace::dpImage);
      L.push_back(D);
    }
    return L;
  }();
  return List;
}

// One line per dialog file.
constexpr TFamily BuiltinFamilies[] = {
    // Filter and Adjust menus.
    &FiltreRegDialogs,
    &PersoDialogs,
    &ChgCoul2Dialogs,
    &ColorConvDialogs,
    &ToneRangeDialogs,
    &WBalanceDialogs,
    &HistogDialogs,
    &CurvesDialogs,
    &GradientDialogs,
    &ArtisticDialogs,
    &CellDialogs,
    &FrameDialogs,
    &ShadowDialogs,
    &RippleDialogs,
    &VeilcraftDialogs,
    &TextureDialogs,
    &TubeDialogs,
    &VariationDialogs,
    // The Layer menu's alpha mask and stack.
    &AlphaMaskDialogs,
    &LayerStackDialogs,
    &LayerPlaceDialogs,
    // Distortions and the deformation along a curve, from the Filter, Image and Layer menus.
    &TwirlDialogs,
    &TrapezeDialogs,
    &LensDialogs,
    &DefCurveDialogs,
    // The Image, Layer and Edit menus' whole-image dialogs.
    &RedimDialogs,
    &CanvasDialogs,
    &FitDialogs,
    &RotationDialogs,
    &ColourModeDialogs,
    &KeyColourDialogs,
    &ShiftDialogs,
    &NewBackgroundDialogs,
    &PerspectiveDialogs,
    &HorizonDialogs,
    &OuterFrameDialogs,
    &OuterShadowDialogs,
    &SkewDialogs,
    &AssembleDialogs,
    &CopyrightDialogs,
    // The Layer menu's and the selection popup's transform by values.
    &TransformParamsDialogs,
    // The Selection, Layer, Image and Edit menus' selection and mask dialogs.
    &SelParamsDialogs,
    &FringeDialogs,
    &MaskColourDialogs,
    &CutOutDialogs,
    &OutlineFillDialogs,
    // The Layer menu's options, new colour and adjustment layers, and export.
    &LayerOptionsDialogs,
    &LayerExportDialogs,
    // The vector path popup's free transform and outline and filling.
    &PathTransformDialogs,
    &PathOutlineDialogs,
    // Dialogs that run no record, each with the kind of its undo step.
    &FadeDialogs,
    &TextDialogs,
};

std::vector<std::shared_ptr<const TCommandDialog>>& RunTimeRows() {
  static std::vector<std::shared_ptr<const TCommandDialog>> List;
  return List;
}

const bool ResetRegistered = RegisterStateReset([] { RunTimeRows().clear(); });

bool Named(const TCommandDialog& D, QStringView Item) { return Item == QLatin1String(D.Item); }

}  // namespace

std::vector<const TCommandDialog*> CommandDialogs() {
  std::vector<const TCommandDialog*> All;
  for (TFamily Family : BuiltinFamilies)
    for (const TCommandDialog& D : Family()) All.push_back(&D);
  for (const auto& D : RunTimeRows()) All.push_back(D.get());
  return All;
}

const TCommandDialog* FindCommandDialog(QStringView Item) {
  if (Item.isEmpty()) return nullptr;
  for (const auto& D : RunTimeRows())
    if (Named(*D, Item)) return D.get();
  for (TFamily Family : BuiltinFamilies)
    for (const TCommandDialog& D : Family())
      if (Named(D, Item)) return &D;
  return nullptr;
}

void RegisterCommandDialog(std::shared_ptr<const TCommandDialog> Dialog) {
  if (!Dialog) return;
  UnregisterCommandDialog(QString::fromLatin1(Dialog->Item));
  RunTimeRows().push_back(std::move(Dialog));
}

bool UnregisterCommandDialog(QStringView Item) {
  auto& List = RunTimeRows();
  const auto It = std::find_if(List.begin(), List.end(), [Item](const auto& D) { return Named(*D, Item); });
  if (It == List.end()) return false;
  List.erase(It);
  return true;
}
