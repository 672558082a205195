/*
 * Keeps the bridge's texts in one array indexed by TBridgeText. Reading or loading fills it with
 * the built-in French first, and a language file then replaces single entries, so a key missing
 * from the file keeps its French text.
 */
#include "companions/bridge/BridgeTexts.h"

#include <QFileInfo>
#include <array>

#include "platform/IniFiles.h"
#include "platform/ProgramState.h"

namespace Bridge {

namespace {

struct TEntry {
  const char* Key;
  const char* BuiltIn;
};

// Rows are found by the enum's value, so they must stay in the order of TBridgeText.
constexpr std::array<TEntry, size_t(TBridgeText::Count)> Entries{{
    {"Run", "Lancer"},
    {"Restore", "Restaurer"},
    {"Ok", "Ok"},
    {"Cancel", "Annuler"},
    {"Filters8bf", "Filtres 8bf"},
    {"ModeRgba", "Mode RGBA"},
    {"Plugins", "Modules Glimmerwork"},
    {"NoCategory", "<Inconu>"},
    {"Ready", "Prêt"},
    {"Export", "Export"},
    {"24bits", "24-bits"},
    {"Alpha", "Alpha"},
    {"NotSupported", "Debug: %s not supported !"},
}};

std::array<QString, size_t(TBridgeText::Count)> Texts;
bool Filled = false;

void Fill() {
  if (Filled) return;
  for (size_t I = 0; I < Entries.size(); ++I) Texts[I] = QString::fromUtf8(Entries[I].BuiltIn);
  Filled = true;
}

// Initialising this constant is what registers the reset; its value is not used further.
const bool Registered = RegisterStateReset(&ResetBridgeTexts);

}  // namespace

void ResetBridgeTexts() {
  Filled = false;
  Fill();
}

QString BridgeText(TBridgeText Id) {
  (void)Registered;
  Fill();
  return Texts[size_t(Id)];
}

QString BridgeTextKey(TBridgeText Id) { return QString::fromLatin1(Entries[size_t(Id)].Key); }

void LoadBridgeLanguage(const QString& LngFile, const QString& Code) {
  Fill();
  if (Code.isEmpty() || Code == u"FR" || !QFileInfo(LngFile).isFile()) return;
  const TIniFile Ini(LngFile);
  const QString Missing = QStringLiteral("ERR");
  for (size_t I = 0; I < Entries.size(); ++I) {
    // "ERR" marks an absent key, so an entry whose text is exactly "ERR" also leaves the present
    // text in place.
    const QString V = Ini.ReadString(Code, QString::fromLatin1(Entries[I].Key), Missing);
    // A format text must keep its one placeholder.
    if (TBridgeText(I) == TBridgeText::NotSupported && V.count(QStringLiteral("%s")) != 1) continue;
    if (V != Missing) Texts[I] = V;
  }
}

}  // namespace Bridge
