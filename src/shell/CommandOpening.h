// The one road that opens any command from its menu item, toolbar button or a hand-over
// (the image explorer's): the record found by its item's name in the registry, then
//   - with a row in the table of command dialogs (dialogs/CommandDialogs.h): the gate,
//     the row's check (a single layer, no text layer ...), the place the command works on
//     made ready (the selection hidden, the background or the layer made current, a
//     selection drawn along, one holding pixels of the layer), the undo step of the
//     record's kind titled by its item (unless the dialog makes its own), then the dialog
//     shown; a row with no dialog runs the record then;
//   - without one: the command run by the runner, a button standing for its item where
//     the record says so.
// An item with no record whose row is in the table (a dialog that runs no record: the
// text, the fade, the selection, layer and path dialogs) opens on the same road, its gate
// always asked, then its check and what the row allows of the window (its active document
// and roles, controls/DlgEx.h), its undo step of the kind and title its row declares.
// A record's item sits in its Parent menu, captioned by the record (with "..." when it
// opens a dialog): where the menu catalogue has a row for it, the row places it and gives
// its shortcut, glyph and rule (shell/MenuCatalogue.h); a record the catalogue does not
// hold gets its item at the end of its Parent menu, so a new command is its record and,
// when it has one, its dialog.
#pragma once

#include <QString>
#include <functional>

#include "controls/CommandDialog.h"
#include "controls/DlgEx.h"

class QObject;
class QWidget;
class TMainForm;
struct TCommandRecord;

// Opens Record's command as its item would with Sender: BeforeShow, when given, gets the
// dialog after the undo step is made and before it shows. False when nothing opened or ran.
bool OpenCommand(TMainForm* F, const TCommandRecord& Record, QObject* Sender,
                 const std::function<void(QWidget*)>& BeforeShow = {});
// The same for the record registered under Item, else for the row of the dialog keyed by
// Item that runs no record; false when there is neither.
bool OpenCommand(TMainForm* F, const QString& Item, QObject* Sender);

// A record whose run needs what only the window holds (a paste: the clipboard read, the
// place the view shows) is run by its item's own handler, which hands the record what it
// needs: the one road opens it through that handler too, so that the item and its name do
// the same. Set once the item is bound.
using TItemOpener = std::function<void(TMainForm* F, QObject* Sender)>;
void SetItemOpener(const char* Item, TItemOpener Opener);

// Binds to the one road the items of every direct command, of every record with a dialog
// and of every dialog in the table that runs no record, and adds the items the catalogue
// does not hold (see above). Run again after records or dialogs are registered at run
// time, it adds the items that are new (and binds them all again).
void BindRecordCommands(TMainForm* F);
