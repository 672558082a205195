// The menus and toolbar buttons speak the language of the pack: French as designed
// without one, English with the English pack loaded.
#include <QAction>
#include <QToolBar>

#include "ShellFixture.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/TextStore.h"

namespace {

class MenuCaptionsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetLanguageState();
    ResetTextStore();
  }
  void TearDown() override {
    ShellTest::TearDown();
    ResetLanguageState();
    ResetTextStore();
  }
  // The caption as the user reads it (the accelerator marks aside).
  static QString Seen(const QAction* A) { return A ? QString(A->text()).remove(u'&') : QStringLiteral("<missing>"); }
};

struct TCaptionCase {
  const char* Item;
  const char* French;
  const char* English;
};

// Items from every menu, top-level menus and submenus among them, with and without "...".
const TCaptionCase CaptionCases[] = {
    {"MenuFichier", "Fichier", "File"},
    {"MenuFichierOuvrir", "Ouvrir...", "Open..."},
    {"MenuFichierEnregistrerSous", "Enregistrer sous...", "Save as..."},
    {"MenuFichierQuitter", "Quitter", "Exit"},
    {"MenuEdition", "Edition", "Edit"},
    {"MenuEditionCopierFusion", "Copier avec fusion", "Copy merged"},
    {"MenuEditionCollageSpecial", "Collage spécial", "Paste special"},
    {"MenuImage", "Image", "Image"},
    {"MenuImageRedim", "Taille de l'image...", "Image size..."},
    {"MenuImageRot180", "Rotation 180°", "Rotate 180°"},
    {"MenuCalque", "Calque", "Layer"},
    {"MenuCalqueFusionPrev", "Fusionner avec le calque inférieur", "Merge down"},
    {"MenuSelection", "Sélection", "Selection"},
    {"MenuSelTout", "Tout sélectionner", "Select all"},
    {"MenuSelTriangle3", "Triangle base à gauche", "Triangle base at left"},
    {"MenuReglage", "Réglage", "Adjust"},
    {"MenuReglageNiveaux", "Niveaux...", "Levels..."},
    {"MenuFiltre", "Filtre", "Filter"},
    {"MenuFiltreFlouGauss", "Flou gaussien...", "Gaussian blur..."},
    {"MenuTextureZebre", "Peau de zèbre", "Zebra skin"},
    {"MenuAffichage", "Affichage", "View"},
    {"MenuZoomAvant", "Zoom avant", "Zoom in"},
    {"MenuOutils", "Outils", "Tools"},
    {"MenuParams", "Préférences...", "Preferences..."},
    {"MenuFenetre", "Fenêtre", "Window"},
    {"MenuFenetreMosaiqueV", "Mosaïque verticale", "Tile vertically"},
    {"MenuAide", "?", "?"},
    {"MenuAproposGlimmerwork", "A propos de Glimmerwork", "About Glimmerwork"},
};

TEST_F(MenuCaptionsTest, CaptionsFollowTheLanguagePack) {
  {
    TMainForm* F = MakeForm();
    for (const TCaptionCase& C : CaptionCases)
      EXPECT_EQ(Seen(F->MenuItem(C.Item)), QString::fromUtf8(C.French)) << C.Item << " without a pack";
    Form.reset();
  }
  ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
  TMainForm* F = MakeForm();
  for (const TCaptionCase& C : CaptionCases)
    EXPECT_EQ(Seen(F->MenuItem(C.Item)), QString::fromUtf8(C.English)) << C.Item << " with the English pack";
  // The state refresh keeps the pack's captions.
  F->UpdateMenuStates();
  EXPECT_EQ(Seen(F->MenuItem("MenuImageRedim")), QStringLiteral("Image size..."));
}

TEST_F(MenuCaptionsTest, ButtonHintsFollowTheLanguagePack) {
  // A hint is its item's caption without the closing "...".
  const struct {
    const char* Button;
    const char* French;
    const char* English;
  } Cases[] = {
      {"BtnOuvrir", "Ouvrir", "Open"},
      {"BtnEnregistrerSous", "Enregistrer sous", "Save as"},
      {"BtnImprimer", "Imprimer", "Print"},
  };
  {
    TMainForm* F = MakeForm();
    for (const auto& C : Cases) {
      const QAction* B = F->findChild<QAction*>(QString::fromLatin1(C.Button));
      ASSERT_NE(B, nullptr) << C.Button;
      EXPECT_TRUE(B->toolTip().startsWith(QString::fromUtf8(C.French))) << C.Button << ": " << B->toolTip().toStdString();
    }
    Form.reset();
  }
  ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
  TMainForm* F = MakeForm();
  for (const auto& C : Cases) {
    const QAction* B = F->findChild<QAction*>(QString::fromLatin1(C.Button));
    ASSERT_NE(B, nullptr) << C.Button;
    EXPECT_TRUE(B->toolTip().startsWith(QString::fromUtf8(C.English))) << C.Button << ": " << B->toolTip().toStdString();
  }
}

}  // namespace

namespace {

// The window reads the pack while it starts, after its menus and buttons are made, as the
// program does: captions and button hints take the pack's texts all the same.
TEST_F(MenuCaptionsTest, ThePackReadAtStartReachesCaptionsAndHints) {
  FakeParts.FindTranslation = [] { return LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  TMainForm* F = MakeForm();
  EXPECT_EQ(Seen(F->MenuItem("MenuFichierOuvrir")), QStringLiteral("Open..."));
  EXPECT_EQ(Seen(F->MenuItem("MenuParams")), QStringLiteral("Preferences..."));
  for (const auto& [Button, English] : {std::pair{"BtnOuvrir", "Open"}, std::pair{"BtnImprimer", "Print"}}) {
    const QAction* B = F->findChild<QAction*>(QString::fromLatin1(Button));
    ASSERT_NE(B, nullptr) << Button;
    EXPECT_EQ(B->toolTip(), QString::fromLatin1(English)) << Button;
  }
}

}  // namespace
