// The custom convolution dialog: a 5 x 5 kernel typed cell by cell with a divisor and an
// offset, applied at full strength to the current layer inside the selection, with
// preview, live preview, reset and Repeat. The kernel lives only in the dialog's stored
// values.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "commands/CustomKernelCommands.h"
#include "controls/CommandDialog.h"
#include "controls/DlgMain.h"
#include "dialogs/filters/LiveRecordForm.h"

class QLabel;
class QPushButton;
class TFilterMatrix;
class TSpinEdit2;

class TPersoForm : public TLiveRecordForm<TMainDialogForm> {
  Q_OBJECT
 public:
  explicit TPersoForm(QWidget* Parent = nullptr);

  QLabel *Label1, *Label2, *Label3;
  // SE00 .. SE24 the kernel row by row, SE25 the divisor, SE26 the offset.
  std::array<TSpinEdit2*, 27> SE{};
  QPushButton* BReset;

  void BApercuClick() override;
  void BOkClick() override;
  void BResetClick();

  // The kernel of the current values (divisor 0 counts as 1).
  std::unique_ptr<TFilterMatrix> BuildMatrix() const;

 private:
  void SEChanged();
};

// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for these dialogs:
// the custom kernel dialog.
const std::vector<TCommandDialog>& PersoDialogs();
