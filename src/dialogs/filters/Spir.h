// The twirl dialog: turns the selection (or the whole layer) round its centre, the middle
// most and the corners not at all, by an amount and a direction, with a thumbnail
// preview. OK runs the twirl command of the menu it was opened from
// (commands/DistortCommands.h); Repeat runs it again.
#pragma once

#include "dialogs/filters/DistortForm.h"

class QRadioButton;

class TTwirlForm : public TDistortForm {
  Q_OBJECT
 public:
  explicit TTwirlForm(QWidget* Parent = nullptr);

  QSlider* TBN;
  QLabel* LblPct;
  QRadioButton* RBHoraire;
  QRadioButton* RBAntiHoraire;

  const TCommandRecord& RecordFor(TDistortOpener Value) const override;

 protected:
  // The bar's label, also after stored values were loaded without notifications.
  void BeforeInit() override;
};

// The dialog once CreateFormOnce(TwirlForm()) made it, else nullptr.
TTwirlForm*& TwirlForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the twirl, from the Filter, Image and Layer menus.
const std::vector<TCommandDialog>& TwirlDialogs();
