/*
 * Builds the rotation dialog and the table rows for the free rotation and the fixed flips and
 * turns. Edits to the angle, colour or boxes refresh a small preview, which TransformThumb draws
 * from the current fields. FBinder ties the same fields to the rotation record and reads the angle
 * through Angle(), so the preview and the command that OK runs work from the same clamped number.
 * The fixed flips and turns have rows of their own and never open the form.
 */
#include "dialogs/geometry/Rot.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>

#include "commands/GeometryCommands.h"
#include "controls/ColorEditor.h"
#include "controls/ActiveDocument.h"
#include "commands/CommandRunner.h"
#include "controls/CommandDialog.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "pixel/Rotation24.h"
#include "texts/CommonTexts.h"

using namespace geomui;

TRotForm*& RotForm() { return CommandDialogForm<TRotForm>(); }

namespace {
constexpr int PreviewSize = 169;
}  // namespace

TRotForm::TRotForm(QWidget* Parent) : TTurnPreviewForm(RotationCommand, PreviewSize, Parent) {
  setObjectName(QStringLiteral("RotForm"));
  setWindowTitle(DialogTitle(RotationCommand));
  Label1 = MakeLabel(this, "Label1", CaptionOf(FBinder, "Angle"), 12, 16);
  SEAngle = Named(this, "SEAngle", new TFloatSpinEdit);
  SEAngle->SetFormat(QStringLiteral("0.00"));
  SEAngle->SetMinValue(-359);
  SEAngle->SetMaxValue(359);
  SEAngle->SetIncrement(1);
  // Seven characters are just enough for the longest value Angle() lets through, "-359.99".
  SEAngle->setMaxLength(7);
  SEAngle->setGeometry(70, 12, 80, 22);
  SEAngle->SetValue2(0);
  LblCouleur = MakeLabel(this, "LblCouleur", CaptionOf(FBinder, "Colour"), 12, 48);
  ColorEdit = NewColourEdit(LblCouleur, 44, 170);
  CBAjuster = Named(this, "CBAjuster", new QCheckBox);
  CBAjuster->setGeometry(12, 78, 160, 20);
  CBLisser = Named(this, "CBLisser", new QCheckBox);
  CBLisser->setGeometry(12, 102, 160, 20);
  CBTous = Named(this, "CBTous", new QCheckBox);
  CBTous->setGeometry(12, 126, 160, 20);
  // Ticked before the signals are connected, so setting the defaults calls no handler.
  for (QCheckBox* B : {CBAjuster, CBLisser, CBTous}) B->setChecked(true);
  ImgApercu = Named(this, "ImgApercu", new QLabel);
  ImgApercu->setGeometry(180, 12, PreviewSize, PreviewSize);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(180, 192, 80, 26);
  BAnnuler->setGeometry(269, 192, 80, 26);

  connect(SEAngle, &TFloatSpinEdit::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  // The boxes use clicked, which Qt does not emit for setChecked: values that code puts into them
  // do not come through these handlers.
  connect(CBAjuster, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBLisser, &QCheckBox::clicked, this, [this] { OptionChanged(); });
  connect(CBTous, &QCheckBox::clicked, this, [this] { CBTousClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // The values are stored through the record, under its keys (the fields keep their own
  // ranges and steps); the boxes show the record's captions.
  FBinder.Bind("Angle", SEAngle, [this] { return Angle(); }, [this](double V) { SEAngle->SetValue(V); });
  FBinder.Bind("Colour", ColorEdit);
  FBinder.Bind("Enlarge", CBAjuster);
  FBinder.Bind("Smooth", CBLisser);
  FBinder.Bind("AllLayers", CBTous);
  TurnOptions(FBinder);
  // Points at this form's own member, so it must not be used once the form is gone.
  StoredValues = &FBinder;
  OkButton = BOk;
  CancelButton = BAnnuler;
  setFixedSize(361, 230);
}

// Parses the text of the field instead of taking its value, so a half-typed entry such as "-"
// counts as 0. The clamp keeps the result short of a full turn either way: 720 gives 359.99.
double TRotForm::Angle() const {
  double A = 0;
  if (!ParseSpinText(SEAngle, A)) A = 0;
  return std::clamp(A, -359.99, 359.99);
}

// Reads the angle and the enlarge box afresh on each call, so nothing has to be cached when an
// option changes. The background colour and the smoothing mode are the caller's.
void TRotForm::TransformThumb(TBitmap* Thumb, TBitmap* Out, TColor Back, TAntialiasMode Mode) {
  RotateBitmapTo(Thumb, Out, Angle(), CBAjuster->isChecked(), Back, Mode);
}

// An empty angle is refused and the dialog stays open; text that is filled in but not a number
// goes on as an angle of 0. The values are copied before CloseOk, so the run does not depend on
// the fields after the close.
void TRotForm::BOkClick() {
  if (SEAngle->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  const TCommandValues V = Values();
  CloseOk();
  TCommandRunner(Host()).RunDocument(RotationCommand, V, this, GeomDocumentRun(Host(), Context().Chrome), windowTitle());
}

const std::vector<TCommandDialog>& RotationDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    std::vector<TCommandDialog> L{FormRow(RotForm(), RotationCommand.Item, TDialogStep::dsOwn).On(TDialogPlace::dpImage)};
    // The flips and the turns by a quarter or a half run their records; flipping every
    // layer is refused over a text layer.
    for (const TTurnKind Kind : {TTurnKind::tkFlipTopBottom, TTurnKind::tkFlipLeftRight, TTurnKind::tkTurnClockwise,
                                 TTurnKind::tkTurnCounter, TTurnKind::tkHalfTurn}) {
      const bool Flip = Kind == TTurnKind::tkFlipTopBottom || Kind == TTurnKind::tkFlipLeftRight;
      // Each of the five kinds adds two rows, the plain one and then the one for all layers: ten
      // rows after the dialog's own.
      L.push_back(RunRow(FlipTurnCommand(Kind, false)->Item));
      L.push_back(RunRow(FlipTurnCommand(Kind, true)->Item).Checked(Flip ? TDialogCheck::dcNoTextLayer : TDialogCheck::dcNone));
    }
    return L;
  }();
  return List;
}
