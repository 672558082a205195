// The bridge's own texts: built-in French, each replaceable from the bridge's language
// file (its executable's path with ".lng": an INI file with a section per language code,
// keys as below).
#pragma once

#include <QString>

namespace Bridge {

enum class TBridgeText {
  Run,           // "Lancer"
  Restore,       // "Restaurer"
  Ok,            // "Ok"
  Cancel,        // "Annuler"
  Filters8bf,    // "Filtres 8bf"
  ModeRgba,      // "Mode RGBA"
  Plugins,       // "Modules Glimmerwork"
  NoCategory,    // "<Inconu>"
  Ready,         // "Prêt"
  Export,        // "Export"
  Bits24,        // "24-bits"
  Alpha,         // "Alpha"
  NotSupported,  // "Debug: %s not supported !"
  Count
};

QString BridgeText(TBridgeText Id);
// The key of a text in the language file.
QString BridgeTextKey(TBridgeText Id);
// Reads the section Code of the language file LngFile: each key present replaces its
// text. Nothing is read for "FR" or an empty code, or when the file does not exist.
void LoadBridgeLanguage(const QString& LngFile, const QString& Code);
// Back to the built-in texts.
void ResetBridgeTexts();

}  // namespace Bridge
