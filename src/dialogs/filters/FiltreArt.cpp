/*
 * Builds the artistic filter dialogs as thin constructors over a shared base. The base constructor
 * installs the record and its main bar first, so the derived constructors can then add controls by
 * the names of that record's values. Those that add controls finish with ArrangeButtons, once
 * everything above the buttons exists. Charcoal alone has a control whose enabled state depends on
 * another. ArtisticDialogs ties the classes to their menu items.
 */
#include "dialogs/filters/FiltreArt.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

#include "controls/DialogHost.h"
#include "texts/FilterTexts.h"

namespace {

// Returns the label it was given, so a label can be created, named and stored in one expression.
QLabel* Named(QLabel* L, const char* Name) {
  L->setObjectName(QLatin1String(Name));
  return L;
}

}  // namespace

TArtisticForm::TArtisticForm(const TCommandRecord& Record, const char* ObjectName, QWidget* Parent)
    : TFilterNForm(Parent) {
  setObjectName(QLatin1String(ObjectName));
  setWindowTitle(DialogTitle(Record));
  // The record has to be set before SetMainBarAt(0), whose index refers to the record's values.
  UseRecord(Record);
  SetMainBarAt(0);
  CheckFinalPass = true;
}

TAeroForm::TAeroForm(QWidget* Parent) : TArtisticForm(AeroRecord, "AeroForm", Parent) {}

TCrystalForm::TCrystalForm(QWidget* Parent) : TArtisticForm(CrystalRecord, "CrystalForm", Parent) {}

TAquaForm::TAquaForm(QWidget* Parent) : TArtisticForm(AquaRecord, "AquaForm", Parent) {
  // The number is the gap under the control above, in design pixels: 8 sets the boxes apart from
  // the bar, 2 keeps the second close to the first.
  CBOmbre = NewCheckBox("Shadows", 8);
  CBContour = NewCheckBox("Contour", 2);
  ArrangeButtons();
}

TOilForm::TOilForm(QWidget* Parent) : TArtisticForm(OilRecord, "OilForm", Parent) {}

TKnifForm::TKnifForm(QWidget* Parent) : TArtisticForm(KnifRecord, "KnifForm", Parent) {}

TSmudgeForm::TSmudgeForm(QWidget* Parent) : TArtisticForm(SmudgeRecord, "SmudgeForm", Parent) {}

TIndiaInkForm::TIndiaInkForm(QWidget* Parent) : TArtisticForm(IndiaInkRecord, "IndiaInkForm", Parent) {
  // The label is made before the bar because NewBar takes it as an argument; this also puts it
  // above the bar.
  LblSeuil = Named(NewLabel(QString(), 12), "LblSeuil");
  TBSeuil = NewBar("Threshold", 4, LblSeuil);
  ArrangeButtons();
}

TPointForm::TPointForm(QWidget* Parent) : TArtisticForm(PointRecord, "PointForm", Parent) {
  CBSpacing = NewCheckBox("Spacing", 8);
  ArrangeButtons();
}

TCharcoalForm::TCharcoalForm(QWidget* Parent) : TArtisticForm(CharcoalRecord, "CharcoalForm", Parent) {
  LblSMax = Named(NewLabel(QString(), 12), "LblSMax");
  TBSMax = NewBar("Highlights", 4, LblSMax);
  RBCharcoal = TextId(NewRadioBtn(TxtCharcoal.Designed(), true, 8), TxtCharcoal);
  RBBlood = TextId(NewRadioBtn(TxtSanguine.Designed(), false, 2), TxtSanguine);
  // Two buttons serve one value of the record, so they are bound together as a list. Their order
  // in it matters: charcoal first, sanguine second.
  Binder().Bind("Blood", std::vector<QRadioButton*>{RBCharcoal, RBBlood});
  CBChalk = NewCheckBox("Chalk", 2);
  // The bar takes part again before the pass that the click asks for.
  disconnect(CBChalk, &QCheckBox::toggled, this, nullptr);
  // Qt calls slots in the order they were connected. Had the earlier connections to this dialog
  // been kept, they would run before EnableHighlights, while the bar was still in its old state.
  connect(CBChalk, &QCheckBox::toggled, this, [this] {
    EnableHighlights();
    ParamChanged(true);
  });
  ArrangeButtons();
}

void TCharcoalForm::EnableHighlights() {
  const bool On = CBChalk->isChecked();
  LblSMax->setEnabled(On);
  TBSMax->setEnabled(On);
}

// The toggled signal is sent only when the box changes, so a box already in its final state at
// show would leave the bar's state unset without this call.
void TCharcoalForm::InitDialog() { EnableHighlights(); }

TBlackPencilForm::TBlackPencilForm(QWidget* Parent) : TArtisticForm(BlackPencilRecord, "BlackPencilForm", Parent) {
  CBContour = NewCheckBox("Contour", 8);
  ArrangeButtons();
}

TPastelsForm::TPastelsForm(QWidget* Parent) : TArtisticForm(PastelsRecord, "PastelsForm", Parent) {
  CBTexture = NewCheckBox("Texture", 8);
  CBReinforce = NewCheckBox("Reinforce", 2);
  ArrangeButtons();
}

TComicsForm::TComicsForm(QWidget* Parent) : TArtisticForm(ComicsRecord, "ComicsForm", Parent) {
  CBPoster = NewCheckBox("Poster", 8);
  CBPencil = NewCheckBox("Pencil", 2);
  ArrangeButtons();
}

TColorPencilForm::TColorPencilForm(QWidget* Parent) : TArtisticForm(ColorPencilRecord, "ColorPencilForm", Parent) {}

const std::vector<TCommandDialog>& ArtisticDialogs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The menu item comes from the record, which keeps it in one place; a new dialog of this
  // family needs its own row.
  static const std::vector<TCommandDialog> List = {
      DialogRow<TAeroForm>(AeroRecord.Item),
      DialogRow<TCrystalForm>(CrystalRecord.Item),
      DialogRow<TAquaForm>(AquaRecord.Item),
      DialogRow<TOilForm>(OilRecord.Item),
      DialogRow<TKnifForm>(KnifRecord.Item),
      DialogRow<TSmudgeForm>(SmudgeRecord.Item),
      DialogRow<TIndiaInkForm>(IndiaInkRecord.Item),
      DialogRow<TPointForm>(PointRecord.Item),
      DialogRow<TCharcoalForm>(CharcoalRecord.Item),
      DialogRow<TBlackPencilForm>(BlackPencilRecord.Item),
      DialogRow<TPastelsForm>(PastelsRecord.Item),
      DialogRow<TComicsForm>(ComicsRecord.Item),
      DialogRow<TColorPencilForm>(ColorPencilRecord.Item),
  };
  return List;
}
