// The binder of a small offscreen dialog's controls to a record's values: bound by name,
// the controls take their value's range, default, items and label; a run's values come
// from the controls (a hidden or disabled one keeps its default); values and defaults go
// back into the controls; and the effect ignores modifiers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "commands/ParamBinder.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"

namespace {

// Built once, on the first call, so the binder and the expected defaults taken from Params share
// one record. The order of the entries matters too: a test reaches Inflate's items as Params[3].
const TCommandRecord& EveryKind() {
  static const TCommandRecord R{
      "MenuTestEveryKind",
      QStringLiteral("Tout"),
      TModifInfo::miFiltre,
      {Param("Gamma", 10, 300, 100, QStringLiteral("Gamma : %.2f")).Ticks(10, 20).Shown(100),
       Param("Width", 1, 20, 3, QStringLiteral("Epaisseur :")), FlagParam("Soft", true, QStringLiteral("Léger")),
       ChoiceParam("Inflate", {QStringLiteral("Aucun"), QStringLiteral("Léger"), QStringLiteral("Moyen")}, 0,
                   QStringLiteral("Contracter")),
       ChoiceParam("Channel", {QStringLiteral("Toutes"), QStringLiteral("Rouge")}, 0).AsModifier(),
       FlagParam("Color", false), DirectionParam("Direction", 7), AngleParam("Angle", 135),
       Param("Level", 0, 4, 1.5)},
      [](const TCommandPass&) {}};
  return R;
}

// One control of each kind in an offscreen dialog, bound to the record.
class ParamBinderTest : public ::testing::Test {
 protected:
  // Declared before the controls because their initialisers take its address. Being their parent
  // it also deletes them, so the raw pointers below need no delete.
  QDialog Dialog;
  QSlider* Bar = new QSlider(&Dialog);
  QLabel* Label = new QLabel(&Dialog);
  TSpinEdit2* Spin = new TSpinEdit2(&Dialog);
  QCheckBox* Box = new QCheckBox(&Dialog);
  TRadioGroup* Group = new TRadioGroup(&Dialog);
  QComboBox* Combo = new QComboBox(&Dialog);
  QRadioButton* Luminosity = new QRadioButton(&Dialog);
  QRadioButton* Colour = new QRadioButton(&Dialog);
  TDirectionEdit* Picker = new TDirectionEdit(&Dialog);
  TDirectionEdit* AnglePicker = new TDirectionEdit(&Dialog);
  TFloatSpinEdit* Level = new TFloatSpinEdit(&Dialog);
  // Declared last, so it is destroyed first, while the dialog and its controls still exist.
  TParamBinder B{EveryKind()};

  // Binding also puts each value's default into its control, so a test starts from the record's
  // defaults. A failed ASSERT_TRUE here keeps the test body from running on half-bound controls.
  void SetUp() override {
    ASSERT_TRUE(B.Bind("Gamma", Bar, Label));
    ASSERT_TRUE(B.Bind("Width", Spin));
    ASSERT_TRUE(B.Bind("Soft", Box));
    ASSERT_TRUE(B.Bind("Inflate", Group));
    ASSERT_TRUE(B.Bind("Channel", Combo));
    // Two buttons stand for one value, by their place in the list: 0 when Luminosity is checked, 1
    // when Colour is.
    ASSERT_TRUE(B.Bind("Color", {Luminosity, Colour}));
    ASSERT_TRUE(B.Bind("Direction", Picker));
    ASSERT_TRUE(B.Bind("Angle", AnglePicker));
    ASSERT_TRUE(B.Bind("Level", Level));
  }

  // Every control away from its default.
  void MoveEveryControl() {
    // The numbers stay inside the record's ranges, such as 250 within Gamma's 10 to 300, so what
    // is read back is what was set.
    Bar->setValue(250);
    Spin->SetValue(12);
    Box->setChecked(false);
    Group->SetItemIndex(2);
    Combo->setCurrentIndex(1);
    // Radio buttons with the same parent exclude one another in Qt, so this unchecks Luminosity as
    // well.
    Colour->setChecked(true);
    Picker->SetDirection(2);
    AnglePicker->SetDirection(6);
    Level->SetValue(3.25);
  }
};

TEST_F(ParamBinderTest, BindingGivesEachControlItsValuesRangeDefaultItemsAndLabel) {
  EXPECT_EQ(Bar->minimum(), 10);
  EXPECT_EQ(Bar->maximum(), 300);
  EXPECT_EQ(Bar->tickInterval(), 10);
  EXPECT_EQ(Bar->pageStep(), 20);
  EXPECT_EQ(Bar->value(), 100);
  // Shown(100) divides the slider's whole number for display: 100 reads as 1.00. The expected text
  // is written with a point and then given the locale's separator, so the test passes under a
  // decimal comma too.
  EXPECT_EQ(Label->text(), QStringLiteral("Gamma : 1.00").replace(u'.', LocaleDecimalSeparator()));
  // No call to the binder follows: the label has to track the slider by itself.
  Bar->setValue(245);
  EXPECT_EQ(Label->text(), QStringLiteral("Gamma : 2.45").replace(u'.', LocaleDecimalSeparator()));
  EXPECT_EQ(Spin->MinValue(), 1);
  EXPECT_EQ(Spin->MaxValue(), 20);
  EXPECT_EQ(Spin->Value(), 3);
  EXPECT_TRUE(Box->isChecked());
  EXPECT_EQ(Group->Items(), ShownCaptions(EveryKind().Params[3].Items));
  EXPECT_EQ(Group->ItemIndex(), 0);
  EXPECT_EQ(Combo->count(), 2);
  EXPECT_EQ(Combo->itemText(1), QStringLiteral("Rouge"));
  EXPECT_TRUE(Luminosity->isChecked());
  EXPECT_EQ(Picker->Direction(), 7);
  // An angle is held in degrees but picked as one of the directions 45 degrees apart, so 135 shows
  // as 3. The Direction value above is the picker's number itself, with no conversion.
  EXPECT_EQ(AnglePicker->Direction(), 3);
  EXPECT_EQ(Level->Value(), 1.5);
  EXPECT_EQ(B.Control("Width"), Spin);
  // For a value bound to several buttons, the first of the list is the one given back.
  EXPECT_EQ(B.Control("Color"), Luminosity);
  EXPECT_EQ(B.Control("Nothing"), nullptr);
}

TEST_F(ParamBinderTest, UnknownNamesAndMissingControlsBindNothing) {
  QSlider Other;
  EXPECT_FALSE(B.Bind("Nothing", &Other));
  // The cast picks the spin edit's overload of Bind, which a bare nullptr could not do.
  EXPECT_FALSE(B.Bind("Width", static_cast<TSpinEdit2*>(nullptr)));
  // A refused Bind leaves the earlier binding of that name in place.
  EXPECT_EQ(B.Control("Width"), Spin);
  EXPECT_FALSE(B.Bind("Color", std::vector<QRadioButton*>{}));
}

TEST_F(ParamBinderTest, ValuesComeFromTheControlsByName) {
  EXPECT_TRUE(B.Values() == TCommandValues(EveryKind().Params));
  MoveEveryControl();
  const TCommandValues V = B.Values();
  // Angle comes back in degrees: direction 6 times 45 is 270. Soft is 0 because the box was
  // unchecked.
  const std::pair<const char*, double> Want[] = {{"Gamma", 250}, {"Width", 12},    {"Soft", 0},
                                                 {"Inflate", 2}, {"Channel", 1},   {"Color", 1},
                                                 {"Direction", 2}, {"Angle", 270}, {"Level", 3.25}};
  for (const auto& [Name, Value] : Want) EXPECT_EQ(V.Get(Name), Value) << Name;
}

TEST_F(ParamBinderTest, AControlTheDialogHidesOrDisablesKeepsItsDefault) {
  MoveEveryControl();
  // The binder does not take a dialog that was never shown for one that hides its controls: the
  // test above reads moved values without this call. Here the dialog is shown so that the box
  // alone is hidden.
  Dialog.show();
  Box->hide();
  Group->setEnabled(false);
  const TCommandValues V = B.Values();
  EXPECT_EQ(V.Get("Soft"), 1.0);
  EXPECT_EQ(V.Get("Inflate"), 0.0);
  EXPECT_EQ(V.Get("Width"), 12.0);
  // The controls kept their own state while they were left out, so the moved values return without
  // being set again.
  Box->show();
  Group->setEnabled(true);
  EXPECT_EQ(B.Values().Get("Soft"), 0.0);
  EXPECT_EQ(B.Values().Get("Inflate"), 2.0);
}

TEST_F(ParamBinderTest, AValueCanSayWhatItsHiddenOrDisabledControlGives) {
  EXPECT_TRUE(B.Off("Soft", 0));
  EXPECT_TRUE(B.Always("Inflate"));
  EXPECT_FALSE(B.Off("Nothing", 0));
  EXPECT_FALSE(B.Always("Nothing"));
  MoveEveryControl();
  // The box is checked again so that the 0 expected below can come from Off alone: both the
  // control and the default would give 1.
  Box->setChecked(true);
  Dialog.show();
  Box->hide();
  Group->setEnabled(false);
  TCommandValues V = B.Values();
  EXPECT_EQ(V.Get("Soft"), 0.0) << "an option the dialog does not offer is off";
  EXPECT_EQ(V.Get("Inflate"), 2.0) << "read all the same";
  // What the controls show, for the settings, is not changed.
  EXPECT_EQ(B.Shown().Get("Soft"), 1.0);
  Box->show();
  EXPECT_EQ(B.Values().Get("Soft"), 1.0);
  // A binding made again forgets what was said for the former one.
  ASSERT_TRUE(B.Bind("Soft", Box));
  // Unchecked, so that reading 1 proves the default is used: the control would give 0, and so
  // would the former Off.
  Box->setChecked(false);
  Box->hide();
  EXPECT_EQ(B.Values().Get("Soft"), 1.0) << "the default again";
}

TEST_F(ParamBinderTest, ValuesAndDefaultsGoBackIntoTheControls) {
  MoveEveryControl();
  // Taken before Reset, as the set of values to put back afterwards.
  const TCommandValues Moved = B.Values();
  B.Reset();
  EXPECT_TRUE(B.Values() == TCommandValues(EveryKind().Params));
  EXPECT_EQ(Bar->value(), 100);
  EXPECT_TRUE(Luminosity->isChecked());
  EXPECT_EQ(AnglePicker->Direction(), 3);
  B.SetValues(Moved);
  EXPECT_TRUE(B.Values() == Moved);
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_EQ(AnglePicker->Direction(), 6);

  // Values of another record go in by name.
  const std::vector<TCommandParam> Other = {Param("Width", 1, 50, 1), Param("Unknown", 0, 9, 9)};
  TCommandValues O(Other);
  // 17 lies within Width's range in both records, 1 to 50 here and 1 to 20 in the bound one.
  O.Set("Width", 17);
  B.SetValues(O);
  EXPECT_EQ(Spin->Value(), 17);
  // Gamma is not among the values given, so its slider keeps the 250 that Moved put there. Unknown
  // has no control and is passed over.
  EXPECT_EQ(Bar->value(), 250);
}

TEST_F(ParamBinderTest, TheEffectIgnoresModifiers) {
  EXPECT_FALSE(B.HasEffect());
  Combo->setCurrentIndex(1);
  EXPECT_FALSE(B.HasEffect()) << "a channel alone changes nothing";
  // One step from the default of 3 is enough to count as an effect.
  Spin->SetValue(4);
  EXPECT_TRUE(B.HasEffect());
  Spin->SetValue(3);
  // Width is back at its default and Channel does not count, so the effect now rests on Direction
  // alone, 0 against a default of 7.
  Picker->SetDirection(0);
  EXPECT_TRUE(B.HasEffect());
}

TEST_F(ParamBinderTest, AnotherRecordKeepsTheBindingsOfTheNamesItHas) {
  // Static, so that it outlives the fixture's binder, which is destroyed only after the test body
  // has ended.
  static const TCommandRecord Narrower{"MenuTestNarrower", QStringLiteral("Moins"), TModifInfo::miFiltre,
                                       {Param("Width", 1, 20, 5), FlagParam("Color", true)},
                                       [](const TCommandPass&) {}};
  B.SetRecord(Narrower);
  EXPECT_EQ(B.Control("Width"), Spin);
  EXPECT_EQ(B.Control("Color"), Luminosity);
  EXPECT_EQ(B.Control("Gamma"), nullptr);
  Spin->SetValue(9);
  const TCommandValues V = B.Values();
  ASSERT_EQ(V.Count(), 2);
  EXPECT_EQ(V.Get("Width"), 9.0);
  // The new record's default for Color is true, yet Luminosity is still checked: changing the
  // record does not push its defaults into the controls. Reset below does.
  EXPECT_EQ(V.Get("Color"), 0.0);
  B.Reset();
  EXPECT_EQ(Spin->Value(), 5);
  EXPECT_TRUE(Colour->isChecked());
}

TEST_F(ParamBinderTest, ValuesWithNoNameAreBoundByIndex) {
  static const TCommandRecord Nameless{"", QStringLiteral("Sans nom"), TModifInfo::miFiltre,
                                       {Param("", 0, 10, 2), Param("", 0, 10, 8)}, [](const TCommandPass&) {}};
  TParamBinder N(Nameless);
  QSlider First, Second;
  // An empty name is refused even though the record's values have that very name; only the index
  // can tell the two apart.
  EXPECT_FALSE(N.Bind("", &First));
  ASSERT_TRUE(N.BindAt(0, &First));
  ASSERT_TRUE(N.BindAt(1, &Second));
  EXPECT_EQ(Second.value(), 8);
  First.setValue(6);
  const TCommandValues V = N.Values();
  EXPECT_EQ(V.Get(0), 6.0);
  EXPECT_EQ(V.Get(1), 8.0);
}

}  // namespace
