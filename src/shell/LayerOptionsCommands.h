// The commands of the layer options dialog and the layer export: Layer > Options (the
// options dialog of a bitmap, colour or adjustment layer, the text dialog of a text layer),
// the new colour and adjustment layers made from the remembered options and then shown in
// the options dialog, and Layer > Export. Options and Export open through the table of
// command dialogs.
#pragma once

class TMainForm;
class TOpCalqueForm;
class TExportLayerForm;

void BindLayerOptionsCommands(TMainForm* F);

// Layer > Options from a double-click on the image (OnImage) or on a row of the layers
// panel; nothing while a dialog is open or the menus are locked.
void OpenLayerOptionsByClick(TMainForm* F, bool OnImage);

// The options dialog, made once and tied to the main window.
TOpCalqueForm* LayerOptionsForm(TMainForm* F);

// The options last confirmed for bitmap layers (opacity, shadow) given to the current
// layer, a bitmap layer just made; false without one.
bool ApplyRememberedBitmapOptions(TMainForm* F);

// The dialogs, once made (nullptr before their first opening).
TOpCalqueForm* LayerOptionsDialog();
TExportLayerForm* LayerExportDialog();
