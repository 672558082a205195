// The finder of the texts of the store by their names: a control, a record's caption or a
// window's designed text (controls/DesignedText.h) names its text of the store, and takes
// the pack's text by that name, framed as it is designed.
#pragma once

#include <QString>

// The text of the store named Id (a name of the store, a derived text's name, or several
// put together with fixed text between them: "GetTrA / GetTrB") for a text designed as
// Designed while a pack is applied (LanguageLoaded), framed as Designed is: its outer
// blanks, a closing " :" or "...", "<...>" around it, a designed capital. A format is
// answered only when the store's text has the same placeholders in the same order; a
// word's text stands before a designed format's rest ("Rouge : %d%%"). An empty text
// without a pack, or for an unknown name or an empty text.
QString StoreTextById(const char* Id, const QString& Designed);

// Makes StoreTextById the finder that every text naming its text of the store asks.
void InstallStoreTextFinder();
