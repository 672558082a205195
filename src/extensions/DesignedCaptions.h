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

// The designed French captions (without their frame) and formats that the store has a
// text for: what DesignedCaption answers for.
QStringList DesignedFrenchTexts();

// Makes DesignedCaption the translator of the dialogs' designed texts, and installs the
// finder of the texts that name their text of the store (extensions/StoreTextFinder.h).
void InstallDesignedCaptions();
