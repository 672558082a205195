// The lens dialog: magnifies the middle of the selection as through a lens, the rest
// taking the background colour, with a thumbnail preview. OK runs the lens command
// (commands/DistortCommands.h); Repeat runs it again.
#pragma once

#include "dialogs/filters/DistortForm.h"

class TLensForm : public TDistortForm {
  Q_OBJECT
 public:
  explicit TLensForm(QWidget* Parent = nullptr);

  QSlider* TBN;
  QLabel* Label2;

  const TCommandRecord& RecordFor(TDistortOpener) const override;

 protected:
  // The bar's label, also after stored values were loaded without notifications.
  void BeforeInit() override;
};

// The dialog once CreateFormOnce(LensForm()) made it, else nullptr.
TLensForm*& LensForm();

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for this dialog:
// the lens, from the Filter menu.
const std::vector<TCommandDialog>& LensDialogs();
