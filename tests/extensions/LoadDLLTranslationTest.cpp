#include "extensions/LoadDLLTranslation.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>

#include "controls/LibLang.h"
#include "document/LayerStream.h"
#include "document/MyGraphic.h"
#include "extensions/PlgDlg.h"
#include "texts/TextStore.h"
#include "extensions/Wallpaper.h"
#include "files/BmpExtOE.h"
#include "plugins/PluginHost.h"

namespace {

const QString EnglishPack = QString::fromLocal8Bit(GW_LANGPACK_FILE);
const QString OldVersionPack = QString::fromLocal8Bit(GW_OLDVERSIONPACK_FILE);
const QString BlankVersionPack = QString::fromLocal8Bit(GW_BLANKVERSIONPACK_FILE);
const QString NoVersionPack = QString::fromLocal8Bit(GW_NOVERSIONPACK_FILE);
const QString PartialPack = QString::fromLocal8Bit(GW_PARTIALPACK_FILE);
const QString HostilePack = QString::fromLocal8Bit(GW_HOSTILEPACK_FILE);

class LoadTranslation : public ::testing::Test {
 protected:
  void SetUp() override { ResetLanguageState(); }
  void TearDown() override { ResetLanguageState(); }
};

TEST_F(LoadTranslation, EnglishPackFillsTheStore) {
  QStringList Missing;
  ASSERT_TRUE(LoadTranslationLibrary(EnglishPack, &Missing));
  // Every getter the store asks for is found.
  EXPECT_EQ(Missing, QStringList{});

  struct Case {
    const QString* Text;
    const char* Expected;
  };
  const Case Cases[] = {
      {&GetTrDlgBatch5, "Do you want to cancel the batch processing ?"},
      {&GetTrBtnOk, "Ok"},
      {&GetTrMnuNew, "New"},
      {&GetTrCode, "EN"},
      {&GetTrLanguage, "English/English"},
      {&GetTrLblExif, "EXIF"},
      {&GetTrFmtHue, "Hue : %d°"},
      {&GetTrDlgImage7, "Rename image \"%s\"\rto \"%s\" ?"},
      {&GetTrLblDelay2, "<== Enter 0 to skip this layer"},
      {&GetTrMnuSelFringe, "Fringe"},
      {&GetTrMnuScanlines1, "Black lines"},
      {&GetTrMnuScanlines2, "White lines"},
      {&GetTrMnuAutoEqualize, "Automatic equalization"},
      {&LibDlgYes, "&Yes"},
      {&LibMnuShift, "Shift+"},
      {&LibDlgKb, "Kb"},
      {&OeAll, "All images"},
      {&GetTrLblCommonImages, "Most common images"},
      // Composed by the loader.
      {&LibImageFileDesc, "Glimmerwork Image"},
      {&LibSelectionFileDesc, "Glimmerwork Selection"},
      {&LibPathFileDesc, "Glimmerwork Vectorial path"},
      {&LibMnuModeRGBA, "RGBA (Alpha channel)"},
      {&LibLblModeTransparent, "Transparency"},
      {&LibMnuImageProperties, "Image properties"},
      {&LibMnuAnimatedGif, "Animated GIF"},
      {&LayeredFileErrorText, "Invalid data file !"},
  };
  for (const Case& C : Cases) EXPECT_EQ(*C.Text, QString::fromUtf8(C.Expected)) << C.Expected;
  EXPECT_EQ(InvalidDataText(), QStringLiteral("Invalid data file !"));
  EXPECT_EQ(LanguagePrintUnit, 1);
  // The pack leaves the file-date pattern empty: the locale's short date and time stand in.
  const QLocale Locale = QLocale::system();
  EXPECT_EQ(GetTrFmtFileDate, Locale.dateFormat(QLocale::ShortFormat) + u' ' + Locale.timeFormat(QLocale::ShortFormat));
}

// The date part of the file date format is the text before its first blank, except for
// the format the loader makes from the locale, whose short date comes whole even where it
// holds blanks (the C locale's "d MMM yyyy").
TEST_F(LoadTranslation, TheFileDateFormatsDatePartKeepsTheLocalesShortDateWhole) {
  const QLocale Saved;
  const QLocale C = QLocale::c();
  QLocale::setDefault(C);
  const QString ShortDate = C.dateFormat(QLocale::ShortFormat);
  ASSERT_TRUE(ShortDate.contains(u' ')) << ShortDate.toStdString();
  struct Case {
    QString Format, DatePart;
  };
  const Case Cases[] = {
      {ShortDate + u' ' + C.timeFormat(QLocale::ShortFormat), ShortDate},
      {QStringLiteral("dd/MM/yyyy hh:mm"), QStringLiteral("dd/MM/yyyy")},
      {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd")},
      {QString(), QString()},
  };
  for (const Case& K : Cases) {
    GetTrFmtFileDate = K.Format;
    EXPECT_EQ(FileDateDateFormat(), K.DatePart) << K.Format.toStdString();
  }
  QLocale::setDefault(Saved);
}

// The plug-in about box dates the library file with that date part: under the C locale,
// with the format the loader made from it, the whole date and not the day alone.
TEST_F(LoadTranslation, ThePluginAboutBoxShowsTheWholeDateUnderTheCLocale) {
  const QLocale Saved;
  const QLocale C = QLocale::c();
  QLocale::setDefault(C);
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TPluginItem Item;
  Item.FileName = Dir.filePath(QStringLiteral("Sample.gwl"));
  Item.Caption = QStringLiteral("Sample|Sample");
  {
    QFile F(Item.FileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("plug-in");
    // Flushed first: bytes still buffered would be written at close and date the file today.
    ASSERT_TRUE(F.flush());
    ASSERT_TRUE(F.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(10, 20)), QFileDevice::FileModificationTime));
  }
  GetTrFmtFileDate = C.dateFormat(QLocale::ShortFormat) + u' ' + C.timeFormat(QLocale::ShortFormat);
  {
    TPlgDlgForm Box;
    Box.SetPlugin(Item, {});
    EXPECT_EQ(Box.LblVersion->text(), QStringLiteral("16 Dec 2026"));
  }
  QLocale::setDefault(Saved);
}

TEST_F(LoadTranslation, MissingGettersKeepTheBuiltInTexts) {
  QStringList Missing;
  ASSERT_TRUE(LoadTranslationLibrary(PartialPack, &Missing));
  EXPECT_TRUE(Missing.contains(QStringLiteral("GetTrMnuPath")));
  EXPECT_TRUE(Missing.contains(QStringLiteral("GetDlgNo")));
  EXPECT_FALSE(Missing.contains(QStringLiteral("GetTrDlgBatch5")));

  struct Case {
    const QString* Text;
    const char* Expected;
  };
  const Case Cases[] = {
      // From the pack.
      {&GetTrDlgBatch5, "Stapel abbrechen ?"},
      {&GetTrBtnOk, "OK"},
      {&GetTrCode, "DE"},
      {&LibDlgYes, "&Ja"},
      {&OeAll, "Alle Bilder"},
      {&GetTrFmtFileDate, "dd.MM.yyyy HH:mm"},
      // An empty text from the pack empties the store's text.
      {&GetTrStaReady, ""},
      // Not in the pack: the built-in French text, or nothing.
      {&GetTrDlgBatch6, "Voulez-vous enregistrer les paramètres actuels ?"},
      {&LibDlgNo, "&Non"},
      {&GetTrLanguage, "French/Français"},
      {&GetTrMnuOpen, ""},
      // A getter that returns no text leaves the store's text alone.
      {&GetTrDlgMain3, "Détection des bords impossible !"},
      // Composed: an empty selection name keeps the built-in description, the path
      // description is "Glimmerwork " and the pack's (missing) path name.
      {&LibImageFileDesc, "Glimmerwork Bild"},
      {&LibSelectionFileDesc, "Glimmerwork Sélection"},
      {&LibPathFileDesc, "Glimmerwork "},
      {&LibMnuModeRGBA, "RVBA (couche Alpha)"},
      {&LayeredFileErrorText, "Fichier de données invalide !"},
  };
  for (const Case& C : Cases) EXPECT_EQ(*C.Text, QString::fromUtf8(C.Expected)) << C.Expected;
  // "abc" is no number.
  EXPECT_EQ(LanguagePrintUnit, 0);
}

TEST_F(LoadTranslation, LongTextsAreCutAtTheBuffer) {
  ASSERT_TRUE(LoadTranslationLibrary(PartialPack));
  // 1500 code units in the pack arrive cut to 1000.
  ASSERT_EQ(GetTrDlgMain1.size(), 1000);
  for (qsizetype I = 0; I < GetTrDlgMain1.size(); ++I) ASSERT_EQ(GetTrDlgMain1[I], QChar(char16_t(u'0' + I % 10))) << I;
  // A getter that fills the buffer without a terminating zero is read up to the buffer's
  // length and no further.
  EXPECT_EQ(GetTrDlgMain2, QString(1000, u'x'));
}

// Whatever a pack holds, the places that fill its format texts get the placeholders they
// fill, and the file name it gives stays a name inside the program's folder.
TEST_F(LoadTranslation, EveryKindOfPackLoadsSafely) {
  struct Case {
    const char* Title;
    const QString* Pack;
    bool Accepted;
    const char* Code;
    const char* LayerName;        // layer 3
    const char* Untitled;         // untitled 2
    const char* Rename;           // "a" to "b"
    const char* Example;          // "x_001"
    const char* Exploring;        // 5 pictures
    const char* OpacityFormat;    // as the outline dialog takes it
    const char* WidthFormat;      // as the fringe dialog takes it
    const char* ToleranceFormat;  // as the mask colour dialog takes it
    const char* Wallpaper;        // file name in the wallpaper folder
  };
  const Case Cases[] = {
      {"compatible", &EnglishPack, true, "EN", "Layer 3", "Untitled 2", "Rename image \"a\"\rto \"b\" ?", "Example : x_001",
       "Exploring : 5 image(s)", "Opacity : %d%%", "Width : %d", "Tolerance : %d", "Glimmerwork-Wallpaper.bmp"},
      {"wrong version", &OldVersionPack, false, "FR", "Calque 3", "Sans titre 2", "Renommer l'image \"a\"\ren \"b\" ?",
       "Exemple : x_001", "Exploration : 5 image(s)", "Opacité : %d%%", "Largeur : %d", "Tolérance : %d",
       "Papier-peint-Glimmerwork.bmp"},
      {"missing getters", &PartialPack, true, "DE", "Calque 3", "Sans titre 2", "Renommer l'image \"a\"\ren \"b\" ?",
       "Exemple : x_001", "Exploration : 5 image(s)", "Opacité : %d%%", "Largeur : %d", "Tolérance : %d",
       "Papier-peint-Glimmerwork.bmp"},
      // Texts with other placeholders give way to the built-in ones; the one whose
      // placeholders match is taken; the over-long one too gives way.
      {"placeholders changed", &HostilePack, true, "XX", "Calque 3", "Sans titre 2",
       "Renommer l'image \"a\"\ren \"b\" ?", "Exemple : x_001", "Exploration : 5 image(s)", "Opacité : %d%%",
       "Largeur : %d", "Tolerance = %d", "evil.desktop"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    ResetLanguageState();
    EXPECT_EQ(LoadTranslationLibrary(*C.Pack), C.Accepted);
    EXPECT_EQ(GetTrCode, QString::fromUtf8(C.Code));
    EXPECT_EQ(FormatStoreText(GetTrFmtLayerName, {3}), QString::fromUtf8(C.LayerName));
    EXPECT_EQ(FormatStoreText(GetTrFmtUntitled, {2}), QString::fromUtf8(C.Untitled));
    EXPECT_EQ(FormatStoreText(GetTrDlgImage7, {QStringLiteral("a"), QStringLiteral("b")}), QString::fromUtf8(C.Rename));
    EXPECT_EQ(FormatStoreText(GetTrFmtSequenceExample, {QStringLiteral("x_001")}), QString::fromUtf8(C.Example));
    EXPECT_EQ(FormatStoreText(GetTrStaFmtExploring, {5}), QString::fromUtf8(C.Exploring));
    EXPECT_EQ(CheckedFormat(GetTrFmtOpacity), QString::fromUtf8(C.OpacityFormat));
    EXPECT_EQ(CheckedFormat(GetTrFmtWidth), QString::fromUtf8(C.WidthFormat));
    EXPECT_EQ(CheckedFormat(GetTrFmtTolerance), QString::fromUtf8(C.ToleranceFormat));
    EXPECT_EQ(QFileInfo(DefaultWallpaperFileName()).fileName(), QString::fromUtf8(C.Wallpaper));
    EXPECT_FALSE(DefaultWallpaperFileName().contains(QLatin1String("..")));
  }
}

TEST(FormatChecks, PlaceholdersCompareByKindAndOrder) {
  struct Case {
    const char* A;
    const char* B;
    bool Same;
  };
  const Case Cases[] = {
      {"Width : %d", "Largeur : %d", true},
      {"%d%% done", "%d %%", true},
      {"%.2f dpi", "Resolution %.2f", true},
      {"%s : %d", "%d : %s", false},
      {"%d", "%d %d", false},
      {"%d", "%.2f", false},
      {"%f", "%.2f", false},
      {"100 %", "100 %", false},
      {"%x", "%x", false},
      {"no value", "nothing", true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(SamePlaceholders(QString::fromUtf8(C.A), QString::fromUtf8(C.B)), C.Same) << C.A << " / " << C.B;
}

TEST_F(LoadTranslation, IncompatiblePacksAreRefused) {
  const QString Files[] = {OldVersionPack, BlankVersionPack, NoVersionPack,
                           EnglishPack + QStringLiteral(".missing"), QStringLiteral("Gw11_EN.plg")};
  for (const QString& File : Files) {
    QStringList Missing;
    EXPECT_FALSE(LoadTranslationLibrary(File, &Missing)) << File.toStdString();
    EXPECT_TRUE(Missing.isEmpty());
    EXPECT_EQ(GetTrCode, QStringLiteral("FR"));
    EXPECT_EQ(LanguagePrintUnit, 0);
    EXPECT_EQ(LibPathFileDesc, QString::fromUtf8("Glimmerwork Tracé vectoriel"));
  }
}

// A folder of candidates: each file a copy of a pack (or of some bytes) under a name.
struct TCandidate {
  const char* Name;
  const QString* Pack;  // nullptr: a file that is no library
};

struct TFolderCase {
  const char* Title;
  std::vector<TCandidate> Files;
  bool Applied;
  const char* Code;
  QStringList Tried;
};

TEST_F(LoadTranslation, FirstCompatiblePackOfTheFolderWins) {
  const TFolderCase Cases[] = {
      {"an old pack, then a good one", {{"A.plg", &OldVersionPack}, {"B.plg", &PartialPack}}, true, "DE", {"A.plg", "B.plg"}},
      {"two good packs", {{"EN.plg", &EnglishPack}, {"DE.plg", &PartialPack}}, true, "DE", {"DE.plg"}},
      {"case of the order", {{"b.plg", &EnglishPack}, {"A.plg", &PartialPack}}, true, "DE", {"A.plg"}},
      {"another extension", {{"x.plg.bak", &EnglishPack}, {"y.so", &EnglishPack}}, false, "FR", {}},
      {"upper-case extension", {{"X.PLG", &EnglishPack}}, true, "EN", {"X.PLG"}},
      {"no library, then a good one", {{"a.plg", nullptr}, {"b.plg", &EnglishPack}}, true, "EN", {"a.plg", "b.plg"}},
      {"only refused packs",
       {{"a.plg", &BlankVersionPack}, {"b.plg", &NoVersionPack}, {"c.plg", &OldVersionPack}},
       false,
       "FR",
       {"a.plg", "b.plg", "c.plg"}},
      {"packs in a subfolder only", {{"sub/EN.plg", &EnglishPack}}, false, "FR", {}},
      {"empty folder", {}, false, "FR", {}},
  };
  for (const TFolderCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    ResetLanguageState();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    for (const TCandidate& F : C.Files) {
      const QString Path = Dir.filePath(QLatin1String(F.Name));
      QDir().mkpath(QFileInfo(Path).path());
      if (F.Pack) {
        ASSERT_TRUE(QFile::copy(*F.Pack, Path)) << F.Name;
      } else {
        QFile Junk(Path);
        ASSERT_TRUE(Junk.open(QIODevice::WriteOnly));
        Junk.write("not a library");
      }
    }
    QStringList Tried;
    TranslationHooks.ShowCandidate = [&Tried](const QString& Name) { Tried << Name; };
    EXPECT_EQ(FindTranslationIn(Dir.path()), C.Applied);
    EXPECT_EQ(GetTrCode, QLatin1String(C.Code));
    EXPECT_EQ(Tried, C.Tried);
  }
  ResetLanguageState();
  EXPECT_FALSE(FindTranslationIn(QStringLiteral("/nonexistent/folder")));
}

// A pack cut short by an interrupted copy (whose parts the loader would map past the end
// of the file, bringing the program down at every start) is refused before it is loaded,
// and the next pack of the folder applies.
TEST_F(LoadTranslation, APackCutShortIsRefusedBeforeItIsLoaded) {
  QFile Whole(EnglishPack);
  ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
  const QByteArray Bytes = Whole.readAll();
  ASSERT_GT(Bytes.size(), 1200000);
  for (const qsizetype Cut : {qsizetype(1200000), Bytes.size() / 2, Bytes.size() - 1, qsizetype(4096), qsizetype(64)}) {
    SCOPED_TRACE(Cut);
    ResetLanguageState();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    QFile Part(Dir.filePath(QStringLiteral("A_cut.plg")));
    ASSERT_TRUE(Part.open(QIODevice::WriteOnly));
    Part.write(Bytes.left(Cut));
    Part.close();
    EXPECT_FALSE(LoadTranslationLibrary(Part.fileName()));
    EXPECT_EQ(GetTrCode, QStringLiteral("FR"));
    ASSERT_TRUE(QFile::copy(EnglishPack, Dir.filePath(QStringLiteral("B_whole.plg"))));
    QStringList Tried;
    TranslationHooks.ShowCandidate = [&Tried](const QString& Name) { Tried << Name; };
    EXPECT_TRUE(FindTranslationIn(Dir.path()));
    EXPECT_EQ(Tried, (QStringList{QStringLiteral("A_cut.plg"), QStringLiteral("B_whole.plg")}));
    EXPECT_EQ(GetTrCode, QStringLiteral("EN"));
  }
}

TEST_F(LoadTranslation, OnlyTheProgramFolderIsSearched) {
  // A pack in the working directory is never taken: packs come from the program's folder,
  // and the test programs' folder holds none.
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  ASSERT_TRUE(QFile::copy(EnglishPack, Dir.filePath(QStringLiteral("EN.plg"))));
  const QString Previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  const bool Applied = FindTranslation();
  QDir::setCurrent(Previous);
  EXPECT_FALSE(Applied);
  EXPECT_EQ(GetTrCode, QStringLiteral("FR"));
}

}  // namespace

namespace {

// An installed program keeps its pack in lib/glimmerwork beside its bin folder.
TEST_F(LoadTranslation, InstalledPackIsFoundBesideTheBinFolder) {
  EXPECT_EQ(TranslationFolders(QStringLiteral("/opt/gw/bin")),
            (QStringList{QStringLiteral("/opt/gw/bin"), QStringLiteral("/opt/gw/lib/glimmerwork")}));
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("bin"))));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("lib/glimmerwork"))));
  ASSERT_TRUE(QFile::copy(EnglishPack, Dir.filePath(QStringLiteral("lib/glimmerwork/Gw11_EN.plg"))));
  const QStringList Folders = TranslationFolders(Dir.filePath(QStringLiteral("bin")));
  ASSERT_EQ(Folders.size(), 2);
  EXPECT_FALSE(FindTranslationIn(Folders[0]));
  EXPECT_TRUE(FindTranslationIn(Folders[1]));
  EXPECT_EQ(GetTrCode, QStringLiteral("EN"));
}

}  // namespace
