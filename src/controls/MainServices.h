// Everything commands, tools and dialogs need of the main window, as one object: the
// active document (ActiveDocument.h), the command host with the busy state, undo steps
// and Repeat (CommandHost.h), the chrome with the status bar and nested dialogs
// (Chrome.h) and the folders (Folders.h). The main window implements all of them and
// installs itself with SetMainServices; a test installs a small fake instead. Without
// any, MainServices() and each role's accessor give nullptr and callers do nothing.
//
// New code includes only the role it needs and reaches it through ActiveDoc(),
// CommandHost(), Chrome() or Folders(); a dialog uses the document, host and roles it was
// handed when it opened instead (TDialogContext, controls/DlgEx.h), never these.
#pragma once

#include "controls/ActiveDocument.h"
#include "controls/Chrome.h"
#include "controls/CommandHost.h"
#include "controls/Folders.h"
#include "controls/LastFilter.h"
#include "document/ModifInfo.h"
#include "controls/Preferences.h"
#include "document/SelectionMask.h"

class TMainServices : public IActiveDocument, public ICommandHost, public IChrome, public IFolders {
 public:
  ~TMainServices() override = default;
};

TMainServices* MainServices();
// nullptr removes the services (tests do so in their tear-down).
void SetMainServices(TMainServices* Services);
