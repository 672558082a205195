/*
 * Skews a thumbnail by a slider amount along the chosen axis and, on OK, runs the skew command
 * with the same settings. The slider and the axis buttons feed the caption and TransformThumb
 * directly, while the command takes its values through the binder. Moving the slider only rewrites
 * the caption; OptionChanged is called when the key is released or another option changes. The
 * base form supplies the thumbnail, the background colour and the smoothing mode.
 */
#include "dialogs/geometry/Inclin.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/CommandRunner.h"
#include "commands/OuterGeometryCommands.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/DesignedText.h"
#include "controls/MyMsgDlg.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/NewTransform.h"
#include "platform/Arith.h"
#include "texts/CommonTexts.h"
#include "texts/TextStore.h"

using namespace geomui;

TInclinerForm*& InclinerForm() { return CommandDialogForm<TInclinerForm>(); }

namespace {
constexpr int PreviewSize = 192;
}  // namespace

TInclinerForm::TInclinerForm(QWidget* Parent) : TTurnPreviewForm(SkewCommand, PreviewSize, Parent) {
  setObjectName(QStringLiteral("InclinerForm"));
  setWindowTitle(DialogTitle(SkewCommand));
  Label2 = MakeLabel(this, "Label2", CaptionOf(FBinder, "Colour"), 12, 16);
  ColorEdit = NewColourEdit(Label2, 12, 180);
  RBHorz = Named(this, "RBHorz", new QRadioButton);
  RBHorz->setGeometry(12, 46, 170, 20);
  RBHorz->setChecked(true);
  RBVert = Named(this, "RBVert", new QRadioButton);
  RBVert->setGeometry(12, 70, 170, 20);
  Lbl = MakeLabel(this, "Lbl", QString(), 12, 100);
  TB = Named(this, "TB", new QSlider(Qt::Horizontal));
  TB->setRange(-50, 50);
  TB->setValue(0);
  TB->setPageStep(5);
  TB->setTickInterval(5);
  TB->setGeometry(8, 120, 190, 28);
  StyleTrackBar(TB);
  CBLisser = Named(this, "CBLisser", new QCheckBox);
  CBLisser->setGeometry(12, 156, 170, 20);
  CBTous = Named(this, "CBTous", new QCheckBox);
  CBTous->setGeometry(12, 180, 170, 20);
  CBLisser->setChecked(true);
  CBTous->setChecked(true);
  ImgApercu = Named(this, "ImgApercu", new QLabel);
  ImgApercu->setGeometry(206, 12, PreviewSize, PreviewSize);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setDefault(true);
  BOk->setGeometry(228, 214, 80, 26);
  BAnnuler->setGeometry(316, 214, 80, 26);

  connect(TB, &QSlider::valueChanged, this, [this] { TBChange(); });
  connect(RBHorz, &QRadioButton::clicked, this, [this] { RBClick(); });
  connect(RBVert, &QRadioButton::clicked, this, [this] { RBClick(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(CBLisser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBTous, &QCheckBox::clicked, this, [this] { CBTousClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  PrepareTrackBar(TB);
  TBChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
  // The flag is added to those already set, because a plain assignment would drop the options of
  // the base form.
  IniOptions = IniOptions | TIniOption::ioNoTrackBarEvent;
  // The values are stored through the record, under its keys (the fields keep their own
  // ranges and steps); the axes and boxes show the record's captions.
  FBinder.Bind("Amount", TB, [this] { return double(TB->value()); },
               [this](double V) { TB->setValue(int(std::lround(V))); });
  // The order of the buttons carries the value: horizontal is the first item and vertical the
  // second, so swapping them would swap the stored axis.
  FBinder.Bind("Vertical", std::vector<QRadioButton*>{RBHorz, RBVert});
  FBinder.Bind("Colour", ColorEdit);
  FBinder.Bind("Smooth", CBLisser);
  FBinder.Bind("AllLayers", CBTous);
  // Names the Colour, Smooth and AllLayers entries bound just above, and settles what they give
  // when the dialog does not offer them.
  TurnOptions(FBinder);
  StoredValues = &FBinder;
  setFixedSize(408, 252);
}

// The caption is written again because the constructor first wrote it before the controls were
// bound, and the slider or axis may have changed since. It comes before the base form's own start.
void TInclinerForm::InitDialog() {
  TBChange();
  TTurnPreviewForm::InitDialog();
}

// SkewFactors spreads the one amount over a horizontal and a vertical factor according to the
// axis. The controls are read at each call, so the result follows their current state without a
// cached copy.
void TInclinerForm::TransformThumb(TBitmap* Thumb, TBitmap* Out, TColor Back, TAntialiasMode Mode) {
  double FX = 0, FY = 0;
  SkewFactors(TB->value(), RBVert->isChecked(), FX, FY);
  Incline(Thumb, Out, FX, FY, Back, Mode);
}

void TInclinerForm::TBChange() {
  // The amount's caption names the axis chosen.
  Lbl->setText(FormatBarText(FBinder.CaptionNow("Amount"), TB->value()));
  Lbl->adjustSize();
}

// Redoing the thumbnail waits for this release, so running the slider along its range costs only
// caption updates.
void TInclinerForm::TrackBarKeyUp(QSlider*) { OptionChanged(); }

// The caption goes first, since its wording depends on the axis; the amount itself is kept when
// the axis changes.
void TInclinerForm::RBClick() {
  TBChange();
  OptionChanged();
}

void TInclinerForm::BOkClick() {
  // A skew of 0 would change nothing, so the dialog closes without running a command.
  if (TB->value() == 0) {
    close();
    return;
  }
  const TDocument* S = Doc();
  // Text layers stop the command only when all layers are to be skewed. The return leaves the
  // dialog open, so the user can untick that box and press OK again.
  if (AllLayers() && S && HasTextLayers(S->Image())) {
    ShowMsgDlg(GetTrDlgLayer2, mtWarning, mbOK, QString());
    return;
  }
  // The values are copied before the dialog closes, so the command does not depend on the controls
  // afterwards. The runner also gets the host's context and the colour reduction with its status
  // messages.
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(SkewCommand, V, this, GeomDocumentRun(Host(), Context().Chrome), windowTitle());
}

const std::vector<TCommandDialog>& SkewDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(InclinerForm(), SkewCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
  };
  return List;
}
