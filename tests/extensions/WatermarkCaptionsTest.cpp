// The watermark text dialog's designed captions and macro menu in the English pack's
// words, found by the names of their texts: the date word taken from the properties
// format, the joined captions.
#include <gtest/gtest.h>

#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/StoreTextFinder.h"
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
  static std::string Tr(const char* Id, const char* Designed) {
    return StoreTextById(Id, QString::fromUtf8(Designed)).toStdString();
  }
};

TEST_F(WatermarkCaptions, TheMacroMenuAndOptionsSpeakThePack) {
  ASSERT_TRUE(LoadTranslationLibrary(QString::fromLocal8Bit(GW_LANGPACK_FILE)));
  LanguageLoaded = true;
  ComposeDerivedTexts();
  const struct {
    const char* Id;
    const char* Designed;
    const char* English;
  } Cases[] = {
      {"GetTrLblFileName", "Nom du fichier", "File name"},
      {"GetTrLblFileName + GetTrLblExtension", "Nom fichier + Extension", "File name + Extension"},
      {"DerivedDateLabel", "Date", "Date"},
      {"GetTrLblWidth x GetTrLblHeight", "Largeur x Hauteur", "Width x Height"},
      {"GetTrLblWidth", "Largeur", "Width"},
      {"GetTrLblHeight", "Hauteur", "Height"},
      {"GetTrMnuWallpaperCenter", "Centrer", "Center"},
      {"GetTrLblTop", "Haut", "Top"},
      {"GetTrLblBottom", "Bas", "Bottom"},
      {"GetTrLblOutside", "Extérieur", "Outside"},
      {"GetTrLblTextInput", "Saisie :", "Text :"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Tr(C.Id, C.Designed), C.English) << C.Designed;
  // The fixed "Copyright" item reads the same with the pack (the batch dialog's page of
  // that name takes the pack's text).
  EXPECT_EQ(Tr("GetTrLblCopyright", "Copyright"), "Copyright");
}

TEST_F(WatermarkCaptions, TheDateWordIsTheSixthLineOfThePropertiesFormat) {
  LanguageLoaded = true;
  GetTrFmtExploreProperties = QStringLiteral("A : %s\rB : %s\rC : %s\r\rD : %s\rDatum : %s\r\rE : %d");
  ComposeDerivedTexts();
  EXPECT_EQ(Tr("DerivedDateLabel", "Date"), "Datum");
  GetTrFmtExploreProperties = QStringLiteral("A : %s\rB : %s");
  ComposeDerivedTexts();
  EXPECT_EQ(Tr("DerivedDateLabel", "Date"), "") << "too few lines: the designed caption stays";
}

}  // namespace
