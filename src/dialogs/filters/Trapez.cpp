/*
 * Builds a dialog with two percentage bars and a pair of axis buttons, and ties them to the values
 * of a trapezoid command through FBinder. The same two bars serve both axes: only their captions
 * change, and WriteLabels rewrites these whenever a bar moves or the axis switches. The values are
 * shared by three commands, and RecordFor picks the one that matches the way the dialog was
 * opened.
 */
#include "dialogs/filters/Trapez.h"

#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "commands/DistortCommands.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/NamedControl.h"
#include "dialogs/filters/FiltreN.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

TTrapezForm*& TrapezForm() { return CommandDialogForm<TTrapezForm>(); }

TTrapezForm::TTrapezForm(QWidget* Parent) : TDistortForm(Parent) {
  setObjectName(QStringLiteral("TrapezForm"));
  setWindowTitle(DialogTitle(ActiveRecord()));
  FBinder = TParamBinder(TrapezeFilterCommand);
  const int X = 212;
  Lbl1 = Named(this, "Lbl1", new QLabel);
  Lbl1->move(X, 10);
  TB1 = Named(this, "TB1", new QSlider(Qt::Horizontal));
  TB1->setGeometry(X - 4, 26, 264, 30);
  Lbl2 = Named(this, "Lbl2", new QLabel);
  Lbl2->move(X, 60);
  TB2 = Named(this, "TB2", new QSlider(Qt::Horizontal));
  TB2->setGeometry(X - 4, 76, 264, 30);
  for (QSlider* T : {TB1, TB2}) {
    T->setTickPosition(QSlider::TicksBelow);
    PrepareTrackBar(T);
  }
  FBinder.Bind("First", TB1);
  FBinder.Bind("Second", TB2);
  // 100 is the neutral position that HasEffect compares with. The bars are set before their
  // signals are connected, so the first captions come from the direct WriteLabels call further
  // down.
  TB1->setValue(100);
  TB2->setValue(100);
  RBHorz = TextId(Named(this, "RBHorz", new QRadioButton(TxtHorizontalAxis.Designed())), TxtHorizontalAxis);
  RBHorz->setGeometry(X, 108, 240, 20);
  RBVert = TextId(Named(this, "RBVert", new QRadioButton(TxtVerticalAxis.Designed())), TxtVerticalAxis);
  RBVert->setGeometry(X, 128, 240, 20);
  RBHorz->setChecked(true);
  FBinder.Bind("Axis", std::vector<QRadioButton*>{RBHorz, RBVert});
  FBinder.Bind("Colour", ColorEdit);
  LblFond->setObjectName(QStringLiteral("Label2"));
  Layout(482, 216, 188, 152);
  IniOptions = IniOptions | TIniOption::ioNoTrackBarEvent;
  WriteLabels();
  connect(TB1, &QSlider::valueChanged, this, [this] { WriteLabels(); });
  connect(TB2, &QSlider::valueChanged, this, [this] { WriteLabels(); });
  for (QRadioButton* B : {RBHorz, RBVert})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      // A switch of axis toggles both buttons, one off and one on. Reacting only to the one turned
      // on gives a single OptionChange per switch.
      if (!On) return;
      WriteLabels();
      OptionChange();
    });
}

void TTrapezForm::WriteLabels() {
  const bool Vertical = RBVert->isChecked();
  Lbl1->setText(FormatBarText(Vertical ? TxtLeftDistortFormat : TxtTopDistortFormat, TB1->value()));
  Lbl1->adjustSize();
  Lbl2->setText(FormatBarText(Vertical ? TxtRightDistortFormat : TxtBottomDistortFormat, TB2->value()));
  Lbl2->adjustSize();
}

// One bar away from 100 is enough: 100 and 90 count as an effect, 100 and 100 do not.
bool TTrapezForm::HasEffect() const { return TB1->value() != 100 || TB2->value() != 100; }

const TCommandRecord& TTrapezForm::RecordFor(TDistortOpener Value) const {
  switch (Value) {
    case TDistortOpener::doImage: return TrapezeImageCommand;
    case TDistortOpener::doLayer: return TrapezeLayerCommand;
    // doFilter ends up here, as does any opener without a case of its own.
    default: return TrapezeFilterCommand;
  }
}

const std::vector<TCommandDialog>& TrapezeDialogs() {
  static const std::vector<TCommandDialog> List = {
      DistortRow(TrapezForm(), TrapezeFilterCommand.Item, TDistortOpener::doFilter),
      DistortRow(TrapezForm(), TrapezeImageCommand.Item, TDistortOpener::doImage),
      DistortRow(TrapezForm(), TrapezeLayerCommand.Item, TDistortOpener::doLayer),
  };
  return List;
}
