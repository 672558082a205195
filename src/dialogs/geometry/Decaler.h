// The shift dialog: shifts the background circularly (what leaves one side comes back on
// the other) and moves every other layer by the same offset, previewed on the image on
// request or live. The undo step is made before the dialog shows; Cancel removes it.
#pragma once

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
  bool Previewed() const { return Preview; }
  int AppliedDX() const { return DX; }
  int AppliedDY() const { return DY; }

  void OptionChanged();
  void CBPreviewClick();
  void BApercuClick();
  void BOkClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void InitDialog() override;

 private:
  bool Changed = false;
  bool Preview = false;
  int DX = 0;
  int DY = 0;

  // Takes back an applied preview: the background from the snapshot, the layers moved
  // back.
  void WithdrawPreview();
};

extern TDecalerForm* DecalerForm;
// The title of the command and of its undo step.
extern QString DecalerTitle;

// The Image menu's "Décaler..." command: the undo step first, then the dialog.
void MenuImageDecalerClick(QObject* Sender);
