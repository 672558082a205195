/*
 * Sets up the twirl dialog on top of TDistortForm: an amount bar, two direction buttons and a
 * colour, each bound by key to a parameter of the twirl command. One form serves three menus:
 * TwirlDialogs lists it once for each opener, and RecordFor turns the opener into the record to
 * run.
 */
#include "dialogs/filters/Spir.h"

#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "commands/DistortCommands.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TTwirlForm*& TwirlForm() { return CommandDialogForm<TTwirlForm>(); }

TTwirlForm::TTwirlForm(QWidget* Parent) : TDistortForm(Parent) {
  setObjectName(QStringLiteral("TwirlForm"));
  setWindowTitle(DialogTitle(ActiveRecord()));
  // Assigned before the first Bind, because replacing the binder later would lose the bindings
  // made on it.
  FBinder = TParamBinder(TwirlFilterCommand);
  const int X = 181;
  LblPct = Named(this, "LblPct", new QLabel);
  LblPct->move(X, 12);
  TBN = Named(this, "TBN", new QSlider(Qt::Horizontal));
  TBN->setGeometry(X - 4, 30, 260, 30);
  TBN->setTickPosition(QSlider::TicksBelow);
  PrepareTrackBar(TBN);
  FBinder.Bind("Amount", TBN, LblPct);
  TBN->setValue(8);
  RBHoraire = TextId(Named(this, "RBHoraire", new QRadioButton(TxtClockwise.Designed())), TxtClockwise);
  RBHoraire->setGeometry(X, 70, 240, 20);
  RBAntiHoraire = TextId(Named(this, "RBAntiHoraire", new QRadioButton(TxtCounterClockwise.Designed())), TxtCounterClockwise);
  RBAntiHoraire->setGeometry(X, 92, 240, 20);
  // Checked before toggled is connected below, so this starting choice doesn't call OptionChange.
  RBHoraire->setChecked(true);
  FBinder.Bind("Direction", std::vector<QRadioButton*>{RBHoraire, RBAntiHoraire});
  ColorEdit->SetCustomText(TxtOtherColours.Designed());
  FBinder.Bind("Colour", ColorEdit);
  Layout(448, 184, 157, 120);
  for (QRadioButton* B : {RBHoraire, RBAntiHoraire})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      // A switch toggles both buttons, one off and one on; acting on the one turned on gives a
      // single OptionChange.
      if (On) OptionChange();
    });
}

const TCommandRecord& TTwirlForm::RecordFor(TDistortOpener Value) const {
  switch (Value) {
    case TDistortOpener::doImage: return TwirlImageCommand;
    case TDistortOpener::doLayer: return TwirlLayerCommand;
    // Covers doFilter and also makes the filter's record the fallback.
    default: return TwirlFilterCommand;
  }
}

void TTwirlForm::BeforeInit() {
  // Without a parameter of this key there is no caption, and the label keeps its text.
  if (const TCommandParam* P = FBinder.Param("Amount")) {
    LblPct->setText(FormatBarText(P->Caption, TBN->value()));
    LblPct->adjustSize();
  }
}

const std::vector<TCommandDialog>& TwirlDialogs() {
  static const std::vector<TCommandDialog> List = {
      DistortRow(TwirlForm(), TwirlFilterCommand.Item, TDistortOpener::doFilter),
      DistortRow(TwirlForm(), TwirlImageCommand.Item, TDistortOpener::doImage),
      DistortRow(TwirlForm(), TwirlLayerCommand.Item, TDistortOpener::doLayer),
  };
  return List;
}
