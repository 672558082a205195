/*
 * Checks how ComposeDerivedTexts builds labels and formats out of the global language texts, and
 * how TextBeforeColon cuts a text. A test sets the language state, calls ComposeDerivedTexts, then
 * reads the Derived globals, which do not follow later changes by themselves. Since this state is
 * shared by the whole process, the fixture resets it before and after each test.
 */
#include "extensions/DerivedTexts.h"

#include <gtest/gtest.h>

#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"

namespace {

class DerivedTexts : public ::testing::Test {
 protected:
  void SetUp() override { ResetLanguageState(); }
  void TearDown() override { ResetLanguageState(); }
};

TEST_F(DerivedTexts, WithoutAPackTheFrenchValuesStand) {
  // A pack text set while no pack is loaded must have no effect: the hue label stays French.
  GetTrFmtHue = QStringLiteral("Hue : %d");
  ComposeDerivedTexts();
  EXPECT_EQ(DerivedHueLabel, QStringLiteral("Teinte"));
  EXPECT_EQ(DerivedSaturationLabel, QStringLiteral("Saturation"));
  EXPECT_EQ(DerivedAmountFormat, QStringLiteral("Gain : %d%%"));
  EXPECT_EQ(DerivedNoiseFormat, QStringLiteral("Bruit : %d"));
  EXPECT_TRUE(DerivedWebPaletteLabel.isEmpty());
  EXPECT_TRUE(DerivedDateLabel.isEmpty());
}

TEST_F(DerivedTexts, TheEnglishPackGivesItsWords) {
  // The single equals sign is intended: it stores the load result in the flag and checks it too.
  ASSERT_TRUE(LanguageLoaded = LoadTranslationLibrary(QString::fromLocal8Bit(GW_LANGPACK_FILE)));
  ComposeDerivedTexts();
  EXPECT_EQ(DerivedHueLabel, QStringLiteral("Hue"));
  EXPECT_EQ(DerivedSaturationLabel, QStringLiteral("Saturation"));
  EXPECT_EQ(DerivedAmountFormat, QStringLiteral("Amount : %d%%"));
  EXPECT_EQ(DerivedNoiseFormat, QStringLiteral("Noise : %d"));
  EXPECT_EQ(DerivedWebPaletteLabel, QStringLiteral("Web 216 colors"));
  EXPECT_EQ(DerivedDateLabel, QStringLiteral("Date"));
}

// Each derived text from the texts a pack might give, odd ones included.
TEST_F(DerivedTexts, ArePutTogetherFromThePackTexts) {
  struct Case {
    const char* Hue;
    const char* Windows256;
    const char* Properties;
    const char* HueLabel;
    const char* WebLabel;
    const char* DateLabel;
  };
  // In the first row the hue loses its blanks, "windows 256" becomes "Web 216" whatever its case,
  // and the sixth piece between carriage returns, "Datum : %s", gives "Datum". Without a colon the
  // hue label is empty, but a date piece such as "When" is kept whole. An empty fifth piece still
  // counts; with only five pieces there is no date.
  const Case Cases[] = {
      {"  Farbton  : %d", "windows 256 couleurs", "a\rb\rc\rd\re\rDatum : %s\rx", "Farbton", "Web 216 couleurs", "Datum"},
      {"Hue %d", "Windows colours", "a\rb\rc\rd\re", "", "Web colours", ""},
      {"Hue:%d", "256 colours", "1\r2\r3\r4\r5\rWhen", "Hue", "216 colours", "When"},
      {"Hue : %d", "Palette", "1\r2\r3\r4\r\rDate : %s", "Hue", "Palette", "Date"},
      {"Hue : %d", "Palette", "1\r2\r3\r4\rDate", "Hue", "Palette", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Hue);
    LanguageLoaded = true;
    GetTrFmtHue = QString::fromUtf8(C.Hue);
    GetTrLblWindows256 = QString::fromUtf8(C.Windows256);
    GetTrFmtExploreProperties = QString::fromUtf8(C.Properties);
    GetTrFmtAmount = QStringLiteral("Menge : %d");
    GetTrMnuNoise = QStringLiteral("Rauschen");
    ComposeDerivedTexts();
    EXPECT_EQ(DerivedHueLabel, QString::fromUtf8(C.HueLabel));
    EXPECT_EQ(DerivedWebPaletteLabel, QString::fromUtf8(C.WebLabel));
    EXPECT_EQ(DerivedDateLabel, QString::fromUtf8(C.DateLabel));
    // The doubled percent sign prints as one after formatting: 50 gives "Menge : 50%".
    EXPECT_EQ(DerivedAmountFormat, QStringLiteral("Menge : %d%%"));
    EXPECT_EQ(DerivedNoiseFormat, QStringLiteral("Rauschen : %d"));
  }
}

TEST(TextBeforeColonTest, KeepsTheBlanksAndNeedsAColon) {
  EXPECT_EQ(TextBeforeColon(QStringLiteral("Brightness : %d%%")), QStringLiteral("Brightness "));
  // The first colon decides.
  EXPECT_EQ(TextBeforeColon(QStringLiteral("a:b:c")), QStringLiteral("a"));
  EXPECT_EQ(TextBeforeColon(QStringLiteral("no colon")), QString());
  EXPECT_EQ(TextBeforeColon(QStringLiteral(":x")), QString());
}

}  // namespace
