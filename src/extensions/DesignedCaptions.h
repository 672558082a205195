// The designed French captions and formats of the dialogs, paired with the store's texts
// of the same meaning: the translator that controls/DesignedText.h asks for them.
#pragma once

#include <QString>
#include <QStringList>

// The store's text for a designed caption or format while a pack is applied
// (LanguageLoaded), else an empty text (the designed one stays). A caption keeps its
// designed frame: outer blanks, a closing " :" or "...", "<...>" around it, and a
// "(...)" part after it when that part has a text too. A format is answered only when the
// store's text has the same placeholders in the same order.
QString DesignedCaption(const QString& Designed);

// The text of the store named Id (a name of commands/CommandRecord.h TCaption: one text,
// or several put together) for a caption designed as Designed while a pack is applied,
// framed as Designed is; a format is answered only with the same placeholders. An empty
// text without a pack, or for an unknown name or an empty text.
QString StoreTextById(const char* Id, const QString& Designed);

// The designed French captions (without their frame) and formats that the store has a
// text for: what DesignedCaption answers for.
QStringList DesignedFrenchTexts();

// Makes DesignedCaption the translator of the dialogs' designed texts, and StoreTextById
// the finder of the captions that name their text.
void InstallDesignedCaptions();
