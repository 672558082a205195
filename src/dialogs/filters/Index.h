// The indexed colours dialog: the editor of the indexed-colours command's values
// (commands/GeometryCommands.h: the background reduced to an optimised palette of 8 to 256
// colours, with or without error diffusion, or to one of seven fixed system palettes;
// the image's colour count becomes the palette's), previewed on the image on request or
// live. The runner makes the undo step when the dialog opens, runs the previews, keeps the
// last one on OK and takes it back on Cancel.
#pragma once

#include <vector>

#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "commands/ParamBinder.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TRadioGroup;

class TIndexForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TIndexForm(QWidget* Parent = nullptr);

  QTabWidget* PageControl;
  QWidget *TshMan, *TshAuto;
  TRadioGroup *RGManuel, *RGAuto;
  QCheckBox *CBDiffusion, *CBPreview;
  QPushButton *BApercu, *BOk, *BAnnuler;

  void BApercuClick();
  void BOkClick();
  // What is applied to the image now.
  bool IsPreview() const { return FState.Applied; }
  // The values the controls give.
  TCommandValues Values() const;

 protected:
  void InitDialog() override;
  void AcceptIniControl(QWidget* Control, bool& Accept) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  bool Changed = false;
  TDocumentPreview FState;
  // The values of the record as the controls show them.
  TParamBinder FBinder{ModeIndexCommand};
  // The image's colour count when the dialog opened: every pass starts from it.
  int FCountBefore = 0;

  void OptionChanged();
  void CBPreviewClick();

  friend QWidget* OpenIndexForm(const TDialogContext&);
};

// The rows of the Image menu's colour modes: "Couleurs RVB" and "RVBA (couche Alpha)" run
// their records; "Couleurs indexées..." opens the dialog (one layer only, the key colour of
// the background given up once the user agrees) with the command's undo step made and the
// key colour dropped after it, so that Undo brings it back.
const std::vector<TCommandDialog>& ColourModeDialogs();
