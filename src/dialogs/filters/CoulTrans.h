// The transparent colour of a single-layer image without alpha: the background's pixels
// near a colour (normally picked in the image) take one key colour and the background is
// marked transparent with it. An existing key colour can be joined or replaced, or the
// transparency switched off.
#pragma once

#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/FiltreN.h"
#include "platform/Graphics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TColorEdit;

class TCouleurTransForm : public TPipetteForm {
  Q_OBJECT
 public:
  explicit TCouleurTransForm(QWidget* Parent = nullptr);

  QWidget* PnlFond;
  QLabel* Label1;
  TColorEdit* ColorEdit;
  QLabel* LblN;
  QSlider* TBN;
  QRadioButton *RBCombiner, *RBRemplacer;
  QCheckBox* CBAnnulerTransp;
  QPushButton *BApercu, *BOk, *BAnnuler;

  void BApercuClick();
  void BOkClick();
  void ChangerCouleur(TColor Couleur) override;

  bool IsPreview() const { return FLive.State.Preview; }
  bool IsChanged() const { return FLive.State.Changed; }
  // The key colour the background had at the show, clNone without one.
  TColor CouleurTrans() const { return FCouleurTrans; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  // The preview's life, shared with the other designed dialogs (no live box here).
  TLivePreview FLive;
  TColor FCouleurTrans = clNone;
  // The background's transparency at the show, given back when the dialog is cancelled.
  bool FWasTransparent = false;
  TTransparentMode FOldMode = TTransparentMode::tmAuto;
  TColor FOldColor = clNone;

  void TBNChange();
  void CBAnnulerTranspClick();
  void LayoutForBackground(bool Transparent);
};

// The row of the Image menu's "Couleur de transparence..." (commands/GeometryCommands.h:
// KeyColourCommand): asked from any sender, on the background of an image with no alpha,
// over an undo step of the whole background.
const std::vector<TCommandDialog>& KeyColourDialogs();
