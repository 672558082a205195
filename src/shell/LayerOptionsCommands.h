// The commands of the layer options dialog and the layer export: Layer > Options on a
// bitmap, colour or adjustment layer, the new colour and adjustment layers made from the
// remembered options and then shown in the options dialog, and Layer > Export.
#pragma once

class TMainForm;
class TOpCalqueForm;
class TExportLayerForm;

void BindLayerOptionsCommands(TMainForm* F);

// The options dialog on the current layer (an existing one); nothing when that layer is
// locked or hidden.
void ShowLayerOptions(TMainForm* F);

// The options dialog, made once and tied to the main window.
TOpCalqueForm* LayerOptionsForm(TMainForm* F);

// The options last confirmed for bitmap layers (opacity, shadow) given to the current
// layer, a bitmap layer just made; false without one.
bool ApplyRememberedBitmapOptions(TMainForm* F);

// The dialogs, once made (nullptr before their first opening).
TOpCalqueForm* LayerOptionsDialog();
TExportLayerForm* LayerExportDialog();
