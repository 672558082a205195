// The layer options in the main window: what follows the options dialog there (the role
// its rows are handed, dialogs/LayerOptionsDialogs.h), Layer > Options from a double-click,
// and the options last confirmed given to a new bitmap layer.
#pragma once

class ILayerWindow;
class TMainForm;
class TOpCalqueForm;
class TExportLayerForm;

// What follows the layer options dialog in F: new colour and adjustment layers, the
// options confirmed, a new layer's cancel, the titles of F's items.
ILayerWindow* LayerWindow(TMainForm* F);

// Layer > Options from a double-click on the image (OnImage) or on a row of the layers
// panel; nothing while a dialog is open or the menus are locked.
void OpenLayerOptionsByClick(TMainForm* F, bool OnImage);

// The options last confirmed for bitmap layers (opacity, shadow) given to the current
// layer, a bitmap layer just made; false without one.
bool ApplyRememberedBitmapOptions(TMainForm* F);

// The dialogs, once made (nullptr before their first opening).
TOpCalqueForm* LayerOptionsDialog();
TExportLayerForm* LayerExportDialog();
