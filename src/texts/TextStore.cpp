#include "texts/TextStore.h"
#include "platform/ProgramState.h"

#include <cstring>
#include <iterator>

#include "controls/LibLang.h"
#include "files/BmpExtOE.h"

#define GW_TEXT(Name, BuiltIn) QString Name;
#define GW_LIBRARY_TEXT(Getter, Variable)
#include "texts/TextList.h"

namespace {

// Marks a library text, whose built-in value is kept by its own unit.
const char LibraryText[] = "";

// The texts in the order of the getter list, with their built-in values.
const TStoreText Texts[] = {
#define GW_TEXT(Name, BuiltIn) {#Name, &Name, BuiltIn},
#define GW_LIBRARY_TEXT(Getter, Variable) {#Getter, &Variable, LibraryText},
#include "texts/TextList.h"
};

// The built-in value of the all-images filter name, the one library text that
// controls/LibLang does not keep.
const char* const OeAllBuiltIn = "Toutes les images";

const char* LibBuiltIn(const QString* Text) {
  if (Text == &OeAll) return OeAllBuiltIn;
  for (const TLibText& T : LibTexts())
    if (T.Text == Text) return T.BuiltIn;
  return nullptr;
}

void ResetOwnTexts() {
  for (const TStoreText& T : Texts)
    if (T.BuiltIn != LibraryText) *T.Text = T.BuiltIn ? QString::fromUtf8(T.BuiltIn) : QString();
}

// The own texts hold their built-in values from the start.
const bool OwnTextsReady = (ResetOwnTexts(), true);

}  // namespace

const std::vector<TStoreText>& StoreTexts() {
  static const std::vector<TStoreText> Table = [] {
    std::vector<TStoreText> All;
    All.reserve(std::size(Texts));
    for (const TStoreText& T : Texts)
      All.push_back(T.BuiltIn == LibraryText ? TStoreText{T.Name, T.Text, LibBuiltIn(T.Text)} : T);
    return All;
  }();
  return Table;
}

const TStoreText* FindStoreText(const char* Name) {
  for (const TStoreText& T : StoreTexts())
    if (std::strcmp(T.Name, Name) == 0) return &T;
  return nullptr;
}

QString BuiltInStoreText(const QString* Text) {
  for (const TStoreText& T : StoreTexts())
    if (T.Text == Text) return T.BuiltIn ? QString::fromUtf8(T.BuiltIn) : QString();
  return QString();
}

QString CheckedFormat(const QString& Text, const QString& Reference) {
  return SamePlaceholders(Text, Reference) ? Text : Reference;
}

QString CheckedFormat(const QString& Text) {
  const QString BuiltIn = BuiltInStoreText(&Text);
  return BuiltIn.isEmpty() ? Text : CheckedFormat(Text, BuiltIn);
}

QString FormatStoreText(const QString& Text, const QVariantList& Args) {
  const QString BuiltIn = BuiltInStoreText(&Text);
  return FormatLibText(Text, BuiltIn.isEmpty() ? Text : BuiltIn, Args);
}

QString PictureWord(int Count) { return (Count > 1 ? GetTrLblPictures : GetTrLblPicture).toLower(); }

QString PixelWord(int Count) { return Count > 1 ? GetTrLblPixels : GetTrLblPixel; }

void ResetTextStore() {
  ResetOwnTexts();
  ResetLibTexts();
  OeAll = QString::fromUtf8(OeAllBuiltIn);
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetTextStore);
}  // namespace
