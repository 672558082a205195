/*
 * Collects the settings of an outer shadow and runs the decoration command with them and an
 * optional pattern file. Most controls are bound to the command's record; the pattern box is
 * handled apart and its path travels beside the values. Width and radius are tied in the soft
 * style: the width must be at least twice the radius, and changing one field adjusts the other.
 * Two exclusive pipette buttons decide which colour field receives a picked colour.
 */
#include "dialogs/geometry/OmbrExt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>
#include <vector>

#include "commands/OuterGeometryCommands.h"
#include "controls/SpeedButton.h"
#include "controls/GlyphButtons.h"
#include "controls/ActiveDocument.h"
#include "controls/ColorEditor.h"
#include "controls/CommandDialog.h"
#include "controls/DrawnGlyphs.h"
#include "controls/IniControl.h"
#include "controls/RadioGroup.h"
#include "controls/SpecialEdit.h"
#include "controls/Spin2.h"
#include "dialogs/geometry/CadreExt.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "texts/CommonTexts.h"

using namespace geomui;

TOmbreExtForm*& OmbreExtForm() { return CommandDialogForm<TOmbreExtForm>(); }

namespace {

// The limits are set before the value, so the start value meets the range it belongs to. Three
// characters are enough for the largest limit used here, 500.
TSpinEdit2* MakeSpin(QWidget* Parent, const char* Name, int Min, int Max, int Value, int X, int Y) {
  auto* E = Named(Parent, Name, new TSpinEdit2);
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  E->setMaxLength(3);
  E->SetValue2(Value);
  E->setGeometry(X, Y, 60, 22);
  return E;
}

QToolButton* MakePicker(QWidget* Parent, const char* Name, int X, int Y) {
  auto* B = Named(Parent, Name, new QToolButton);
  B->setIcon(DrawnGlyph(QStringLiteral("gw-tool-pipette")));
  B->setAutoRaise(true);
  B->setCheckable(true);
  B->setGeometry(X, Y, 22, 22);
  return B;
}

}  // namespace

TOmbreExtForm::TOmbreExtForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("OmbreExtForm"));
  setWindowTitle(DialogTitle(OuterShadowCommand));
  Label3 = MakeLabel(this, "Label3", CaptionOf(FBinder, "ShadowColour"), 12, 16);
  ColorEdit2 = Named(this, "ColorEdit2", new TColorEdit);
  ColorEdit2->setGeometry(100, 12, 110, 22);
  ColorEdit2->SetColor(clBlack);
  ColorEdit2->SetCustomText(TxtOtherColours.Designed());
  SB2 = MakePicker(this, "SB2", 214, 12);
  LblPct = MakeLabel(this, "LblPct", CaptionOf(FBinder, "Opacity"), 12, 46);
  SE2 = MakeSpin(this, "SE2", 10, 100, 80, 100, 42);
  LblEpaisseur = MakeLabel(this, "LblEpaisseur", CaptionOf(FBinder, "Width"), 12, 76);
  SE1 = MakeSpin(this, "SE1", 1, 500, 12, 100, 72);
  Label2 = MakeLabel(this, "Label2", CaptionOf(FBinder, "Margin"), 12, 106);
  SE3 = MakeSpin(this, "SE3", 0, 500, 0, 100, 102);

  RGPos = Named(this, "RGPos", new TRadioGroup);
  RGPos->setTitle(CaptionOf(FBinder, "Position"));
  // Two columns wide enough for the longest corner's name.
  RGPos->setGeometry(250, 8, 270, 80);
  RGPos->SetColumns(2);

  GBStyle = Named(this, "GBStyle", new QGroupBox(CaptionOf(FBinder, "Soft")));
  GBStyle->setGeometry(250, 94, 270, 80);
  RBPlat = Named(GBStyle, "RBPlat", new QRadioButton);
  RBPlat->setGeometry(12, 20, 80, 20);
  RBProgressif = Named(GBStyle, "RBProgressif", new QRadioButton);
  RBProgressif->setGeometry(12, 44, 150, 20);
  RBProgressif->setChecked(true);
  Label4 = MakeLabel(GBStyle, "Label4", CaptionOf(FBinder, "Radius"), 100, 22);
  // The start radius of 6 fits the start width of 12 exactly, so the soft style begins with a
  // valid pair.
  SE4 = MakeSpin(GBStyle, "SE4", 1, 50, 6, 150, 18);

  Label1 = MakeLabel(this, "Label1", CaptionOf(FBinder, "Colour"), 12, 146);
  ColorEdit1 = Named(this, "ColorEdit1", new TColorEdit);
  ColorEdit1->setGeometry(100, 142, 110, 22);
  ColorEdit1->SetColor(clWhite);
  ColorEdit1->SetCustomText(TxtOtherColours.Designed());
  SB1 = MakePicker(this, "SB1", 214, 142);
  auto* Pickers = new QButtonGroup(this);
  // Exclusive buttons keep exactly one target for the pipette, which ChangerCouleur relies on when
  // it tests only one of them.
  Pickers->setExclusive(true);
  Pickers->addButton(SB1);
  Pickers->addButton(SB2);
  SB2->setChecked(true);

  MakePatternBox(this, 12, 180, 200, 200, true, CBMotif, EdiMotif, SBMotif, [this] { CBMotifClick(); },
                 [this] { SBMotifClick(); });

  BOk = TextId(Named(this, "BOk", new QPushButton), TxtOk);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(348, 200, 80, 26);
  BAnnuler->setGeometry(436, 200, 80, 26);

  connect(RBPlat, &QRadioButton::clicked, this, [this] { RBStyleClick(); });
  connect(RBProgressif, &QRadioButton::clicked, this, [this] { RBStyleClick(); });
  connect(SE1, &TSpinEdit2::OnChange, this, [this] { SE1Change(); });
  connect(SE4, &TSpinEdit2::OnChange, this, [this] { SE4Change(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // The values are stored through the record, under its keys (the fields keep their own
  // ranges: the width's lowest depends on the style); the pattern as before. The corners
  // and styles are the record's items.
  const auto Spin = [this](const char* Name, TSpinEdit2* E) {
    // The field pointer is captured by value, because the helper's parameter is gone by the time
    // the binder calls these functions. The record works with doubles, and lround brings them back
    // to whole numbers.
    FBinder.Bind(Name, E, [E] { return double(E->Value()); }, [E](double V) { E->SetValue(int(std::lround(V))); });
  };
  FBinder.Bind("ShadowColour", ColorEdit2);
  Spin("Opacity", SE2);
  Spin("Width", SE1);
  Spin("Margin", SE3);
  FBinder.Bind("Position", RGPos);
  // Flat comes first and soft second, so the soft style is the set state of this value; the order
  // must stay as it is.
  FBinder.Bind("Soft", std::vector<QRadioButton*>{RBPlat, RBProgressif});
  Spin("Radius", SE4);
  // The radius is kept while the flat style disables its field.
  FBinder.Always("Radius");
  FBinder.Bind("Colour", ColorEdit1);
  StoredValues = &FBinder;
  // Run once after the controls exist and are bound, to bring the radius field and the width's
  // lower limit in line with the checked style.
  RBStyleClick();
  PatternBoxInit(CBMotif, EdiMotif, SBMotif);
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
  setFixedSize(532, 240);
}

// The pipette starts at the shadow colour again, and the pattern box and the style limits are
// refreshed, since the controls may hold other values than those the constructor set.
void TOmbreExtForm::InitDialog() {
  SB2->setChecked(true);
  PatternBoxInit(CBMotif, EdiMotif, SBMotif);
  RBStyleClick();
}

void TOmbreExtForm::RBStyleClick() {
  const bool Soft = RBProgressif->isChecked();
  Label4->setEnabled(Soft);
  SE4->setEnabled(Soft);
  // A radius of at least 1 needs a width of at least 2, so the soft style raises the lower limit;
  // the flat style allows 1.
  SE1->SetMinValue(Soft ? 2 : 1);
  if (Soft) {
    // An empty field is left empty rather than filled in for the user; OK warns about it later.
    if (!SE1->text().isEmpty() && SE1->Value() < 2) SE1->SetValue(2);
    // While the style was flat the width could drop below twice the radius. Returning to soft
    // repairs that on the width's side: width 5 with radius 6 becomes 12.
    SE4Change();
  }
}

// Narrowing the shadow pulls the radius down: width 9 with radius 6 gives radius 4, the whole half
// of 9. A wider shadow leaves the radius alone. Nothing happens in the flat style, or while either
// field is empty during typing.
void TOmbreExtForm::SE1Change() {
  if (!RBProgressif->isChecked() || SE1->text().isEmpty() || SE4->text().isEmpty()) return;
  const int Half = SE1->Value() / 2;
  if (Half >= 1 && Half < SE4->Value()) {
    // Blocks the radius field's change signal until the end of this scope, so that SE4Change does
    // not answer by adjusting the width being edited.
    const QSignalBlocker Block(SE4);
    SE4->SetValue2(Half);
  }
}

// The reverse of SE1Change: a larger radius pushes the width up, so radius 10 with width 12 gives
// width 20. The largest radius, 50, asks for 100, well inside the width's limit of 500. A width
// that is already enough stays.
void TOmbreExtForm::SE4Change() {
  if (SE4->text().isEmpty() || SE1->text().isEmpty()) return;
  const int Twice = 2 * SE4->Value();
  if (SE1->Value() < Twice) {
    const QSignalBlocker Block(SE1);
    SE1->SetValue2(Twice);
  }
}

void TOmbreExtForm::CBMotifClick() { PatternBoxClick(CBMotif, EdiMotif, SBMotif, this); }

void TOmbreExtForm::SBMotifClick() { PatternBoxChoose(EdiMotif, this); }

// The buttons exclude each other, so when the background's is not checked the colour belongs to
// the shadow.
void TOmbreExtForm::ChangerCouleur(TColor Couleur) { (SB1->isChecked() ? ColorEdit1 : ColorEdit2)->SetColor(Couleur); }

TCommandValues TOmbreExtForm::Values() const { return FBinder.Values(); }

// The path counts only while the box is ticked; one left in the field after unticking is ignored.
QString TOmbreExtForm::PatternFile() const { return CBMotif->isChecked() ? EdiMotif->Text() : QString(); }

void TOmbreExtForm::BOkClick() {
  // The warning returns before anything is closed or run, so the user can fill the field and press
  // OK again.
  if (SE1->text().isEmpty() || SE2->text().isEmpty() || SE3->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  // The values and the path are both copied before closing. The path is fetched separately because
  // the pattern is not among the binder's entries.
  const TCommandValues V = Values();
  const QString File = PatternFile();
  CloseOk();
  RunOuterDecoration(Host(), Context().Chrome, OuterShadowCommand, V, File, this, windowTitle());
}

const std::vector<TCommandDialog>& OuterShadowDialogs() {
  static const std::vector<TCommandDialog> List = {
      FormRow(OmbreExtForm(), OuterShadowCommand.Item, TDialogStep::dsOwn, true).On(TDialogPlace::dpImage),
  };
  return List;
}
