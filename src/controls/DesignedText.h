// The designed French captions of the dialogs in the language of the loaded pack.
//
// Dialogs are built with their French captions and formats, and each caption names its
// text of the store (a command's caption, its values' captions and items:
// commands/CommandRecord.h TCaption; a window's designed text: TDesignedText). The part
// that holds the language texts installs a finder that answers, for such a name, the
// pack's text framed as the caption is designed; without one (no pack loaded) every text
// stays as designed. Dialog forms take the store's texts each time they are shown
// (TDialogFormEx), and formats filled in while a dialog runs are taken by their names
// (StoreText, controls/StoreTextForms.h ValueFormat) before they are filled. A text that
// names none stays as designed.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QObject;
class QWidget;

// Answers the text of the store named Id in the pack's language, framed as Designed is,
// or an empty text to keep the designed one.
using TStoreTextFinder = std::function<QString(const char* Id, const QString& Designed)>;

// Installs the finder (an empty function removes it).
void SetStoreTextFinder(TStoreTextFinder Finder);

// The text to show for a caption designed as Designed whose text of the store is named
// Id: the pack's text when the finder has one, else Designed. A caption without an Id
// stays as designed.
QString StoreText(const char* Id, const QString& Designed);

// A designed text of a window: the name of its text of the store (nullptr for a text the
// packs do not give; a name may put several texts together, see StoreText) and the French
// wording its control is built with. The windows' designed texts are listed once, in the
// text store (texts/DesignedTexts.h); a dialog names them and holds no wording of its own.
struct TDesignedText {
  const char* Id;
  const char* French;
  // The French wording.
  QString Designed() const { return QString::fromUtf8(French); }
  // The text to show: the pack's, framed as designed, else the French wording.
  QString Text() const { return StoreText(Id, Designed()); }
};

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

// Control shows Text's designed wording (its window title, text or title, as SetTextId
// reads it) and names its text of the store. Returns Control.
void SetDesignedText(QObject* Control, const TDesignedText& Text);
template <class TWidget>
TWidget* TextId(TWidget* Control, const TDesignedText& Text) {
  SetDesignedText(Control, Text);
  return Control;
}
// The entries of Control (a choice box, a radio group, a tab bar) take Texts' designed
// wordings, in order, and name their texts of the store: a choice box gets the entries it
// lacks, a radio group is made of them (TRadioGroup::SetItems), a tab bar keeps its count.
void SetItemTexts(QWidget* Control, std::initializer_list<TDesignedText> Texts);
// The designed wordings of Texts, in order.
QStringList DesignedTexts(std::initializer_list<TDesignedText> Texts);

// The captions of Root and every widget in it: its window title, labels, buttons, group
// titles, combo box entries, radio group entries, tab names and the items of the menus it
// owns; a text that names its text of the store (SetTextId) takes the store's, the others
// stay.
void TranslateDesignedTexts(QWidget* Root);
