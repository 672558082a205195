#include "controls/MainServices.h"

#include <QAction>

#include "controls/FoncUtils.h"

TLastFilter LastFilter;
bool AutoResetOption = true;
bool PreserveExif = true;
bool AutoToneMap = true;
bool SaveDefault = false;

void ResetMainPreferences() {
  AutoResetOption = true;
  PreserveExif = true;
  AutoToneMap = true;
  SaveDefault = false;
}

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
