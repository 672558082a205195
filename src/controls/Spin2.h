// The numeric entry boxes of the dialogs: an edit box with an up-down part on its right,
// optionally an arrow button that opens a menu of preset values, and key filtering so
// that only a number can be typed. TSpinEdit2 holds an integer, TFloatSpinEdit a double
// shown through a format. The text is the only store of the value: reading Value parses
// the text, writing Value writes it.
#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "controls/IniControl.h"
#include "controls/PrevNextBtn.h"

class QAction;

// Sounds the warning of a refused key or click (the desktop's beep); tests replace it.
extern std::function<void()> SpinEditBeep;

// Delphi-style number format: "0" a digit always shown, "#" a digit shown when needed,
// "." the place of the decimal separator, "," thousands separators; text before and
// after the digits is kept. Only the first section (up to ";") is used.
QString FormatFloat(const QString& Format, double Value, QChar DecimalSeparator);
// The decimal separator of the user's locale.
QChar LocaleDecimalSeparator();

// The up-down part of a spin edit: only the direction of each click matters.
class TSpinUpDown : public TCustomUpDown {
  Q_OBJECT
 public:
  explicit TSpinUpDown(QWidget* Parent = nullptr);

 signals:
  void OnClick(TUDBtnType Button);

 protected:
  void Click(TUDBtnType Button) override { emit OnClick(Button); }
};

class TCustomSpinEdit : public QLineEdit, public TIniValueControl, public TSpinEditControl {
  Q_OBJECT
 public:
  explicit TCustomSpinEdit(QWidget* Parent = nullptr);

  bool ShowUpDown() const;
  void SetShowUpDown(bool Value);
  bool ShowDropButton() const;
  void SetShowDropButton(bool Value);
  QMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(QMenu* Value) { FDropDownMenu = Value; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool Value) { setReadOnly(Value); }
  TSpinUpDown* UpDown() const { return FUpDown; }
  TPrevNextButton* DropButton() const { return FDropButton; }

  // Opens the value menu under the box (ignored shortly after it closed).
  void DropDown();
  // Pause after the menu closed during which a new request is ignored, so that the
  // click that closes the menu does not open it again.
  static constexpr int CloseUpPause = 300;

  virtual bool AcceptSignKey(QChar Key) { return false; }
  virtual void UpClick() {}
  virtual void DownClick() {}
  virtual QString GetValueText() const { return text(); }

  bool IsEmptyText() const override { return text().isEmpty(); }

 signals:
  // The text changed (not while the value is written through SetValue2).
  void OnChange();
  // A value was taken from the menu; Changed tells whether the text changed.
  void OnSelectItem(bool Changed);

 protected:
  // Writes the text with OnChange detached.
  void SetTextQuiet(const QString& Text);
  // The caret, or the start of the selection.
  int SelStart() const;

  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  TSpinUpDown* FUpDown = nullptr;
  TPrevNextButton* FDropButton = nullptr;
  QPointer<QMenu> FDropDownMenu;
  int64_t FDateCloseUp = 0;  // milliseconds since the epoch, 0 before the first close
  bool FAutoSelect = true;
  int FChangeDetached = 0;
  int FWheelDelta = 0;

  void LayoutParts();
  void UpDownClick(TUDBtnType Button);
  void DropButtonClick();
  void ItemClick(QAction* Item);
};

class TSpinEdit2 : public TCustomSpinEdit {
  Q_OBJECT
 public:
  explicit TSpinEdit2(QWidget* Parent = nullptr);

  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value) { FMaxValue = Value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }

  // The text as an integer (MinValue when it is not one), clamped unless MinValue =
  // MaxValue.
  int Value() const;
  void SetValue(int Value);
  // As SetValue, without OnChange.
  void SetValue2(int Value);

  bool AcceptSignKey(QChar Key) override;
  void UpClick() override;
  void DownClick() override;
  QString GetValueText() const override;

  QString IniValueText() const override;
  void SetIniValueText(const QString& Text, bool NoEvent) override;
  void CommitValue(bool NoEvent) override;
  void StoreDefaultValue() override;

 private:
  int FMinValue = 0;
  int FMaxValue = 0;
  int FIncrement = 1;

  int Clamp(int Value) const;
};

class TFloatSpinEdit : public TCustomSpinEdit {
  Q_OBJECT
 public:
  explicit TFloatSpinEdit(QWidget* Parent = nullptr);

  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  QString Format() const { return FFormat; }
  // An empty format becomes "0.00"; the value is shown again in the new format.
  void SetFormat(const QString& Value);

  // The text read with the locale's decimal separator (MinValue when it is not a
  // number), clamped unless MinValue = MaxValue.
  double Value() const;
  void SetValue(double Value);
  void SetValue2(double Value);

  bool AcceptSignKey(QChar Key) override;
  void UpClick() override;
  void DownClick() override;
  QString GetValueText() const override;

  QString IniValueText() const override;
  void SetIniValueText(const QString& Text, bool NoEvent) override;
  void CommitValue(bool NoEvent) override;
  void StoreDefaultValue() override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  double FMinValue = 0;
  double FMaxValue = 0;
  double FIncrement = 1.0;
  QString FFormat = QStringLiteral("0.00");

  double Clamp(double Value) const;
};
