#include "controls/SelectionCommands.h"

namespace {
TSelectionCommands* GSelectionCommands = nullptr;
}

TSelectionCommands* SelectionCommands() { return GSelectionCommands; }
void SetSelectionCommands(TSelectionCommands* Commands) { GSelectionCommands = Commands; }
