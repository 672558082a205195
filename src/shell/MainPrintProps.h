// The main window's print and image properties commands (File > "Imprimer..." with its
// toolbar button, File > "Propriétés de l'image") and the save-options question of the
// save hook.
#pragma once

#include <QString>

class TMainForm;

// Finds the two File menu items by name, or adds them above Close, and connects them.
void CreatePrintPropsCommands(TMainForm* Form);
// The save hook asks each format's options (quality, compression...) before writing.
void InstallSaveOptionsHook();

void MenuFichierImprimerClick(TMainForm* Form);
void MenuFichierInfosClick(TMainForm* Form);
// The information text of the active document for the properties box.
QString PropertiesInfoText(TMainForm* Form);
