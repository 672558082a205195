// The new background dialog: inserts an opaque background of one colour under all
// layers; the old background becomes an ordinary layer above it. The shape of a geometry
// dialog: it only edits the values of its command (NewBackgroundCommand,
// commands/GeometryCommands.h) and on OK hands them to the runner, which makes the undo
// step, runs the routine on the document and refreshes the window.
#pragma once

#include <vector>

#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QLabel;
class QPushButton;
class TColorEdit;

class TNewBkgForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TNewBkgForm(QWidget* Parent = nullptr);

  QLabel* LblCouleur;
  TColorEdit* ColorEdit;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  void ChangerCouleur(TColor Couleur) override;
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const;
  void BOkClick();

 private:
  // The values of the record as the controls show them, stored through it.
  TParamBinder FBinder;
};

// The dialog once CreateFormOnce(NewBkgForm()) made it, else nullptr.
TNewBkgForm*& NewBkgForm();


// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the new background, made on OK.
const std::vector<TCommandDialog>& NewBackgroundDialogs();
