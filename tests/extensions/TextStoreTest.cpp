#include "texts/TextStore.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "controls/LibLang.h"
#include "files/BmpExtOE.h"
#include "texts/DesignedTexts.h"

namespace {

TEST(TextStore, BuiltInValuesWithoutAPack) {
  ResetTextStore();
  struct Case {
    const QString* Text;
    const char* Expected;
  };
  const Case Cases[] = {
      {&GetTrDlgBatch5, "Voulez-vous annuler le traitement par lots ?"},
      {&GetTrBtnOk, ""},  // the dialogs keep their designed "Ok"
      {&GetTrMnuOpen, ""},
      {&GetTrLblDelay2, ""},
      {&GetTrMnuSelFringe, "Frange"},
      {&GetTrBtnReset, "Réinitialiser"},
      {&GetTrLanguage, "French/Français"},
      {&GetTrCode, "FR"},
      {&GetTrLblExif, "EXIF"},
      {&GetTrLblIptc, "IPTC"},
      {&GetTrLbl8bf, "8BF"},
      {&GetTrFmtFileDate, ""},
      {&GetTrFmtInfoSel, "%d:%d => %d:%d (L=%d  H=%d  L/H=%s)"},
      {&GetTrDldGlb2, "La sélection ou l'image est trop petite par rapport\raux valeurs actuelles !"},
      {&GetTrFmtExploreProperties,
       "Nom du fichier : %s\rDossier : %s\rDimensions : %s\r\rTaille du fichier : %s\rDate : %s\r\rNombre d'images : %d"},
      {&GetTrWallpaperFileName, "Papier-peint-Glimmerwork.bmp"},
      {&GetTrLblCommonImages, "Images les plus courantes"},
      {&GetDlgOtherColors, "Autre couleur"},
      {&OeAll, "Toutes les images"},
      {&LibDlgYes, "&Oui"},
  };
  for (const Case& C : Cases) EXPECT_EQ(*C.Text, QString::fromUtf8(C.Expected)) << C.Expected;
}

TEST(TextStore, OneEntryPerGetterWithItsBuiltInValue) {
  ResetTextStore();
  QSet<QString> Names;
  QSet<const QString*> Variables;
  int WithBuiltIn = 0;
  for (const TStoreText& T : StoreTexts()) {
    SCOPED_TRACE(T.Name);
    EXPECT_TRUE(QByteArray(T.Name).startsWith("Get"));
    Names.insert(QLatin1String(T.Name));
    Variables.insert(T.Text);
    EXPECT_EQ(*T.Text, T.BuiltIn ? QString::fromUtf8(T.BuiltIn) : QString());
    if (T.BuiltIn) ++WithBuiltIn;
    EXPECT_EQ(FindStoreText(T.Name), &T);
  }
  EXPECT_EQ(Names.size(), int(StoreTexts().size()));
  EXPECT_EQ(Variables.size(), int(StoreTexts().size()));
  EXPECT_EQ(StoreTexts().size(), 952u);
  EXPECT_EQ(WithBuiltIn, 304);
  // The print unit is a number, and the version is the loader's test: neither is a text.
  EXPECT_EQ(FindStoreText("GetTrPrnUnit"), nullptr);
  EXPECT_EQ(FindStoreText("GetCompatibility"), nullptr);
  EXPECT_EQ(FindStoreText("GetTrMnuTwainSrc"), nullptr);
}

TEST(TextStore, LibraryTextsAreTheLibraryUnitsOwn) {
  struct Case {
    const char* Getter;
    const QString* Text;
  };
  const Case Cases[] = {
      {"GetDlgYes", &LibDlgYes},          {"GetMnuPgUp", &LibMnuPgUp},
      {"GetDlgGb", &LibDlgGb},            {"GetShpMsgStreamError", &LibShpMsgStreamError},
      {"GetFltIconFile", &LibFltIconFile}, {"GetOeMsgErrorSaving", &LibOeMsgErrorSaving},
      {"GetOeAll", &OeAll},
  };
  for (const Case& C : Cases) {
    const TStoreText* T = FindStoreText(C.Getter);
    ASSERT_NE(T, nullptr) << C.Getter;
    EXPECT_EQ(T->Text, C.Text) << C.Getter;
  }
  // Every library text that has a getter is in the store with the library's built-in value.
  int Bound = 0;
  for (const TLibText& L : LibTexts()) {
    if (!*L.Getter) continue;
    ++Bound;
    const TStoreText* T = FindStoreText(L.Getter);
    ASSERT_NE(T, nullptr) << L.Getter;
    EXPECT_EQ(T->Text, L.Text) << L.Getter;
    EXPECT_STREQ(T->BuiltIn, L.BuiltIn) << L.Getter;
  }
  EXPECT_EQ(Bound, 39);

  LibDlgYes = QStringLiteral("&Yes");
  OeAll = QStringLiteral("All images");
  GetTrBtnOk = QStringLiteral("Ok");
  ResetTextStore();
  EXPECT_EQ(LibDlgYes, QStringLiteral("&Oui"));
  EXPECT_EQ(OeAll, QStringLiteral("Toutes les images"));
  EXPECT_TRUE(GetTrBtnOk.isEmpty());
}

TEST(TextStore, ListedInTheOrderOfTheGetterList) {
  // The store's own texts come first, in the order of the getter list, then the library
  // texts with the colour dialog's text among them, then the texts the program added to
  // the list (the print dialog's printer choice).
  struct Case {
    std::size_t Index;
    const char* Getter;
    const QString* Text;
  };
  const Case Cases[] = {
      {0, "GetTrLanguage", &GetTrLanguage},       {11, "GetTrMnuFile", &GetTrMnuFile},
      {735, "GetTrDlgMain1", &GetTrDlgMain1},     {876, "GetTrStaReady", &GetTrStaReady},
      {894, "GetTrPlgAlls", &GetTrPlgAlls},       {895, "GetDlgPictureFmt", &LibDlgPictureFmt},
      {907, "GetDlgOtherColors", &GetDlgOtherColors}, {931, "GetOeAll", &OeAll},
      {935, "GetShpMsgStreamError", &LibShpMsgStreamError}, {936, "GetTrPrnPrinter", &GetTrPrnPrinter},
      {939, "GetTrMsgFilterPassFailed", &GetTrMsgFilterPassFailed},
      {940, "GetTrMsgPluginFailed", &GetTrMsgPluginFailed},
      {941, "GetTrMsgPluginCrashed", &GetTrMsgPluginCrashed},
      {945, "GetTrMsgCommandLineHelp", &GetTrMsgCommandLineHelp},
      {946, "GetTrMnuSelFringe", &GetTrMnuSelFringe},
      {947, "GetTrLblApplyLayerOptions", &GetTrLblApplyLayerOptions},
      {948, "GetTrStaLayerHidden", &GetTrStaLayerHidden},
      {949, "GetTrDlgGifOneFrame", &GetTrDlgGifOneFrame},
      {950, "GetTrDlgSettingsNotSaved", &GetTrDlgSettingsNotSaved},
      {951, "GetTrDlgFilesLeftOut", &GetTrDlgFilesLeftOut},
  };
  const std::vector<TStoreText>& Texts = StoreTexts();
  ASSERT_EQ(Texts.size(), 952u);
  for (const Case& C : Cases) {
    EXPECT_STREQ(Texts[C.Index].Name, C.Getter) << C.Index;
    EXPECT_EQ(Texts[C.Index].Text, C.Text) << C.Getter;
  }
}

TEST(TextStore, PluralWordsTakeTheSingularForZeroAndOne) {
  ResetTextStore();
  const struct {
    int Count;
    const char *Picture, *Pixel;
  } Cases[] = {{0, "image", "pixel"}, {1, "image", "pixel"}, {2, "images", "pixels"}, {5, "images", "pixels"}, {-3, "image", "pixel"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(PictureWord(C.Count), QLatin1String(C.Picture)) << C.Count;
    EXPECT_EQ(PixelWord(C.Count), QLatin1String(C.Pixel)) << C.Count;
  }
  // The language's words, the picture word in lower case.
  GetTrLblPictures = QStringLiteral("Pictures");
  GetTrLblPicture = QStringLiteral("Picture");
  EXPECT_EQ(PictureWord(3), QStringLiteral("pictures"));
  EXPECT_EQ(PictureWord(1), QStringLiteral("picture"));
  ResetTextStore();
}

TEST(TextStore, FormatsFillTheirPlaceholders) {
  ResetTextStore();
  EXPECT_EQ(FormatLibText(GetTrFmtOpacity, GetTrFmtOpacity, {50}), QString::fromUtf8("Opacité : 50%"));
  const QString Rename = FormatLibText(GetTrDlgImage7, GetTrDlgImage7, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
  EXPECT_EQ(Rename, QString::fromUtf8("Renommer l'image \"a.jpg\"\ren \"b.jpg\" ?"));
  EXPECT_EQ(Rename.section(u'\r', 1), QStringLiteral("en \"b.jpg\" ?"));
}

}  // namespace

namespace {

// Every designed text of the windows names texts the store holds (or the six put together
// from them), so that a pack's English is found for it; its French wording is given.
TEST(DesignedTexts, NameTextsOfTheStoreAndGiveTheirWording) {
  static const QRegularExpression Name(QStringLiteral("\\b(?:Get|Derived)\\w+"));
  const QSet<QString> Derived{QStringLiteral("DerivedHueLabel"),       QStringLiteral("DerivedSaturationLabel"),
                              QStringLiteral("DerivedAmountFormat"),   QStringLiteral("DerivedNoiseFormat"),
                              QStringLiteral("DerivedWebPaletteLabel"), QStringLiteral("DerivedDateLabel")};
  ASSERT_FALSE(AllDesignedTexts().empty());
  for (const TDesignedText& T : AllDesignedTexts()) {
    EXPECT_FALSE(T.Designed().trimmed().isEmpty()) << (T.Id ? T.Id : "");
    if (!T.Id) continue;
    const QString Id = QString::fromUtf8(T.Id);
    int Names = 0;
    for (auto It = Name.globalMatch(Id); It.hasNext(); ++Names) {
      const QString N = It.next().captured(0);
      EXPECT_TRUE(Derived.contains(N) || FindStoreText(N.toUtf8().constData())) << T.French << ": " << T.Id;
    }
    EXPECT_GT(Names, 0) << T.French << ": " << T.Id;
  }
}

// A word many dialogs show is listed once, among the shared words, and every dialog names
// that entry: no two entries of the lists give the same text of the store with the same
// wording, so a copy made for one dialog does not creep back in.
TEST(DesignedTexts, ListEachTextWithItsWordingOnce) {
  QSet<QString> Seen;
  for (const TDesignedText& T : AllDesignedTexts()) {
    const QString Key = QString::fromUtf8(T.Id ? T.Id : "") + u'\n' + T.Designed();
    EXPECT_FALSE(Seen.contains(Key)) << "listed twice: " << T.French << ": " << (T.Id ? T.Id : "no text of the store");
    Seen.insert(Key);
  }
}

}  // namespace
