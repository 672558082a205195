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
#include <initializer_list>

class QObject;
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

// Names the text of the store that Control shows: its window title (a window), its text
// (a label, a button or a menu's action) or its title (a group), designed as the control holds it now. Each
// time the dialog's texts are taken, the control shows StoreText(Id, designed), so its
// English is found by that name and never by its French wording. Returns Control.
template <class TWidget>
TWidget* TextId(TWidget* Control, const char* Id);
void SetTextId(QObject* Control, const char* Id);
// The same for the entries of a list of entries (a choice box's items, a tab bar's
// tabs): Ids[I] names the text of entry I, designed as the entry holds it now; a null
// name leaves its entry as designed.
void SetItemTextIds(QWidget* Control, std::initializer_list<const char*> Ids);

template <class TWidget>
TWidget* TextId(TWidget* Control, const char* Id) {
  SetTextId(Control, Id);
  return Control;
}

// The captions of Root and every widget in it: its window title, labels, buttons, group
// titles, combo box entries, radio group entries, tab names and the items of the menus it
// owns; a text that names its text of the store (SetTextId) takes the store's, each other
// designed text with a translation takes it, the others stay.
void TranslateDesignedTexts(QWidget* Root);
