// Every command that can run with no window, found by the object name of its menu item:
// the built-in records of src/commands, listed by family, and the records made at run
// time (plug-ins, outside filters), which register and unregister themselves. Batch work,
// Repeat and plug-ins look commands up here instead of reaching dialog or window code.
#pragma once

#include <QStringView>
#include <memory>
#include <vector>

#include "commands/CommandRecord.h"

// The built-in records, then those registered at run time, in registration order.
std::vector<const TCommandRecord*> RegisteredCommands();
// The record of a menu item ("MenuFiltreFlouGauss"), nullptr when there is none; a record
// registered at run time hides a built-in one of the same item. A record's former name
// ("MenuReglage" for the custom adjustment, now "MenuReglagePerso") still finds it.
const TCommandRecord* FindCommand(QStringView Item);
// A record made at run time; it replaces one registered before for the same item.
void RegisterCommand(std::shared_ptr<const TCommandRecord> Record);
// False when no record of that item was registered at run time.
bool UnregisterCommand(QStringView Item);
