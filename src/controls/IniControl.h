// How a control of the program's own takes part in the stored dialog values, and the
// Tag that controls carry (a spin edit's default value, the kind of a text box).
//
// A control that stores a value (spin edits, the colour edit, the direction edit, the
// drop-down text edit) implements TIniValueControl; a spin edit also implements
// TSpinEditControl so that dialogs can commit and restore its value.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class TIniValueControl {
 public:
  virtual ~TIniValueControl() = default;
  // The value as stored in the dialogs settings file. Floats use "." as separator
  // (FloatToIniText); colours "#RRGGBB" (ColorToText with Html).
  virtual QString IniValueText() const = 0;
  // Applies a stored text (floats read with either separator; a text that is not a
  // number reads 0). NoEvent: the control's change or click notification stays quiet.
  virtual void SetIniValueText(const QString& Text, bool NoEvent) = 0;
};

class TSpinEditControl {
 public:
  virtual ~TSpinEditControl() = default;
  virtual bool IsEmptyText() const = 0;
  // Sets a non-empty text again as the value (clamping it to the range) and puts the
  // default value (Tag) into an empty one.
  virtual void CommitValue(bool NoEvent) = 0;
  // Makes the current value the default when the Tag is still 0.
  virtual void StoreDefaultValue() = 0;
};

// The control's Tag (0 when none was set).
inline int ControlTag(const QObject* Control) { return Control ? Control->property("Tag").toInt() : 0; }
inline void SetControlTag(QObject* Control, int Tag) {
  if (Control) Control->setProperty("Tag", Tag);
}

// Tags that tell how a text box or combo box stores its value.
constexpr int TagComboText = -771;
constexpr int TagFileName = -772;
constexpr int TagFolderName = -773;
