// The table of command dialogs: for each record (found by its menu item's name in the
// registry, commands/CommandRegistry.h) that opens a dialog, how the dialog opens
// (controls/CommandDialog.h); and, keyed by their items too, the dialogs that run no
// record, each with the kind of its undo step. The shell opens every command on one road
// (shell/CommandOpening.h): a record with a row here opens its dialog, any other runs.
// Each dialog file lists its own rows beside its dialogs, one family per line below, so a
// new dialog in a family is a row in its own file.
#pragma once

#include <QStringView>
#include <memory>
#include <vector>

#include "controls/CommandDialog.h"

// The built-in rows, then those registered at run time, in registration order.
std::vector<const TCommandDialog*> CommandDialogs();
// The row of a menu item ("MenuFiltreFlouGauss"), nullptr when its command has no dialog;
// a row registered at run time hides a built-in one of the same item.
const TCommandDialog* FindCommandDialog(QStringView Item);
// A row made at run time (a dialog of the main window's own, a plug-in's dialog, a test); it
// replaces one registered before for the same item.
void RegisterCommandDialog(std::shared_ptr<const TCommandDialog> Dialog);
// False when no row of that item was registered at run time.
bool UnregisterCommandDialog(QStringView Item);
