// The indexed colours dialog: the editor of the indexed-colours command's values
// (commands/GeometryCommands.h: the background reduced to an optimised palette of 8 to 256
// colours, with or without error diffusion, or to one of seven fixed system palettes;
// the image's colour count becomes the palette's), previewed on the image on request or
// live. The runner makes the undo step when the dialog opens, runs the previews, keeps the
// last one on OK and takes it back on Cancel.
#pragma once

#include "commands/CommandRunner.h"
#include "commands/GeometryCommands.h"
#include "commands/ParamBinder.h"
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

  friend TIndexForm* ShowIndexForm();
};

// The dialog, made on first use, with the command's undo step made and a key colour of
// the background dropped, shown (modeless; it registers itself). The caller has asked
// about the key colour.
TIndexForm* ShowIndexForm();
