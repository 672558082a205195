// Values a dialog stores under keys of their own (a command record's, see
// commands/CommandRecord.h) instead of under its controls' names. The dialog hands over
// its section and how its controls are set; the controls these values live in take no
// other part in the dialog's stored values.
#pragma once

#include <QString>

class QWidget;
class TIniFile;

class TStoredValues {
 public:
  virtual ~TStoredValues() = default;
  // Control holds one of these values.
  virtual bool Keeps(const QWidget* Control) const = 0;
  // Sets the controls from the values found in Section (absent keys leave their control as
  // it is); true when some value was found. NoEvent: the controls tell no change, but a
  // track bar does unless NoTrackBarEvent.
  virtual bool Load(const TIniFile& Ini, const QString& Section, bool NoEvent, bool NoTrackBarEvent) = 0;
  virtual void Save(TIniFile& Ini, const QString& Section) const = 0;
};
