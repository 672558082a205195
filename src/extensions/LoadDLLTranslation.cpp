#include "extensions/LoadDLLTranslation.h"
#include "platform/ProgramState.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <optional>

#include "controls/FilesFind.h"
#include "controls/LibLang.h"
#include "document/MyGraphic.h"
#include "extensions/DerivedTexts.h"
#include "texts/TextStore.h"
#include "langpack/LangPackGetter.h"
#include "platform/LibraryFile.h"

bool LanguageLoaded = false;
int LanguagePrintUnit = 0;
TTranslationHooks TranslationHooks;

namespace {

// Every call into a pack passes this length and a buffer one code unit longer.
constexpr int32_t MaxTextLength = 1000;
using TTransferBuffer = std::array<char16_t, MaxTextLength + 1>;

// The product name that starts the three file-type descriptions.
const QString ProductPrefix = QStringLiteral("Glimmerwork ");

// A loaded pack, unloaded when it goes out of scope.
class TPackLibrary {
 public:
  explicit TPackLibrary(const QString& FileName) {
    // Only an absolute path (the loader must never search the library path or the
    // working directory for a pack), and only a whole library: a pack cut short by an
    // interrupted copy would bring the program down inside the loader at every start.
    Handle = OpenLibraryFile(FileName);
  }
  ~TPackLibrary() {
    if (Handle) dlclose(Handle);
  }
  TPackLibrary(const TPackLibrary&) = delete;
  TPackLibrary& operator=(const TPackLibrary&) = delete;

  bool Loaded() const { return Handle != nullptr; }
  TLanguageTextGetter Getter(const char* Name) const {
    return reinterpret_cast<TLanguageTextGetter>(dlsym(Handle, Name));
  }

 private:
  void* Handle = nullptr;
};

// Calls a getter and reads its text through the pointer it returns. The pack is asked for
// at most MaxTextLength code units, and no more than that is read, whether or not the
// getter wrote its terminating zero. A getter that returns no text gives nullopt.
std::optional<QString> CallGetter(TLanguageTextGetter Getter, TTransferBuffer& Buffer) {
  Buffer.fill(0);
  const char16_t* Text = Getter(Buffer.data(), MaxTextLength);
  if (!Text) return std::nullopt;
  qsizetype Length = 0;
  while (Length < MaxTextLength && Text[Length] != 0) ++Length;
  return QString::fromUtf16(Text, Length);
}

// The texts that the loader composes from the ones it copied.
void DeriveTexts() {
  if (!GetTrMnuSelection.isEmpty()) LibSelectionFileDesc = ProductPrefix + GetTrMnuSelection;
  if (!GetTrMnuImage.isEmpty()) LibImageFileDesc = ProductPrefix + GetTrMnuImage;
  if (!GetTrMnuImageProperties.isEmpty()) LibMnuImageProperties = GetTrMnuImageProperties;
  if (!GetTrLblModeTransparent.isEmpty()) LibLblModeTransparent = GetTrLblModeTransparent;
  if (!GetTrMnuModeRGBA.isEmpty()) LibMnuModeRGBA = GetTrMnuModeRGBA;
  if (!GetTrMnuAnimatedGif.isEmpty()) LibMnuAnimatedGif = GetTrMnuAnimatedGif;
  LayeredFileErrorText = LibShpMsgStreamError;
  if (GetTrFmtFileDate.isEmpty()) {
    const QLocale Locale = QLocale::system();
    GetTrFmtFileDate = Locale.dateFormat(QLocale::ShortFormat) + u' ' + Locale.timeFormat(QLocale::ShortFormat);
  }
  LibPathFileDesc = ProductPrefix + GetTrMnuPath;
}

}  // namespace

QString FileDateDateFormat() {
  const QLocale Locale;
  const QString ShortDate = Locale.dateFormat(QLocale::ShortFormat);
  if (GetTrFmtFileDate == ShortDate + u' ' + Locale.timeFormat(QLocale::ShortFormat)) return ShortDate;
  return GetTrFmtFileDate.section(u' ', 0, 0).trimmed();
}

bool LoadTranslationLibrary(const QString& FileName, QStringList* Missing) {
  const TPackLibrary Pack(FileName);
  if (!Pack.Loaded()) return false;
  TTransferBuffer Buffer;

  const TLanguageTextGetter Compatibility = Pack.Getter("GetCompatibility");
  if (!Compatibility) return false;
  const std::optional<QString> Version = CallGetter(Compatibility, Buffer);
  if (!Version || *Version != QString::fromUtf16(LanguagePackVersion)) return false;

  for (const TStoreText& T : StoreTexts()) {
    const TLanguageTextGetter Getter = Pack.Getter(T.Name);
    if (!Getter) {
      if (Missing) *Missing << QLatin1String(T.Name);
      continue;
    }
    if (const std::optional<QString> Text = CallGetter(Getter, Buffer)) *T.Text = *Text;
  }
  if (const TLanguageTextGetter PrintUnit = Pack.Getter("GetTrPrnUnit")) {
    const std::optional<QString> Text = CallGetter(PrintUnit, Buffer);
    bool Ok = false;
    const int Value = Text ? Text->toInt(&Ok) : 0;
    LanguagePrintUnit = Ok ? Value : 0;
  } else if (Missing) {
    *Missing << QStringLiteral("GetTrPrnUnit");
  }
  DeriveTexts();
  return true;
}

bool FindTranslationIn(const QString& Folder) {
  const std::optional<QStringList> Files = FindFiles(Folder, QStringLiteral("*.plg"), false);
  if (!Files) return false;
  for (const QString& File : *Files) {
    if (TranslationHooks.ShowCandidate) TranslationHooks.ShowCandidate(QFileInfo(File).fileName());
    if (LoadTranslationLibrary(File)) return true;
  }
  return false;
}

QStringList TranslationFolders(const QString& ProgramFolder) {
  return {QDir::cleanPath(ProgramFolder), QDir::cleanPath(ProgramFolder + QStringLiteral("/../lib/glimmerwork"))};
}

bool FindTranslation() {
  for (const QString& Folder : TranslationFolders(QCoreApplication::applicationDirPath()))
    if (FindTranslationIn(Folder)) return true;
  return false;
}

void ResetLanguageState() {
  LanguageLoaded = false;
  LanguagePrintUnit = 0;
  TranslationHooks = TTranslationHooks{};
  ResetTextStore();
  ResetDerivedTexts();
  LayeredFileErrorText = QStringLiteral("Fichier de données invalide !");
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetLanguageState);
}  // namespace
