/*
 * Connects the parameters of a command record to the widgets of a dialog, through a getter and a
 * setter kept for each bound parameter. The BindAt overloads prepare a widget's range or texts and
 * pass it to Add, which stores the binding and applies the default. Values then gives what a
 * command should run with, while Shown gives what the controls display; Load and Save build on the
 * latter. A record has to be set before binding, because parameters are found by their index in
 * it.
 */
#include "commands/ParamBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "controls/ColorEditor.h"
#include "controls/MyDirection.h"
#include "controls/RadioGroup.h"
#include "controls/Spin2.h"
#include "platform/Arith.h"

namespace {

// Reads the digits of a precision after "%.", moving I past them; -1 when there are none.
int ReadPrecision(const QString& F, qsizetype& I) {
  // Stays -1 when no digit follows, so the caller can tell a missing precision from an explicit 0.
  int N = -1;
  while (I < F.size() && F[I].isDigit()) {
    N = (N < 0 ? 0 : N * 10) + F[I].digitValue();
    ++I;
  }
  return N;
}

// Rounds to nearest, with halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Whole(double V) { return int(std::lround(V)); }

}  // namespace

namespace {

// Expands %d, %f, %.Nf and %% by hand and copies the rest unchanged. The same value fills each
// placeholder. For example, "%.1f px" with 2.5 gives "2,5 px" where the locale's decimal separator
// is a comma.
QString FilledFormat(const QString& Format, double Value) {
  QString Out;
  for (qsizetype I = 0; I < Format.size(); ++I) {
    const QChar C = Format[I];
    // A percent sign that ends the text begins no placeholder and is copied as it is.
    if (C != u'%' || I + 1 >= Format.size()) {
      Out += C;
      continue;
    }
    qsizetype J = I + 1;
    if (Format[J] == u'%') {
      Out += u'%';
      I = J;
      continue;
    }
    int Precision = -1;
    if (Format[J] == u'.') {
      ++J;
      Precision = ReadPrecision(Format, J);
    }
    // The text stopped inside a placeholder, as in "%.2", so the remainder is shown literally.
    if (J >= Format.size()) {
      Out += Format.mid(I);
      break;
    }
    const QChar Kind = Format[J];
    if (Kind == u'd') {
      Out += QString::number(static_cast<long long>(Trunc(Value)));
    } else if (Kind == u'f') {
      // Two decimals unless the format says otherwise. QString::number writes a point whatever the
      // locale, hence the replacement that follows.
      QString Text = QString::number(Value, 'f', Precision < 0 ? 2 : Precision);
      Text.replace(u'.', LocaleDecimalSeparator());
      Out += Text;
    } else {
      // An unknown letter keeps its whole placeholder, so "%s" still reads "%s".
      Out += Format.mid(I, J - I + 1);
    }
    // Moves to the last character consumed; the loop's own increment then steps past it.
    I = J;
  }
  return Out;
}

}  // namespace

QString FormatBarText(const QString& Format, double Value) { return FilledFormat(Format, Value); }

QString FormatBarText(const TCaption& Format, double Value) { return FilledFormat(Format.Shown(), Value); }

QString CaptionOf(const TParamBinder& Binder, const char* Name) {
  // An unknown name gives an empty text.
  return Binder.Param(Name) ? Binder.CaptionNow(Name).Shown() : QString();
}

TCaption TParamBinder::CaptionNow(const char* Name) const {
  const TCommandParam* P = Param(Name);
  if (!P) return {};
  // Without a controlling parameter, or without captions to choose from, the fixed caption
  // applies.
  if (!P->CaptionChoice || P->ChoiceCaptions.empty()) return P->Caption;
  const int Choice = IndexOf(P->CaptionChoice);
  // Begins with the controlling parameter's default and is replaced by its control's present value
  // when that parameter is bound.
  double Chosen = ParamAt(Choice) ? ParamAt(Choice)->Default : 0;
  for (const TBinding& B : FBindings)
    if (B.Index == Choice && B.Get) Chosen = B.Get();
  const int Last = int(P->ChoiceCaptions.size()) - 1;
  // Clamped so that any value picks an existing caption: with two captions, -1 (nothing selected)
  // gives the first and 5 the second.
  return P->ChoiceCaptions[size_t(std::clamp(Whole(Chosen), 0, Last))];
}

void TParamBinder::SetRecord(const TCommandRecord& Record) {
  // Only the address is kept, so the record must outlive the binder's use of it.
  FRecord = &Record;
  // Bindings are carried over by name, as the same parameter may have another index in the new
  // record. Those it does not know get -1 and are removed on the next line. The controls keep
  // their values and ranges.
  for (TBinding& B : FBindings) B.Index = B.Name.empty() ? -1 : IndexOf(B.Name.c_str());
  std::erase_if(FBindings, [](const TBinding& B) { return B.Index < 0; });
}

int TParamBinder::IndexOf(const char* Name) const {
  // No record, a null name and an empty name all mean not found, which lets callers pass optional
  // names.
  if (!FRecord || !Name || !*Name) return -1;
  for (size_t I = 0; I < FRecord->Params.size(); ++I) {
    const char* N = FRecord->Params[I].Name;
    if (N && std::strcmp(N, Name) == 0) return int(I);
  }
  return -1;
}

const TCommandParam* TParamBinder::ParamAt(int Index) const {
  // Accepts any index, including the -1 of IndexOf, so a failed search can be passed straight on
  // and checked once here.
  if (!FRecord || Index < 0 || Index >= int(FRecord->Params.size())) return nullptr;
  return &FRecord->Params[size_t(Index)];
}

bool TParamBinder::Add(int Index, QWidget* Control, std::function<double()> Get, std::function<void(double)> Set,
                       std::vector<QPointer<QWidget>> Parts, bool Held) {
  const TCommandParam* P = ParamAt(Index);
  // Refuses a binding without a control unless the value is held by the dialog itself. Nothing has
  // changed at this point, so a refusal leaves an earlier binding in place.
  if (!P || (!Control && !Held) || !Get || !Set) return false;
  // A parameter has one binding at most: binding it again replaces the old one along with its off
  // value and read-always mark.
  std::erase_if(FBindings, [Index](const TBinding& B) { return B.Index == Index; });
  if (Parts.empty() && Control) Parts.push_back(Control);
  FBindings.push_back({Index, P->Name ? P->Name : "", Control, std::move(Parts), std::move(Get), std::move(Set), Held, std::nullopt, false});
  // Called through the stored binding because Set has been moved from. The control shows the
  // default from here on, so a dialog must load other values after binding.
  FBindings.back().Set(P->Default);
  return true;
}

bool TParamBinder::BindAt(int Index, QWidget* Control, std::function<double()> Get, std::function<void(double)> Set) {
  return Add(Index, Control, std::move(Get), std::move(Set));
}

bool TParamBinder::Hold(const char* Name, std::function<double()> Get, std::function<void(double)> Set) {
  // For a value that lives in the dialog rather than in a widget. Values reads it each time, as
  // there is no control to be hidden or disabled.
  return Add(IndexOf(Name), nullptr, std::move(Get), std::move(Set), {}, true);
}

bool TParamBinder::BindAt(int Index, QSlider* Bar, QLabel* Label) {
  const TCommandParam* P = ParamAt(Index);
  if (!P || !Bar) return false;
  // The range has to precede Add, since a slider limits the default it is given to the range it
  // has then.
  Bar->setRange(Whole(P->Min), Whole(P->Max));
  Bar->setTickInterval(P->Tick);
  Bar->setPageStep(P->Page);
  if (Label) {
    const TCaption Format = P->Caption;
    // The bar moves in whole steps, and only the label divides by the scale: position 25 with a
    // scale of 10 reads 2.5. A scale of 0 counts as 1 to avoid dividing by zero.
    const double Scale = P->Scale != 0 ? P->Scale : 1;
    const auto Write = [Bar, Label, Format, Scale] {
      Label->setText(FormatBarText(Format, Bar->value() / Scale));
      Label->adjustSize();
    };
    // The label is the connection's context, so Qt drops the connection when either widget is
    // destroyed.
    QObject::connect(Bar, &QSlider::valueChanged, Label, Write);
    // Written once by hand, because setting a default equal to the bar's present value emits no
    // valueChanged.
    Write();
  }
  return Add(Index, Bar, [Bar] { return double(Bar->value()); }, [Bar](double V) { Bar->setValue(Whole(V)); });
}

bool TParamBinder::BindAt(int Index, TSpinEdit2* Spin) {
  const TCommandParam* P = ParamAt(Index);
  if (!P || !Spin) return false;
  // Limits first, so that the default applied by Add is judged against the parameter's own range.
  Spin->SetMinValue(Whole(P->Min));
  Spin->SetMaxValue(Whole(P->Max));
  return Add(Index, Spin, [Spin] { return double(Spin->Value()); }, [Spin](double V) { Spin->SetValue(Whole(V)); });
}

bool TParamBinder::BindAt(int Index, TFloatSpinEdit* Spin) {
  const TCommandParam* P = ParamAt(Index);
  if (!P || !Spin) return false;
  Spin->SetMinValue(P->Min);
  Spin->SetMaxValue(P->Max);
  return Add(Index, Spin, [Spin] { return Spin->Value(); }, [Spin](double V) { Spin->SetValue(V); });
}

bool TParamBinder::BindAt(int Index, QCheckBox* Box) {
  const TCommandParam* P = ParamAt(Index);
  // A text already given in the dialog wins over the parameter's caption. Null arguments are only
  // skipped here; Add turns them down.
  if (P && Box && Box->text().isEmpty()) Box->setText(P->Caption.Shown());
  return Add(Index, Box, [Box] { return Box->isChecked() ? 1.0 : 0.0; }, [Box](double V) { Box->setChecked(V != 0); });
}

bool TParamBinder::BindAt(int Index, TRadioGroup* Group) {
  const TCommandParam* P = ParamAt(Index);
  if (!P || !Group) return false;
  // The items must exist before Add selects the default one by its index.
  if (Group->Items().isEmpty() && !P->Items.empty()) Group->SetItems(ShownCaptions(P->Items));
  return Add(Index, Group, [Group] { return double(Group->ItemIndex()); },
             [Group](double V) { Group->SetItemIndex(Whole(V)); });
}

bool TParamBinder::BindAt(int Index, QComboBox* Combo) {
  const TCommandParam* P = ParamAt(Index);
  if (!P || !Combo) return false;
  // Filled only when empty, so a list prepared by the dialog is kept; its order must then match
  // the parameter's values.
  if (Combo->count() == 0) Combo->addItems(ShownCaptions(P->Items));
  return Add(Index, Combo, [Combo] { return double(Combo->currentIndex()); },
             [Combo](double V) { Combo->setCurrentIndex(Whole(V)); });
}

bool TParamBinder::BindAt(int Index, const std::vector<QRadioButton*>& Buttons) {
  // Guarded pointers, as the getter and setter below hold this list for as long as the binding
  // lives and a button may be destroyed sooner.
  const std::vector<QPointer<QRadioButton>> List(Buttons.begin(), Buttons.end());
  const TCommandParam* P = ParamAt(Index);
  if (!P || List.empty() || std::any_of(List.begin(), List.end(), [](const auto& B) { return !B; })) return false;
  for (size_t I = 0; I < List.size() && I < P->Items.size(); ++I)
    if (List[I]->text().isEmpty()) List[I]->setText(P->Items[I].Shown());
  const double Default = P->Default;
  return Add(
      Index, List.front(),
      [List, Default] {
        // The value is the position of the checked button in the list; with none checked it falls
        // back to the default.
        for (size_t I = 0; I < List.size(); ++I)
          if (List[I] && List[I]->isChecked()) return double(I);
        return Default;
      },
      [List](double V) {
        const int I = Whole(V);
        // Only the chosen button is checked, and clearing the others is left to Qt's exclusive
        // groups. A value outside the list changes nothing.
        if (I >= 0 && I < int(List.size()) && List[size_t(I)]) List[size_t(I)]->setChecked(true);
      },
      std::vector<QPointer<QWidget>>(List.begin(), List.end()));
}

bool TParamBinder::BindAt(int Index, TDirectionEdit* Edit) {
  const TCommandParam* P = ParamAt(Index);
  if (!P || !Edit) return false;
  if (P->Kind == TParamKind::Angle)
    return Add(Index, Edit, [Edit] { return Edit->AngleDegree(); },
               [Edit](double V) {
                 // Turns degrees into one of N equal steps. With 8 steps, -90 rounds to -2 and
                 // wraps to 6, and 360 gives 8, which wraps to 0. The second remainder is needed
                 // because % keeps the sign of a negative number in C++.
                 const int N = std::max(Edit->ItemCount(), 1);
                 Edit->SetDirection(((Whole(V * N / 360.0) % N) + N) % N);
               });
  return Add(Index, Edit, [Edit] { return double(Edit->Direction()); },
             [Edit](double V) { Edit->SetDirection(Whole(V)); });
}

bool TParamBinder::BindAt(int Index, TColorEdit* Edit) {
  // Reads back a plain 24-bit value with system colours resolved, so it may differ from the number
  // that was set.
  return Add(Index, Edit, [Edit] { return double(ColorToRGB(Edit->Color()) & 0xFFFFFF); },
             [Edit](double V) { Edit->SetColor(TColor(Whole(V))); });
}

QWidget* TParamBinder::ControlAt(int Index) const {
  // Needed because -1 stands for no parameter.
  if (Index < 0) return nullptr;
  for (const TBinding& B : FBindings)
    if (B.Index == Index) return B.Control;
  return nullptr;
}

std::vector<QWidget*> TParamBinder::ControlsAt(int Index) const {
  std::vector<QWidget*> Controls;
  // Returns each widget of the binding, such as all the buttons of a radio list, where ControlAt
  // returns only the first. A part since destroyed appears as null.
  for (const TBinding& B : FBindings)
    if (B.Index == Index)
      for (const QPointer<QWidget>& W : B.Parts) Controls.push_back(W);
  return Controls;
}

TParamBinder::TBinding* TParamBinder::Find(const char* Name) {
  const int Index = IndexOf(Name);
  for (TBinding& B : FBindings)
    if (Index >= 0 && B.Index == Index) return &B;
  return nullptr;
}

bool TParamBinder::Off(const char* Name, double Value) {
  TBinding* B = Find(Name);
  // Remembers the value that Values reports while the control is hidden or disabled, in place of
  // the default.
  if (B) B->OffValue = Value;
  return B != nullptr;
}

bool TParamBinder::Always(const char* Name) {
  TBinding* B = Find(Name);
  // Makes Values read the control even while it is hidden or disabled; this takes precedence over
  // a value given to Off.
  if (B) B->ReadAlways = true;
  return B != nullptr;
}

TCommandValues TParamBinder::Values() const {
  if (!FRecord) return {};
  // Starts from the record's defaults, so an unbound or skipped parameter still has a value.
  TCommandValues V(FRecord->Params);
  for (const TBinding& B : FBindings) {
    QWidget* W = B.Control;
    if (B.Held) {
      V.Set(B.Index, B.Get());
      continue;
    }
    // The widget has been destroyed, so its getter must not be called.
    if (!W) continue;
    // A control the dialog hid or disabled keeps the default, or what the dialog said.
    const bool Off =
        (W->isHidden() && W->testAttribute(Qt::WA_WState_ExplicitShowHide)) || !W->isEnabledTo(W->window());
    // Hidden counts only when it was asked for explicitly, so controls of a dialog not yet shown
    // are still read. Enabled state is tested up to the window, which catches a disabled parent
    // group but not a window disabled as a whole.
    if (!Off || B.ReadAlways)
      V.Set(B.Index, B.Get());
    else if (B.OffValue)
      V.Set(B.Index, *B.OffValue);
  }
  return V;
}

void TParamBinder::SetValues(const TCommandValues& Values) {
  // Compares addresses: with the same parameter list the indexes agree and can be used directly,
  // otherwise each value is looked up by name and those without a match leave their control alone.
  const bool Same = Values.Params() == (FRecord ? &FRecord->Params : nullptr);
  for (const TBinding& B : FBindings) {
    if (!Live(B)) continue;
    const int I = Same ? B.Index : Values.IndexOf(B.Name.c_str());
    if (I >= 0 && I < Values.Count()) B.Set(Values.Get(I));
  }
}

void TParamBinder::Reset() {
  for (const TBinding& B : FBindings)
    if (Live(B))
      if (const TCommandParam* P = ParamAt(B.Index)) B.Set(P->Default);
}

bool TParamBinder::HasEffect() const {
  if (!FRecord) return false;
  // Uses Values rather than Shown, so a changed control that is switched off does not count by
  // itself. Modifier parameters are left out: they alone do not give the command an effect.
  const TCommandValues V = Values();
  for (int I = 0; I < V.Count(); ++I) {
    const TCommandParam& P = FRecord->Params[size_t(I)];
    if (!P.Modifier && V.Get(I) != P.Default) return true;
  }
  return false;
}

TCommandValues TParamBinder::Shown() const {
  if (!FRecord) return {};
  TCommandValues V(FRecord->Params);
  for (const TBinding& B : FBindings)
    if (Live(B)) V.Set(B.Index, B.Get());
  return V;
}

bool TParamBinder::IsStored(int Index) const {
  const TCommandParam* P = ParamAt(Index);
  return P && P->Stored();
}

bool TParamBinder::Keeps(const QWidget* Control) const {
  if (!Control) return false;
  // Checks all parts of a binding, so the second button of a radio list is recognised as well as
  // the first.
  for (const TBinding& B : FBindings)
    if (IsStored(B.Index))
      for (const QPointer<QWidget>& W : B.Parts)
        if (W == Control) return true;
  return false;
}

bool TParamBinder::Load(const TIniFile& Ini, const QString& Section, bool NoEvent, bool NoTrackBarEvent) {
  // Begins with what is displayed, and ReadStoredValue fills in one entry at a time; a binding for
  // which it reports nothing keeps its control untouched.
  TCommandValues V = Shown();
  bool Found = false;
  for (const TBinding& B : FBindings) {
    if (!Live(B) || !IsStored(B.Index) || !ReadStoredValue(Ini, Section, *ParamAt(B.Index), B.Index, V)) continue;
    Found = true;
    // As the controls' own stored texts are applied: without their notifications, but a
    // track bar's (its label follows it) unless those are off too.
    std::vector<std::unique_ptr<QSignalBlocker>> Blocks;
    const bool Bar = qobject_cast<QSlider*>(B.Control) != nullptr;
    if (Bar ? NoTrackBarEvent : NoEvent)
      for (const QPointer<QWidget>& W : B.Parts)
        if (W) Blocks.push_back(std::make_unique<QSignalBlocker>(W.data()));
    // The blockers live until the end of this iteration, so signals are silent during the
    // assignment and restored before the next binding.
    B.Set(V.Get(B.Index));
  }
  return Found;
}

void TParamBinder::Save(TIniFile& Ini, const QString& Section) const {
  // Taken from Shown, so a control that happens to be disabled saves the setting it displays and
  // not its default.
  const TCommandValues V = Shown();
  for (const TBinding& B : FBindings)
    if (Live(B) && IsStored(B.Index)) WriteStoredValue(Ini, Section, *ParamAt(B.Index), B.Index, V);
}
