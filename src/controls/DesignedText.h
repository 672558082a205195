// The designed French captions of the dialogs in the language of the loaded pack.
//
// Dialogs are built with their French captions and formats. The part that holds the
// language texts installs a translator that answers, for a designed text, the pack's text
// of the same meaning; without one (no pack loaded) every text stays as designed.
// Dialog forms take the translation each time they are shown (TDialogFormEx), and formats
// filled in while a dialog runs pass through DesignedText before they are filled.
//
// A caption that names its text of the store (a command's caption, its values' captions
// and items: commands/CommandRecord.h TCaption) is found by that name instead
// (StoreText), whatever its French wording.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Answers the text for a designed one, or an empty text to keep the designed one.
using TCaptionTranslator = std::function<QString(const QString& Designed)>;

// Installs the translator (an empty function removes it).
void SetCaptionTranslator(TCaptionTranslator Translator);

// Answers the text of the store named Id in the pack's language, framed as Designed is,
// or an empty text to keep the designed one.
using TStoreTextFinder = std::function<QString(const char* Id, const QString& Designed)>;

// Installs the finder (an empty function removes it).
void SetStoreTextFinder(TStoreTextFinder Finder);

// The text to show for a caption designed as Designed whose text of the store is named
// Id: the pack's text when the finder has one, else Designed. A caption without an Id
// stays as designed.
QString StoreText(const char* Id, const QString& Designed);

// The text to show for a designed caption or format: its translation, else itself.
QString DesignedText(const QString& Designed);

// The captions of Root and every widget in it: its window title, labels, buttons, group
// titles, combo box entries, radio group entries, tab names and the items of the menus it
// owns; each designed text with a
// translation takes it, the others stay.
void TranslateDesignedTexts(QWidget* Root);
