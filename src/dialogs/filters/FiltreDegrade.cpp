/*
 * Lays out the gradient dialog on a fixed grid, ties its controls to the values of GradientRecord
 * and draws them on the image. A change in a control marks the state in FLive or asks it for a
 * pass; the passes go through RunPreviewPass, which does nothing while the image already shows the
 * current values. The constructor binds and resets the values before it connects their change
 * signals, so filling in the defaults reports no change. OK reads the values once, draws them in a
 * checked last pass, closes, and hands the same values over for Repeat.
 */
#include "dialogs/filters/FiltreDegrade.h"

#include <tuple>

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>

#include "commands/CommandRunner.h"
#include "controls/ColorEditor.h"
#include "controls/DesignedText.h"
#include "controls/DialogHost.h"
#include "controls/DrawnGlyphs.h"
#include "controls/MyDirection.h"
#include "dialogs/filters/FinalPassCheck.h"
#include "platform/Graphics.h"
#include "texts/CommonTexts.h"
#include "texts/FilterTexts.h"

namespace {

// Looks the shared colour dialog up by object name under the main form. The result is null when
// there is no dialog host, no main form or no child of that name.
QColorDialog* MainColorDialog() {
  QWidget* Main = DialogHost() ? DialogHost()->MainForm() : nullptr;
  return Main ? Main->findChild<QColorDialog*>(QStringLiteral("GlobalColorDialog")) : nullptr;
}

}  // namespace

TGradientForm::TGradientForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("GradientForm"));
  setWindowTitle(MenuTitleText());
  setFixedSize(Rescale(321), Rescale(458));
  // Positions are design pixels passed through Rescale. The three groups stand 8 apart: 8 + 90 + 8
  // = 106 for the second, 106 + 110 + 8 = 224 for the third, so a changed height has to be carried
  // into the Y of everything below.
  const auto Group = [this](const char* Name, const QString& Title, int Y, int H) {
    auto* G = new QGroupBox(Title, this);
    G->setObjectName(QLatin1String(Name));
    G->setGeometry(Rescale(16), Rescale(Y), Rescale(289), Rescale(H));
    return G;
  };
  const auto Label = [this](QWidget* P, const char* Name, int X, int Y) {
    auto* L = new QLabel(P);
    L->setObjectName(QLatin1String(Name));
    L->setGeometry(Rescale(X), Rescale(Y), Rescale(200), Rescale(17));
    return L;
  };
  const auto Bar = [this](QWidget* P, const char* Name, int X, int Y, int W, int Max) {
    auto* T = new QSlider(Qt::Horizontal, P);
    T->setObjectName(QLatin1String(Name));
    T->setGeometry(Rescale(X), Rescale(Y), Rescale(W), Rescale(28));
    T->setRange(0, Max);
    T->setPageStep(5);
    T->setTickInterval(5);
    T->setTickPosition(QSlider::TicksBelow);
    return T;
  };
  // Returns the editor and its eyedropper button as a pair for std::tie. The button takes its
  // place and its square size from the editor, whose geometry must therefore be set first:
  // unscaled, it starts at 16 + 105 + 2 = 123.
  const auto Colour = [this](QWidget* P, const char* Name, const char* PickName, int Y) {
    auto* E = new TColorEdit(P);
    E->setObjectName(QLatin1String(Name));
    E->setGeometry(Rescale(16), Rescale(Y), Rescale(105), Rescale(22));
    E->SetCustomText(TxtOtherColours.Designed());
    E->SetColorDialog(MainColorDialog());
    auto* B = new QToolButton(P);
    B->setObjectName(QLatin1String(PickName));
    B->setAutoRaise(true);
    B->setCheckable(true);
    B->setIcon(DrawnGlyph(QStringLiteral("gw-tool-pipette")));
    B->setGeometry(E->x() + E->width() + Rescale(2), E->y(), E->height(), E->height());
    return std::pair{E, B};
  };

  RGDirection = TextId(Group("RGDirection", TxtDirectionGroup.Designed(), 8, 90), TxtDirectionGroup);
  DirectionEdit = new TDirectionEdit(RGDirection);
  DirectionEdit->setObjectName(QStringLiteral("DirectionEdit"));
  DirectionEdit->setGeometry(Rescale(16), Rescale(24), Rescale(49), Rescale(49));
  DirectionEdit->SetItemCount(8);
  DirectionEdit->SetItemRadius(6);
  DirectionEdit->SetSymmetry(false);
  DirectionEdit->SetActiveColor(TColor(0x0099FF));
  PrepareDirectionEdit(DirectionEdit);
  // Both radio buttons are children of the group box, and Qt keeps the radio buttons of one parent
  // exclusive, so they need no button group.
  RBBichrom = TextId(new QRadioButton(TxtDuotone.Designed(), RGDirection), TxtDuotone);
  RBBichrom->setObjectName(QStringLiteral("RBBichrom"));
  RBBichrom->setGeometry(Rescale(96), Rescale(30), Rescale(180), Rescale(17));
  RBMonochrom = TextId(new QRadioButton(TxtMonochrome.Designed(), RGDirection), TxtMonochrome);
  RBMonochrom->setObjectName(QStringLiteral("RBMonochrom"));
  RBMonochrom->setGeometry(Rescale(96), Rescale(54), Rescale(180), Rescale(17));
  RBBichrom->setChecked(true);

  GroupBox1 = TextId(Group("GroupBox1", TxtColour1Group.Designed(), 106, 110), TxtColour1Group);
  std::tie(ColorEdit1, SB1) = Colour(GroupBox1, "ColorEdit1", "SB1", 24);
  LblAlpha1 = Label(GroupBox1, "LblAlpha1", 16, 54);
  TBAlpha1 = Bar(GroupBox1, "TBAlpha1", 10, 72, 269, 100);
  GroupBox2 = TextId(Group("GroupBox2", TxtColour2Group.Designed(), 224, 110), TxtColour2Group);
  std::tie(ColorEdit2, SB2) = Colour(GroupBox2, "ColorEdit2", "SB2", 24);
  LblAlpha2 = Label(GroupBox2, "LblAlpha2", 16, 54);
  TBAlpha2 = Bar(GroupBox2, "TBAlpha2", 10, 72, 269, 100);
  // One eyedropper down at a time, or none.
  for (QToolButton* B : {SB1, SB2})
    connect(B, &QToolButton::toggled, this, [this, B](bool On) {
      // Releasing the other button emits its toggled(false), which this handler ignores, so the
      // two do not call each other in a loop. Clicking the button that is down leaves both up.
      if (On) (B == SB1 ? SB2 : SB1)->setChecked(false);
    });
  SB1->setChecked(true);

  LblNoise = Label(this, "LblNoise", 24, 342);
  TBNoise = Bar(this, "TBNoise", 18, 360, 285, 20);
  TBNoise->setTickInterval(1);
  TBNoise->setPageStep(2);
  CBRealTime = TextId(new QCheckBox(TxtDirectPreview.Designed(), this), TxtDirectPreview);
  CBRealTime->setObjectName(QStringLiteral("CBRealTime"));
  CBRealTime->setGeometry(Rescale(16), Rescale(396), Rescale(200), Rescale(17));
  const auto MakeButton = [this](const char* Name, const QString& Text, int X) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    B->setGeometry(Rescale(X), Rescale(420), Rescale(75), Rescale(25));
    return B;
  };
  BApercu = TextId(MakeButton("BApercu", TxtPreview.Designed(), 16), TxtPreview);
  BOk = TextId(MakeButton("BOk", TxtOk.Designed(), 148), TxtOk);
  BAnnuler = TextId(MakeButton("BAnnuler", TxtCancel.Designed(), 230), TxtCancel);
  BOk->setDefault(true);

  // The record's values by name: ranges, defaults and the labels' formats.
  FBinder.Bind("Direction", DirectionEdit);
  FBinder.Bind("Monochrome", std::vector<QRadioButton*>{RBBichrom, RBMonochrom});
  FBinder.Bind("Alpha1", TBAlpha1, LblAlpha1);
  FBinder.Bind("Alpha2", TBAlpha2, LblAlpha2);
  FBinder.Bind("Noise", TBNoise, LblNoise);
  FBinder.Bind("Color1", ColorEdit1);
  FBinder.Bind("Color2", ColorEdit2);
  // The colours as their boxes show them, a disabled box's too.
  FBinder.Always("Color1");
  FBinder.Always("Color2");
  FBinder.Reset();
  // The values are stored through the record, under its keys.
  StoredValues = &FBinder;

  const QList<QWidget*> Chain{DirectionEdit, RBBichrom, RBMonochrom, ColorEdit1, SB1, TBAlpha1, ColorEdit2,
                              SB2,           TBAlpha2,  TBNoise,     CBRealTime, BApercu, BOk, BAnnuler};
  for (qsizetype I = 1; I < Chain.size(); ++I) setTabOrder(Chain[I - 1], Chain[I]);

  connect(ColorEdit1, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(ColorEdit2, &TColorEdit::OnChange, this, [this] { OptionChanged(); });
  connect(DirectionEdit, &TDirectionEdit::Change, this, [this] { OptionChanged(); });
  // Listening to one of two exclusive buttons is enough: it toggles whichever is chosen, so
  // RGStyleClick runs once per change, not twice.
  connect(RBBichrom, &QRadioButton::toggled, this, [this] { RGStyleClick(); });
  for (QSlider* T : {TBAlpha1, TBAlpha2, TBNoise}) {
    // A bar previews on its release (TrackBarKeyUp), not at each step.
    connect(T, &QSlider::valueChanged, this, [this] { FLive.State.Changed = true; });
    PrepareTrackBar(T);
  }
  // Attach connects the live box and the preview button itself. It comes before RGStyleClick
  // below, whose OptionChanged already reaches FLive.
  FLive.Attach(this, CBRealTime, BApercu, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // RBBichrom was checked before its signal was connected, so the colour 2 group gets its first
  // state from this call.
  RGStyleClick();
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
}

QString TGradientForm::MenuTitleText() const { return DialogTitle(GradientRecord); }

void TGradientForm::showEvent(QShowEvent* Event) {
  FLive.Show(Event);
  TPipetteForm::showEvent(Event);
}

// Brings the colour 2 group in line with the style first, then lets FLive draw if the live box is
// checked. If the image already shows these values by then, RunPreviewPass skips the second pass.
void TGradientForm::InitDialog() {
  RGStyleClick();
  FLive.Init();
}

void TGradientForm::hideEvent(QHideEvent* Event) {
  TPipetteForm::hideEvent(Event);
  FLive.Hide(Event, DialogOk);
}

// Colour 1 takes the picked colour while SB1 is down, and also whenever the colour 2 group is
// disabled, whatever the buttons say. With two colours and SB1 up, colour 2 takes it, even if SB2
// is up as well.
void TGradientForm::ChangerCouleur(TColor Couleur) {
  (SB1->isChecked() || !GroupBox2->isEnabled() ? ColorEdit1 : ColorEdit2)->SetColor(Couleur);
}

void TGradientForm::OptionChanged() { FLive.Changed(Updating); }

// Going back to two colours presses SB1, which releases SB2, so picking starts again at colour 1.
// The buttons are left alone for one colour, because ChangerCouleur then goes by the disabled
// group.
void TGradientForm::RGStyleClick() {
  const bool Two = RBBichrom->isChecked();
  GroupBox2->setEnabled(Two);
  if (Two) SB1->setChecked(true);
  OptionChanged();
}

// Moving a bar only marks the state as changed; this is where the move turns into a pass, and only
// with the live box checked. Otherwise the change waits for the preview button or OK.
void TGradientForm::TrackBarKeyUp(QSlider*) { FLive.IfLive(Updating); }

TCommandValues TGradientForm::RecordValues() const { return FBinder.Values(); }

void TGradientForm::SetRecordValues(const TCommandValues& Values) { FBinder.SetValues(Values); }

void TGradientForm::BApercuClick() { RunPreviewPass(Context(), FLive.State, GradientRecord, RecordValues()); }

void TGradientForm::BOkClick() {
  // One copy of the values serves both the last pass and Repeat, so Repeat draws what this OK
  // drew. If the checked pass fails, the early return skips CloseOk and nothing is registered for
  // Repeat.
  const TCommandValues Values = RecordValues();
  if (!CheckedFinalPass(this, FLive.State, [this, &Values] { RunPreviewPass(Context(), FLive.State, GradientRecord, Values); }))
    return;
  CloseOk();
  // Repeat needs no window: the record runs again with the values of this OK.
  TFilterNForm::FinishRecord(Host(), GradientRecord, Values, this, MenuTitleText());
}

const std::vector<TCommandDialog>& GradientDialogs() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TGradientForm>(GradientRecord.Item, TDialogStep::dsPrepare, true),
  };
  return List;
}
