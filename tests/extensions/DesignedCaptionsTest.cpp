// The dialogs' designed French captions and formats answered by the store's texts of the
// same meaning, once a pack is applied.
#include "extensions/DesignedCaptions.h"
#include "extensions/DerivedTexts.h"

#include <gtest/gtest.h>

#include "controls/DesignedText.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"

namespace {

class DesignedCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLanguageState();
    ResetTextStore();
  }
  void TearDown() override {
    SetCaptionTranslator(nullptr);
    ResetLanguageState();
    ResetTextStore();
  }
  static void LoadEnglish() {
    ASSERT_TRUE(LoadTranslationLibrary(QString::fromLocal8Bit(GW_LANGPACK_FILE)));
    LanguageLoaded = true;
    // As at start: the texts put together from the pack's follow it.
    ComposeDerivedTexts();
  }
  static std::string Tr(const char* Designed) { return DesignedCaption(QString::fromUtf8(Designed)).toStdString(); }
};

TEST_F(DesignedCaptions, WithoutAPackNothingIsAnswered) {
  EXPECT_EQ(Tr("Annuler"), "");
  InstallDesignedCaptions();
  EXPECT_EQ(DesignedText(QStringLiteral("Annuler")).toStdString(), "Annuler");
}

TEST_F(DesignedCaptions, CaptionsKeepTheirDesignedFrame) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  const struct {
    const char* Designed;
    const char* English;
  } Cases[] = {
      {"Annuler", "Cancel"},
      {"Aperçu", "Preview"},
      {"Aperçu direct", "Direct preview"},
      {"Réinitialiser", "Reset"},
      // The store's own " :" goes; the designed one stays.
      {"Largeur :", "Width :"},
      {"Largeur", "Width"},
      {"Limites prédéfinies :", "Predefined limits :"},
      // Group titles keep their blanks.
      {" Nouvelle taille ", " New size "},
      {" Palette optimisée  ", " Optimized palette  "},
      {"Autres couleurs...", "Other color..."},
      {"<Personnalisé>", "<Customized>"},
      {"<Automatique>", "<Automatic>"},
      // Both parts, or none.
      {" Limites (pixels) ", " Limits (pixels) "},
      {" Taille en pixels / Mémoire (Fond) ", " Size in pixels / Memory (Background) "},
      {"pixels/pouces", "pixels/inch"},
      {"Pixels :", "Pixels :"},
      {"Web 216 couleurs", "Web 216 colors"},
      {"Luminosité", "Brightness"},
      {"Nouveau calque", "New Layer"},
      {"Dupliquer", "Duplicate"},
      // The grey level's average, the full-screen view, the fringe and the animated GIF's
      // hint.
      {"Moyenne", "Average"},
      {"Plein écran", "Full screen"},
      {"Frange", "Fringe"},
      {"<== Entrez 0 pour ignorer ce calque", "<== Enter 0 to skip this layer"},
      // Texts the table does not know stay.
      {"Glimmerwork", ""},
      {"12", ""},
      {"Frangipane", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(Tr(C.Designed), C.English) << C.Designed;
}

TEST_F(DesignedCaptions, FormatsKeepTheirPlaceholders) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  EXPECT_EQ(Tr("Rayon : %d pixels"), "Radius : %d pixels");
  EXPECT_EQ(Tr("Opacité : %d%%"), "Opacity : %d%%");
  EXPECT_EQ(Tr("Niveau : %.2f"), "Level : %.2f");
  EXPECT_EQ(Tr("Gain : %d%%"), "Amount : %d%%");
  // A word before " : " and a designed rest.
  EXPECT_EQ(Tr("Rouge : %d%%"), "Red : %d%%");
  // A pack text whose placeholders differ is not trusted as a format.
  GetTrFmtRadius = QStringLiteral("Radius : %s");
  EXPECT_EQ(Tr("Rayon : %d pixels"), "");
  GetTrFmtTolerance = QStringLiteral("Tolerance %d %d");
  EXPECT_EQ(Tr("Tolérance : %d"), "");
  // A pack without the text leaves the designed one.
  GetTrBtnCancel.clear();
  EXPECT_EQ(Tr("Annuler"), "");
  InstallDesignedCaptions();
  EXPECT_EQ(DesignedText(QStringLiteral("Annuler")).toStdString(), "Annuler");
}

}  // namespace
