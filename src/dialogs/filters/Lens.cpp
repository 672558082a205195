/*
 * Sets up the lens dialog on top of TDistortForm, with one slider bound to the record's Amount and
 * the inherited colour editor bound to its Colour.
 */
#include "dialogs/filters/Lens.h"

#include <QLabel>
#include <QSlider>

#include "commands/DistortCommands.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/NamedControl.h"

TLensForm*& LensForm() { return CommandDialogForm<TLensForm>(); }

TLensForm::TLensForm(QWidget* Parent) : TDistortForm(Parent) {
  setObjectName(QStringLiteral("LensForm"));
  setWindowTitle(DialogTitle(ActiveRecord()));
  // Replaces the inherited binder, so it must come before the Bind calls: bindings made earlier
  // would go with the old one.
  FBinder = TParamBinder(LensFilterCommand);
  const int X = 181;
  Label2 = Named(this, "Label2", new QLabel);
  Label2->move(X, 12);
  TBN = Named(this, "TBN", new QSlider(Qt::Horizontal));
  TBN->setGeometry(X - 4, 30, 240, 30);
  TBN->setTickPosition(QSlider::TicksBelow);
  PrepareTrackBar(TBN);
  FBinder.Bind("Amount", TBN, Label2);
  TBN->setValue(5);
  FBinder.Bind("Colour", ColorEdit);
  Layout(426, 185, 157, 76);
}

// The opener is ignored, since one record serves them all.
const TCommandRecord& TLensForm::RecordFor(TDistortOpener) const { return LensFilterCommand; }

void TLensForm::BeforeInit() {
  if (const TCommandParam* P = FBinder.Param("Amount")) {
    // The label is sized again because its text changes length with the value.
    Label2->setText(FormatBarText(P->Caption, TBN->value()));
    Label2->adjustSize();
  }
}

const std::vector<TCommandDialog>& LensDialogs() {
  static const std::vector<TCommandDialog> List = {
      DistortRow(LensForm(), LensFilterCommand.Item, TDistortOpener::doFilter),
  };
  return List;
}
