// The rows of the table of command dialogs (dialogs/CommandDialogs.h) for the layer
// options: Layer > Options (the options dialog of a bitmap, colour or adjustment layer,
// the text dialog of a text layer; an unlocked, visible layer only) and the new colour and
// adjustment layers, made as the options last confirmed say and then shown in the options
// dialog, whose OK makes the step that creates the layer and whose cancel takes it away
// again. Each makes its own step; what follows in the window goes through the layer
// window role it is handed (controls/LayerWindow.h).
#pragma once

#include <vector>

#include "controls/CommandDialog.h"

const std::vector<TCommandDialog>& LayerOptionsDialogs();
