// The fade dialog: the change made by the previous undo step is blended with the state
// before it by an opacity of 0 to 100 percent. The fade is an undo step of its own, right
// after the step it fades; reopening the dialog while it is the current step edits it.
#pragma once

#include <vector>

#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"

class QLabel;
class QPushButton;
class QSlider;

class TAttenuerForm : public TMainDialogForm {
  Q_OBJECT
 public:
  explicit TAttenuerForm(QWidget* Parent = nullptr);

  QLabel* LblN;
  QSlider* TBN;
  QPushButton *BOk, *BAnnuler;
  // Set by the opener: a new fade (true) or the current fade step edited again (false).
  bool Nouveau = true;

  void BApercuClick();
  void BOkClick();
  bool IsPreview() const { return Preview; }
  bool IsChanged() const { return Changed; }

 protected:
  void TrackBarKeyUp(QSlider* TrackBar) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  bool Changed = false;
  bool Preview = false;

  void TBNChange();
  // The layer region between the faded command's result (100) and the state before it (0).
  void ApplyFade(int Opacity);
};

// Edit > Fade: a fade step of its own, or the current one edited again.
const std::vector<TCommandDialog>& FadeDialogs();
