// The text store: one program-wide text per language-pack getter, named after the getter.
// Each text starts with its built-in French value, or empty where the French form is the
// designed caption of a form or menu; the language loader (LoadDLLTranslation) replaces
// them once at start and nothing else writes them. The texts are listed once, in
// TextList.h, which gives the declarations here and the definitions and the table of
// TextStore.cpp.
//
// The library texts of the same store live with the units that read them: the message
// box, shortcut, picture-dialog, file-size and file texts as the Lib variables of
// controls/LibLang.h (GetDlgYes is LibDlgYes) and the all-images filter name as OeAll of
// files/BmpExtOE.h. StoreTexts() lists them all.
//
// Inside texts a line break is a single carriage return, "&" marks an accelerator and
// format texts take the placeholders of their built-in value, in the same order.
#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

// The texts, declared from the list.
#define GW_TEXT(Name, BuiltIn) extern QString Name;
#define GW_LIBRARY_TEXT(Getter, Variable)
#include "texts/TextList.h"

// One text of the store: the getter name, the variable and its built-in value (UTF-8,
// nullptr for a text without one).
struct TStoreText {
  const char* Name;
  QString* Text;
  const char* BuiltIn;
};

// Every text the loader asks a pack for, library texts included, in the order of the
// getter list. The print unit (GetTrPrnUnit) is no text and is not listed.
const std::vector<TStoreText>& StoreTexts();
// The entry of a getter name, nullptr for a name the store does not hold.
const TStoreText* FindStoreText(const char* Name);
// The built-in value of a text of the store, given by its variable; empty for a text
// without one or a variable the store does not hold.
QString BuiltInStoreText(const QString* Text);
// A text of the store used as a format: the text itself when it holds the placeholders of
// Reference in the same order, else Reference. A language pack's text is never trusted
// to change what the program fills in.
QString CheckedFormat(const QString& Text, const QString& Reference);
// The same checked against the text's built-in value; a text that has none (or that is
// no variable of the store) is taken as it is.
QString CheckedFormat(const QString& Text);
// A format text of the store filled with Args (%s, %d, %%), or its built-in value filled
// when the pack's text holds other placeholders (see controls/LibLang.h).
QString FormatStoreText(const QString& Text, const QVariantList& Args);
// Every text of the store back to its built-in value (or empty).
void ResetTextStore();

// The words after a count: "images" for more than one, else "image" (in lower case); the
// same for "pixels" and "pixel" (zero and one take the singular).
QString PictureWord(int Count);
QString PixelWord(int Count);
