// The menu catalogue as it is written (shell/MenuCatalogue.h gives it complete). An item of
// its own spells out its name, parent and caption. The item of a registered command record
// (commands/CommandRegistry.h) names the record, with no parent (nullptr): the record gives
// its menu and its caption (commands/RecordMenu.h). Such a row's Caption is nullptr (the
// record's caption as it stands), OpensWindow (the record's caption followed by "...": the
// command opens a window), or, rarely, a caption of the item's own where the record's
// titles its dialog ("Rotation" for "Rotation paramétrée..."). Its shortcut, glyph,
// enabling rule and place in the menu are the row's.
#pragma once

#include <QString>
#include <vector>

#include "shell/MenuCatalogue.h"

struct TCommandRecord;

// The Caption of a record's row whose item opens a window.
inline constexpr char OpensWindow[] = "...";

const TMenuEntry* MenuRows(int& Count);

// The caption of a record's menu item: the record's caption, with "..." when the command
// opens a dialog.
QString RecordItemCaption(const TCommandRecord& Record, bool Dialog);

// The same in the language of the pack applied, by the record caption's text of the store
// (for an item made at run time, which no refresh of the catalogue's captions reaches).
QString ShownRecordItemCaption(const TCommandRecord& Record, bool Dialog);

// The catalogue's items captioned by their records (rows of a record with no caption of
// their own), each with its record: a language pack's text for the item is the record's
// (its caption's text of the store).
struct TRecordItem {
  const char* Name;
  const TCommandRecord* Record;
};
const std::vector<TRecordItem>& RecordCaptionedItems();

// The designed caption of the catalogue's item Name as an item elsewhere shows it: its
// accelerator mark taken out. Empty for a name the catalogue lacks.
QString DesignedItemCaption(const char* Name);
