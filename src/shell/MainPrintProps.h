// The main window's print and image properties commands (File > "Imprimer..." with its
// toolbar button, File > "Propriétés de l'image"); the save-options question of the save
// hook (ISaveOptionsPart's own answer) lives here too.
#pragma once

#include <QString>

class TMainForm;

// Finds the two File menu items by name, or adds them above Close, and connects them.
void CreatePrintPropsCommands(TMainForm* Form);

void MenuFichierImprimerClick(TMainForm* Form);
void MenuFichierInfosClick(TMainForm* Form);
