// The shift dialog: the editor of the shift command's values (commands/GeometryCommands.h:
// the background shifts circularly, every other layer moves by the same offset),
// previewed on the image on request or live. The runner makes the undo step before the
// dialog shows, runs the previews, keeps the last one on OK and takes it back on Cancel.
#pragma once

#include <vector>

#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSpinEdit2;

class TDecalerForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TDecalerForm(QWidget* Parent = nullptr);

  QGroupBox* BGHoriz;
  QRadioButton* RBGauche;
  QRadioButton* RBDroite;
  QLabel* Label1;
  TSpinEdit2* SEDX;
  QGroupBox* GBVerti;
  QRadioButton* RBHaut;
  QRadioButton* RBBas;
  QLabel* Label2;
  TSpinEdit2* SEDY;
  QCheckBox* CBPreview;
  QPushButton* BApercu;
  QPushButton* BOk;
  QPushButton* BAnnuler;

  // What is applied to the image now.
  bool Previewed() const { return FState.Applied; }
  int AppliedDX() const { return FState.Outcome.LayerOffset.X; }
  int AppliedDY() const { return FState.Outcome.LayerOffset.Y; }
  // The values the controls give (left and up are negative).
  TCommandValues Values() const;

  void OptionChanged();
  void CBPreviewClick();
  void BApercuClick();
  void BOkClick();

 protected:
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;

 private:
  bool Changed = false;
  TDocumentPreview FState;
  // The values of the record as the controls show them.
  TParamBinder FBinder{ShiftCommand};

  friend QWidget* OpenDecalerForm(const TDialogContext& Context);
};

// The dialog once CreateFormOnce(DecalerForm()) made it, else nullptr.
TDecalerForm*& DecalerForm();

// The dialog made once and handed Context, over the undo step its previews work in.
QWidget* OpenDecalerForm(const TDialogContext& Context);

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog: the
// shift, whose step its previews work in is made when it opens.
const std::vector<TCommandDialog>& ShiftDialogs();
