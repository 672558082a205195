// The designed French captions of the dialogs in the language of the loaded pack.
//
// Dialogs are built with their French captions and formats. The part that holds the
// language texts installs a translator that answers, for a designed text, the pack's text
// of the same meaning; without one (no pack loaded) every text stays as designed.
// Dialog forms take the translation each time they are shown (TDialogFormEx), and formats
// filled in while a dialog runs pass through DesignedText before they are filled.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Answers the text for a designed one, or an empty text to keep the designed one.
using TCaptionTranslator = std::function<QString(const QString& Designed)>;

// Installs the translator (an empty function removes it).
void SetCaptionTranslator(TCaptionTranslator Translator);

// The text to show for a designed caption or format: its translation, else itself.
QString DesignedText(const QString& Designed);

// The captions of Root and every widget in it: its window title, labels, buttons, group
// titles, combo box entries, radio group entries, tab names and the items of the menus it
// owns; each designed text with a
// translation takes it, the others stay.
void TranslateDesignedTexts(QWidget* Root);
