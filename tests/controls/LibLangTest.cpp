#include "controls/LibLang.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(LibLang, BuiltInTextsAndTable) {
  ResetLibTexts();
  EXPECT_EQ(LibTexts().size(), 46u);
  EXPECT_EQ(LibDlgYes, QStringLiteral("&Oui"));
  EXPECT_EQ(LibDlgCancel, QStringLiteral("Annuler"));
  EXPECT_EQ(LibMnuPgUp, QString::fromUtf8("PagePréc"));
  EXPECT_EQ(LibDlgGb, QStringLiteral("Go"));
  QSet<QString> Names;
  for (const TLibText& T : LibTexts()) {
    EXPECT_EQ(*T.Text, QString::fromUtf8(T.BuiltIn)) << T.Name;
    Names.insert(QLatin1String(T.Name));
  }
  EXPECT_EQ(Names.size(), 46);
  LibDlgKb = QStringLiteral("KB");
  ResetLibTexts();
  EXPECT_EQ(LibDlgKb, QStringLiteral("Ko"));
}

TEST(LibLang, PackTextsAreCheckedBeforeFormatting) {
  const QString BuiltIn = QStringLiteral("Impossible d'ouvrir \"%s\" !");
  struct Case {
    const char* Pack;
    QVariantList Args;
    const char* Expected;
  };
  const Case Cases[] = {
      {"Cannot open \"%s\"!", {"a.png"}, "Cannot open \"a.png\"!"},
      {"Cannot open %d", {"a.png"}, "Impossible d'ouvrir \"a.png\" !"},          // another placeholder
      {"Cannot open %s %s", {"a.png"}, "Impossible d'ouvrir \"a.png\" !"},       // one too many
      {"Cannot open", {"a.png"}, "Impossible d'ouvrir \"a.png\" !"},             // none
      {"Cannot open %n %s", {"a.png"}, "Impossible d'ouvrir \"a.png\" !"},       // unknown directive
      {"100%% of %s", {"a.png"}, "100% of a.png"},
      {"Trailing %", {"a.png"}, "Impossible d'ouvrir \"a.png\" !"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FormatLibText(QString::fromUtf8(C.Pack), BuiltIn, C.Args), QString::fromUtf8(C.Expected)) << C.Pack;

  LibDlgPictureFmt = QStringLiteral("%d x %d px");
  EXPECT_EQ(FormatLibText(LibDlgPictureFmt, {640, 480}), QStringLiteral("640 x 480 px"));
  LibDlgPictureFmt = QStringLiteral("%s x %d px");
  EXPECT_EQ(FormatLibText(LibDlgPictureFmt, {640, 480}), QStringLiteral("640x480 pixels"));
  // Arguments that do not fit the built-in text either leave it unformatted.
  EXPECT_EQ(FormatLibText(LibDlgPictureFmt, {QStringLiteral("a"), 480}), QStringLiteral("%dx%d pixels"));
  ResetLibTexts();
}

}  // namespace
