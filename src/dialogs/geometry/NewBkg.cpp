/*
 * Lets the user choose one colour, typed or picked with the pipette, and runs the new background
 * command with it. Both ways end in the same colour field, which the binder reads for the command
 * and for storing. OK copies the values, closes the dialog and then starts the runner.
 */
#include "dialogs/geometry/NewBkg.h"

#include <QPushButton>

#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "controls/ColorEditor.h"
#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "dialogs/geometry/GeomControls.h"
#include "texts/CommonTexts.h"

using namespace geomui;

TNewBkgForm*& NewBkgForm() { return CommandDialogForm<TNewBkgForm>(); }

TNewBkgForm::TNewBkgForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("NewBkgForm"));
  setWindowTitle(DialogTitle(NewBackgroundCommand));
  LblCouleur = MakeLabel(this, "LblCouleur", TxtColourLabel, 12, 18);
  ColorEdit = Named(this, "ColorEdit", new TColorEdit);
  ColorEdit->setGeometry(80, 14, 120, 22);
  ColorEdit->SetColor(clWhite);
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(32, 52, 80, 26);
  BAnnuler->setGeometry(120, 52, 80, 26);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The colour is stored through the record, under its key.
  FBinder = TParamBinder(NewBackgroundCommand);
  // Binding must follow the assignment above, which replaces the whole binder and would discard an
  // earlier binding.
  FBinder.Bind("Colour", ColorEdit);
  StoredValues = &FBinder;
  DialogMode = TMainDialogMode::dmPipette;
  setFixedSize(212, 90);
}

void TNewBkgForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

TCommandValues TNewBkgForm::Values() const { return FBinder.Values(); }

// The values are taken while the dialog is still open. The empty braces pass a default run, with
// no colour reduction, unlike commands that resample pixels.
void TNewBkgForm::BOkClick() {
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(NewBackgroundCommand, V, this, {}, windowTitle());
}

const std::vector<TCommandDialog>& NewBackgroundDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(NewBkgForm(), NewBackgroundCommand.Item, TDialogStep::dsOwn),
  };
  return List;
}
