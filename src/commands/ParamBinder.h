// Binds a dialog's controls to the values of a command record by the values' names, so a
// dialog writes only its layout: binding a control gives it its value's range, steps and
// default (and a bar's label its caption as a format), the values of a run are read from
// the controls, the controls are set from values (the defaults, stored ones), and the
// binder tells whether the controls leave the defaults.
//
//   TParamBinder B(UnsharpMaskRecord);
//   B.Bind("Gain", GainBar, GainLabel);
//   B.Bind("Soft", SoftBox);
//   TCommandRunner().Run(UnsharpMaskRecord, B.Values(), nullptr);
//
// A control the dialog hides or disables takes no part: its value is the default, unless
// the dialog says otherwise for that value (Off, Always).
//
// The binder also stores the values that have a key (TCommandParam::Key) in the dialog's
// settings, as the record declares them: a dialog that hands its binder over as its
// StoredValues reads and writes them through the record (ReadStoredValue,
// WriteStoredValue), and the controls bound to them are not stored under their names.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRecord.h"
#include "controls/StoredValues.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class TColorEdit;
class TDirectionEdit;
class TFloatSpinEdit;
class TRadioGroup;
class TSpinEdit2;

// Fills a label format with a number: "%d" (also "%.Nd", which prints the plain integer),
// "%.Nf" with N decimals and the locale's decimal separator, "%%". Anything else in the
// format is copied. A value's caption is taken in the loaded language by the text of the
// store it names (its French without a pack or a name); a format given as a text is filled
// as it stands (a designed text's Text() is the pack's format).
QString FormatBarText(const QString& Format, double Value);
QString FormatBarText(const TCaption& Format, double Value);

class TParamBinder;
// The caption of the value named Name of the binder's record as it is shown (the label or
// title of its control, worded by the item its controls choose now where the value says
// so), an empty text when the record has no such value.
QString CaptionOf(const TParamBinder& Binder, const char* Name);

class TParamBinder : public TStoredValues {
 public:
  TParamBinder() = default;
  explicit TParamBinder(const TCommandRecord& Record) : FRecord(&Record) {}

  const TCommandRecord* Record() const { return FRecord; }
  // Another record (a dialog that reshapes the one it comes from): the bindings of names
  // the new record has stay, the others go.
  void SetRecord(const TCommandRecord& Record);
  // The index of the value named Name in the record (-1 when it has none), and the
  // declaration of a value (nullptr when the record has none).
  int IndexOf(const char* Name) const;
  const TCommandParam* ParamAt(int Index) const;
  const TCommandParam* Param(const char* Name) const { return ParamAt(IndexOf(Name)); }
  // The caption of the value named Name: the one of the item its caption choice shows now
  // (TCommandParam::ChoiceCaptions), else its own.
  TCaption CaptionNow(const char* Name) const;

  // Binds a control to the value named Name; false (and nothing bound) when the record has
  // no such value or the control is nullptr. A control bound again replaces the former
  // binding of the value. BindAt binds the value at Index (for values with no name).
  //  - a bar (QSlider): its range, tick interval, page step and default; with a Label,
  //    the label shows the value's caption filled with the position divided by Scale;
  //  - a spin (TSpinEdit2, TFloatSpinEdit): its range and default;
  //  - a check box: checked is 1;
  //  - a radio group (TRadioGroup) or a combo box: the index of the chosen item; an empty
  //    one gets the items of a choice;
  //  - radio buttons: the index of the checked one (0 or 1 for a flag shown as two);
  //  - a direction picker: its direction (0..7) or, for an angle, that in degrees;
  //  - a colour editor: its colour as 0x00BBGGRR (a system colour resolved).
  template <class TControl>
  bool Bind(const char* Name, TControl Control) {
    return BindAt(IndexOf(Name), Control);
  }
  bool Bind(const char* Name, QSlider* Bar, QLabel* Label) { return BindAt(IndexOf(Name), Bar, Label); }
  bool Bind(const char* Name, const std::vector<QRadioButton*>& Buttons) { return BindAt(IndexOf(Name), Buttons); }
  bool BindAt(int Index, QSlider* Bar, QLabel* Label = nullptr);
  bool BindAt(int Index, TSpinEdit2* Spin);
  bool BindAt(int Index, TFloatSpinEdit* Spin);
  bool BindAt(int Index, QCheckBox* Box);
  bool BindAt(int Index, TRadioGroup* Group);
  bool BindAt(int Index, QComboBox* Combo);
  bool BindAt(int Index, const std::vector<QRadioButton*>& Buttons);
  bool BindAt(int Index, TDirectionEdit* Edit);
  bool BindAt(int Index, TColorEdit* Edit);
  // A control of another kind (a drop-down text box's item, say), read by Get and set by Set.
  bool BindAt(int Index, QWidget* Control, std::function<double()> Get, std::function<void(double)> Set);
  bool Bind(const char* Name, QWidget* Control, std::function<double()> Get, std::function<void(double)> Set) {
    return BindAt(IndexOf(Name), Control, std::move(Get), std::move(Set));
  }
  // A value the dialog holds itself, in no control (a quarter turn, the anchor of a bar of
  // buttons): read by Get and set by Set, it takes part in the values and is stored with
  // the others, always, whatever the dialog shows.
  bool Hold(const char* Name, std::function<double()> Get, std::function<void(double)> Set);

  // A bound control the dialog hides or disables gives Value (an option it does not offer
  // is off) instead of the default; false when Name is bound to nothing.
  bool Off(const char* Name, double Value);
  // A bound control is read even when the dialog hides or disables it (a colour kept for a
  // picture that shows none); false when Name is bound to nothing.
  bool Always(const char* Name);

  // The control bound to Name or Index (the first button of a list), nullptr when none is.
  QWidget* Control(const char* Name) const { return ControlAt(IndexOf(Name)); }
  QWidget* ControlAt(int Index) const;
  // Every control bound to the value at Index (the buttons of a list), in their order.
  std::vector<QWidget*> ControlsAt(int Index) const;
  // The values of a run: the record's defaults, with the bound controls' values.
  TCommandValues Values() const;
  // Every bound control shows its value in Values (values of another record: by name).
  void SetValues(const TCommandValues& Values);
  // Every bound control back to its default.
  void Reset();
  // Some value other than a modifier leaves its default: the run changes the picture.
  bool HasEffect() const;
  // The values the bound controls show, whether the dialog hides or disables them or not.
  TCommandValues Shown() const;

  // The values with a key, stored in Section of Ini (see TStoredValues).
  bool Keeps(const QWidget* Control) const override;
  bool Load(const TIniFile& Ini, const QString& Section, bool NoEvent, bool NoTrackBarEvent) override;
  void Save(TIniFile& Ini, const QString& Section) const override;

 private:
  struct TBinding {
    int Index;
    std::string Name;
    QPointer<QWidget> Control;
    // Every control of the binding (the buttons of a list; else Control).
    std::vector<QPointer<QWidget>> Parts;
    std::function<double()> Get;
    std::function<void(double)> Set;
    // A value the dialog holds (see Hold): no control.
    bool Held = false;
    // What a hidden or disabled control gives (see Off, Always).
    std::optional<double> OffValue;
    bool ReadAlways = false;
  };
  const TCommandRecord* FRecord = nullptr;
  std::vector<TBinding> FBindings;

  bool Add(int Index, QWidget* Control, std::function<double()> Get, std::function<void(double)> Set,
           std::vector<QPointer<QWidget>> Parts = {}, bool Held = false);
  // The binding still has its control, or holds its value without one.
  static bool Live(const TBinding& B) { return B.Held || B.Control; }
  // The binding of the value named Name, nullptr when there is none.
  TBinding* Find(const char* Name);
  // The bound value at Index has a key.
  bool IsStored(int Index) const;
};
