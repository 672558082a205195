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

#include "shell/MenuCatalogue.h"

struct TCommandRecord;

// The Caption of a record's row whose item opens a window.
inline constexpr char OpensWindow[] = "...";

const TMenuEntry* MenuRows(int& Count);

// The caption of a record's menu item: the record's caption, with "..." when the command
// opens a dialog.
QString RecordItemCaption(const TCommandRecord& Record, bool Dialog);
