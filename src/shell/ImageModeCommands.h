// The Image and Layer menus' commands that open on no row of the table of command dialogs:
// the duplicate of the image, the crops, the automatic transparency, the edge effects and
// radial gradients of the layer's mask, the flip and turn buttons and the quick-adjust
// buttons. (The colour modes, the flips and turns and the mask's dialogs open through the
// table, shell/CommandOpening.h.)
#pragma once

class QObject;
class TMainForm;

// Binds the items of these commands in the main window's menus.
void BindImageModeCommands(TMainForm* F);

// "Recadrer": without a shown selection it proposes one; with one it crops the image
// (from the Image menu, or with the background current) or the current layer to it.
void MenuImageRecadrerClick(TMainForm* F, QObject* Sender);
// "Recadrage automatique": the background loses its uniform border (or its transparent
// border when it has an alpha mask); the layers above keep their place on the picture.
void MenuImageRecadrerAutoClick(TMainForm* F, QObject* Sender);
// "Transparence automatique": the region outside (or, with Inside, inside) the selection
// becomes the background's key colour and the background is keyed with it.
void MenuTransAutoClick(TMainForm* F, bool Inside);
// "Radial" and "Radial inversé": a radial transparency gradient over the selection that
// never makes a pixel more opaque than it was.
void MenuCalqueDegradeRadialClick(TMainForm* F, bool Inverse);
