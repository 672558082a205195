// The main settings file's keys: MainSettingKeys() lists each key once with its section,
// default, how its text reads and the field of the record TMainSettings
// (controls/Preferences.h) it fills. Reading and writing walk that list; the main window
// reads the live record (MainSettings) from the file at start-up and writes it back.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

#include "controls/Preferences.h"
#include "platform/Types.h"

class TIniFile;


// How a key's text becomes its value.
enum class TSettingRead {
  OnlyIfOne,      // bool: on only for "1"
  OnUnlessZero,   // bool: on unless "0"
  OneOrAbsent,    // bool: on for "1" or an absent key
  Number,         // int: bounded by Min and Max, the default when not a number
  OptionalNumber, // optional int: none when absent or not a number
  Text,           // string: empty when absent
  Color,          // colour: "$BBGGRR" or "#RRGGBB", the default otherwise
  List,           // strings: Key1 .. KeyCount, the empty ones left out
};

// The field a key fills (a colour is an int).
using TSettingField = std::variant<bool TMainSettings::*, int TMainSettings::*, std::optional<int> TMainSettings::*,
                                   QString TMainSettings::*, QStringList TMainSettings::*>;

struct TSettingKey {
  const char* Section;
  const char* Key;
  TSettingRead Read;
  TSettingField Field;
  // Number: the bounds (the default is the record's own initial value). List: Max is
  // the count of keys.
  int Min = 0;
  int Max = 0;
  // Written when the main window closes, when this says so of the values (none: kept
  // as the file has it, the preferences write it).
  bool (*WrittenAtExit)(const TMainSettings& Values) = nullptr;
};

const std::vector<TSettingKey>& MainSettingKeys();

// Every key of the list read from Ini into Values; absent keys give the record's
// defaults.
TMainSettings ReadMainSettings(const TIniFile& Ini);
// The keys Which accepts written from Values (a list rewrites its keys and deletes those
// beyond its length; an absent optional number is not written).
void WriteMainSettings(TIniFile& Ini, const TMainSettings& Values, bool (*Which)(const TSettingKey&, const TMainSettings&));
// Which: the keys written when the main window closes.
bool MainSettingWrittenAtExit(const TSettingKey& Key, const TMainSettings& Values);
// The keys the preferences dialog edits and writes.
bool PreferenceSetting(const TSettingKey& Key, const TMainSettings& Values);
