// The watermark text dialog's designed captions and macro menu in the English pack's
// words: the date word taken from the properties format, the joined captions.
#include <gtest/gtest.h>

#include "controls/DesignedText.h"
#include "extensions/DesignedCaptions.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"

namespace {

class WatermarkCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLanguageState();
    ResetTextStore();
  }
  void TearDown() override {
    ResetLanguageState();
    ResetTextStore();
  }
  static std::string Tr(const char* Designed) { return DesignedCaption(QString::fromUtf8(Designed)).toStdString(); }
};

TEST_F(WatermarkCaptions, TheMacroMenuAndOptionsSpeakThePack) {
  ASSERT_TRUE(LoadTranslationLibrary(QString::fromLocal8Bit(GW_LANGPACK_FILE)));
  LanguageLoaded = true;
  ComposeDerivedTexts();
  const struct {
    const char* Designed;
    const char* English;
  } Cases[] = {
      {"Nom du fichier", "File name"},
      {"Nom fichier + Extension", "File name + Extension"},
      {"Date", "Date"},
      {"Largeur x Hauteur", "Width x Height"},
      {"Largeur", "Width"},
      {"Hauteur", "Height"},
      {"Centrer", "Center"},
      {"Haut", "Top"},
      {"Bas", "Bottom"},
      {"Extérieur", "Outside"},
      {"Saisie :", "Text :"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Tr(C.Designed), C.English) << C.Designed;
  // The fixed "Copyright" item reads the same with the pack (the batch dialog's page of
  // that name takes the pack's text).
  EXPECT_EQ(Tr("Copyright"), "Copyright");
}

TEST_F(WatermarkCaptions, TheDateWordIsTheSixthLineOfThePropertiesFormat) {
  LanguageLoaded = true;
  GetTrFmtExploreProperties = QStringLiteral("A : %s\rB : %s\rC : %s\r\rD : %s\rDatum : %s\r\rE : %d");
  ComposeDerivedTexts();
  EXPECT_EQ(Tr("Date"), "Datum");
  GetTrFmtExploreProperties = QStringLiteral("A : %s\rB : %s");
  ComposeDerivedTexts();
  EXPECT_EQ(Tr("Date"), "") << "too few lines: the designed caption stays";
}

}  // namespace
