// Where a record's menu item sits. A record names the menu of the main window its item
// goes in (its Parent: "MenuBruit"); the item is captioned by the record's Caption,
// followed by "..." when the command opens a dialog. The menu catalogue's row of the item
// (shell/MenuRows.h) only places it and gives its shortcut, glyph and enabling rule; a
// record the catalogue has no row for gets its item at the end of its menu.
#pragma once

#include <utility>

#include "commands/CommandRecord.h"

// The record with its menu item in the menu Parent:
//
//   const TCommandRecord MinRecord = InMenu("MenuAutre", StoredIn("MinForm", {...}, TCommandRecord{...}));
inline TCommandRecord InMenu(const char* Parent, TCommandRecord Record) {
  Record.Parent = Parent;
  return Record;
}
