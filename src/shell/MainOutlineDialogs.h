// The outline and fill dialog in the main window: its Edit menu item.
#pragma once

#include <QString>

class TMainForm;
class TCRBaseForm;
class TCRForm;

// Binds the item "Contour et remplissage..." of the Edit menu.
void CreateOutlineDialogCommands(TMainForm* F);
// The dialog once it was opened (nullptr before).
TCRForm* OutlineFillForm();
// With a language pack: the caption of the menu item, and the pack's texts for the
// buttons, the colour and style labels and the opacity.
void TranslateOutlineDialog(TCRBaseForm* D, const QString& MenuCaption);
