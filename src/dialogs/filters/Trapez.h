// The trapezoid dialog: narrows or widens the selection (or the whole layer) towards two
// opposite edges, the top and bottom ones (horizontal axis) or the left and right ones
// (vertical axis), with a thumbnail preview. Both bars at 100 % change nothing: OK then
// only closes. OK runs the trapezoid command of the menu it was opened from
// (commands/DistortCommands.h); from the Filter menu Repeat runs it again.
#pragma once

#include "dialogs/filters/DistortForm.h"

class QRadioButton;

class TTrapezForm : public TDistortForm {
  Q_OBJECT
 public:
  explicit TTrapezForm(QWidget* Parent = nullptr);

  QSlider* TB1;
  QLabel* Lbl1;
  QSlider* TB2;
  QLabel* Lbl2;
  QRadioButton* RBHorz;
  QRadioButton* RBVert;

  const TCommandRecord& RecordFor(TDistortOpener Value) const override;
  // The two labels from the bars and the axis.
  void WriteLabels();

 protected:
  bool HasEffect() const override;
  void BeforeInit() override { WriteLabels(); }
};

// The dialog once CreateFormOnce(TrapezForm()) made it, else nullptr.
TTrapezForm*& TrapezForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the trapezoid, from the Filter, Image and Layer menus.
const std::vector<TCommandDialog>& TrapezeDialogs();
