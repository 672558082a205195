#include "controls/MainServices.h"
#include "platform/ProgramState.h"

#include <QAction>

#include "controls/FoncUtils.h"

TLastFilter LastFilter;
TMainPreferences MainPreferences;

void ResetMainPreferences() { MainPreferences = TMainPreferences(); }

namespace {
TMainServices* gServices = nullptr;
}  // namespace

void ResetLastFilter() { LastFilter = TLastFilter(); }

TMainServices* MainServices() { return gServices; }
void SetMainServices(TMainServices* Services) { gServices = Services; }

IActiveDocument* ActiveDoc() { return gServices; }
ICommandHost* CommandHost() { return gServices; }
IChrome* Chrome() { return gServices; }
IFolders* Folders() { return gServices; }

QString ICommandHost::TitreMenu(const QAction* M) {
  return M ? CleanMenuCaption(M->text()) : QString();
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetMainPreferences) && RegisterStateReset(ResetLastFilter);
}  // namespace
