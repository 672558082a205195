// The colour field of the dialogs: an edit-like frame showing the current colour, with a
// small down-arrow button at its right end. The arrow (or the Right and Down keys) drops
// down the colour picker's list; a click on the colour opens the linked colour dialog,
// else the same list.
#pragma once

#include <QString>

#include "controls/IniControl.h"
#include "controls/PopupColorPicker.h"
#include "controls/XPParams.h"
#include "platform/Types.h"

class QColorDialog;
class TPrevNextButton;

// Texts of the custom and default rows of every colour edit created afterwards.
extern QString ColorEditCustomText;
extern QString ColorEditDefaultText;
void SetColorEditCustomText(const QString& Text);
void SetColorEditDefaultText(const QString& Text);
// The colour of every picker's default row (clNone: the row shows its text).
void SetPickerDefaultColor(TColor Color);

class TColorEdit : public TThemedCustomControl, public TIniValueControl {
  Q_OBJECT
 public:
  explicit TColorEdit(QWidget* Parent = nullptr);
  ~TColorEdit() override;

  TColor Color() const;
  // A new colour goes through OnChanging (which may alter or refuse it), then OnChange.
  void SetColor(TColor Value);
  QString CustomText() const;
  // Ignored while the program-wide text is set.
  void SetCustomText(const QString& Value);
  QString DefaultText() const;
  void SetDefaultText(const QString& Value);
  // The shared colour dialog (not owned); nullptr when none is linked.
  QColorDialog* ColorDialog() const { return FColorDialog; }
  void SetColorDialog(QColorDialog* Dialog) { FColorDialog = Dialog; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }
  void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus); }

  TColorPicker* Picker() const { return FColorPicker; }
  TPrevNextButton* DropDownButton() const { return FDropDownBtn; }

  // The arrow: opens the picker's list, unless one just closed.
  void DropDownClick();
  // A click on the colour: the colour dialog when linked, else the list.
  void PickerClick();

  // The colour as "#RRGGBB"; a text that is no colour reads black.
  QString IniValueText() const override;
  void SetIniValueText(const QString& Text, bool NoEvent) override;

  // Before a change, with the new colour by reference; clNone refuses the change.
  TChangingColor OnChanging;

 signals:
  // After a change of the colour.
  void OnChange();

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  QColorDialog* FColorDialog = nullptr;
  TColorPicker* FColorPicker;
  TPrevNextButton* FDropDownBtn;
  bool FReadOnly = false;

  void ChangeHint();
  void UpdateButtonEnabled();
};
