// A text of the store found by its name for a designed text, framed as that text is
// designed, once a pack is applied.
#include "extensions/StoreTextFinder.h"

#include <gtest/gtest.h>

#include "controls/DesignedText.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "platform/ProgramState.h"
#include "texts/TextStore.h"

namespace {

class StoreTextFinder : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
  static void LoadEnglish() {
    ASSERT_TRUE(LoadTranslationLibrary(QString::fromLocal8Bit(GW_LANGPACK_FILE)));
    LanguageLoaded = true;
    // As at start: the texts put together from the pack's follow it.
    ComposeDerivedTexts();
  }
  static std::string Find(const char* Id, const char* Designed) {
    return StoreTextById(Id, QString::fromUtf8(Designed)).toStdString();
  }
};

TEST_F(StoreTextFinder, WithoutAPackNothingIsFoundAndTextsStayAsDesigned) {
  EXPECT_EQ(Find("GetTrBtnCancel", "Annuler"), "");
  InstallStoreTextFinder();
  EXPECT_EQ(StoreText("GetTrBtnCancel", QStringLiteral("Annuler")).toStdString(), "Annuler");
}

TEST_F(StoreTextFinder, ATextKeepsItsDesignedFrame) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  const struct {
    const char* Id;
    const char* Designed;
    const char* English;
  } Cases[] = {
      {"GetTrBtnCancel", "Annuler", "Cancel"},
      {"GetTrBtnPreview", "Aperçu", "Preview"},
      {"GetTrLblDirectPreview", "Aperçu direct", "Direct preview"},
      // The store's own " :" goes; the designed one stays.
      {"GetTrLblWidth", "Largeur :", "Width :"},
      {"GetTrLblWidth", "Largeur", "Width"},
      {"GetTrLblWidth", "Epaisseur :", "Width :"},
      {"GetTrLblLimitList", "Limites prédéfinies :", "Predefined limits :"},
      // Group titles keep their blanks; an accelerator mark is not part of the frame.
      {"GetTrLblNewSize", " Nouvelle taille ", " New size "},
      {"GetTrLblOptimizedPalette", " Palette optimisée  ", " Optimized palette  "},
      {"GetTrMnuSelContract", " Contracter ", " Contract "},
      {"GetTrBtnCancel", "&Annuler", "Cancel"},
      {"GetDlgOtherColors", "Autres couleurs...", "Other color..."},
      // "<...>" stays around a text that has none.
      {"GetTrMnuCustom", "<Personnalisé>", "<Custom>"},
      {"GetTrLblAuto", "<Automatique>", "<Automatic>"},
      // A designed capital stays one.
      {"GetTrLblPixels", "Pixels :", "Pixels :"},
      // Several texts with fixed text between them, each without its own frame.
      {"GetTrLblLimits (GetTrLblPixels)", " Limites (pixels) ", " Limits (pixels) "},
      {"GetTrLblSizeMemory (GetTrLblBkg)", " Taille en pixels / Mémoire (Fond) ",
       " Size in pixels / Memory (Background) "},
      {"GetTrLblPixels/GetTrLblInch", "pixels/pouces", "pixels/inch"},
      {"GetTrMnuNew GetTrMnuLayer", "Nouveau calque", "New Layer"},
      {"GetTrLblShadows / GetTrLblHighlights", "Tons sombres / Tons clairs", "Shadows / Highlights"},
      {"GetTrLblContour 3D", "Contour 3D...", "Contours 3D..."},
      // The texts put together from the pack's.
      {"DerivedWebPaletteLabel", "Web 216 couleurs", "Web 216 colors"},
      // The name of a read-out.
      {"GetTrFmtBrightness", "Luminosité", "Brightness"},
      {"GetTrLblAverage", "Moyenne", "Average"},
      {"GetTrMnuFullScreen", "Plein écran", "Full screen"},
      {"GetTrMnuSelFringe", "Frange", "Fringe"},
      {"GetTrLblDelay2", "<== Entrez 0 pour ignorer ce calque", "<== Enter 0 to skip this layer"},
      // Formats keep their placeholders; a word stands before a designed rest.
      {"GetTrFmtRadius", "Rayon : %d pixels", "Radius : %d pixels"},
      {"GetTrFmtOpacity", "Opacité : %d%%", "Opacity : %d%%"},
      {"GetTrFmtLevel", "Niveau : %.2f", "Level : %.2f"},
      {"DerivedAmountFormat", "Gain : %d%%", "Amount : %d%%"},
      {"GetTrLblChannelRed", "Rouge : %d%%", "Red : %d%%"},
      // A format with other placeholders, an unknown name, an empty text: nothing.
      {"GetTrFmtRadius", "Rayon : %d %d", ""},
      {"GetTrNoSuchText", "Rien", ""},
      {"GetTrNoSuchText / GetTrLblShadows", "Rien / Tons sombres", ""},
      {"GetTrBtnCancel", "  ", ""},
      {"", "Annuler", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(Find(C.Id, C.Designed), C.English) << C.Id << " " << C.Designed;
  // Installed, the finder is what every text naming its text of the store asks.
  InstallStoreTextFinder();
  for (const auto& C : Cases)
    EXPECT_EQ(StoreText(C.Id, QString::fromUtf8(C.Designed)).toStdString(), *C.English ? C.English : C.Designed)
        << C.Id << " " << C.Designed;
}

TEST_F(StoreTextFinder, APackTextThatDoesNotFitIsNotTaken) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  // A pack text whose placeholders differ is not trusted as a format.
  GetTrFmtRadius = QStringLiteral("Radius : %s");
  EXPECT_EQ(Find("GetTrFmtRadius", "Rayon : %d pixels"), "");
  GetTrFmtTolerance = QStringLiteral("Tolerance %d %d");
  EXPECT_EQ(Find("GetTrFmtTolerance", "Tolérance : %d"), "");
  // A pack without the text leaves the designed one.
  GetTrBtnCancel.clear();
  EXPECT_EQ(Find("GetTrBtnCancel", "Annuler"), "");
  InstallStoreTextFinder();
  EXPECT_EQ(StoreText("GetTrBtnCancel", QStringLiteral("Annuler")).toStdString(), "Annuler");
}

}  // namespace
