// What the selection and outline dialogs share: the preview state of a dialog that
// previews on the live layer, a pass run in the busy state, the captions of the edge
// treatment groups and the two parameter-check warnings.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDocument;
class TRadioGroup;
struct TDialogContext;

struct TSelPreviewState {
  bool Preview = false;  // the image shows a pass
  bool Changed = true;   // the settings changed since the last pass
};

// One pass: nothing when a pass is shown and nothing changed; else, in the busy state,
// the image is first restored from the undo step when a pass is shown, then Apply runs,
// the view is refreshed, Changed is cleared and Preview set. Apply works on the document of
// the dialog's Context, the pass runs through its host.
void RunSelPass(const TDialogContext& Context, TSelPreviewState& State, const std::function<void(TDocument* D)>& Apply);

// The entries of an " Effet " group: "Aucun", "Lissage", "Flou", "Contour progressif",
// "Diffusion".
void FillEffectGroup(TRadioGroup* Group);

// "Renseignez tous les champs avant de continuer !" as a warning with an OK button.
void WarnEmptyField();
// The partial-fill warning of a flood stopped at its limit.
void WarnPartialFill();
