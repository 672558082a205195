// The menus and toolbar buttons speak the language of the pack: French as designed
// without one, English with the English pack loaded.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QToolBar>

#include "ShellFixture.h"
#include "controls/MyMenu.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "shell/MenuCatalogue.h"
#include "shell/Popups.h"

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
  static std::string Seen(const QAction* A) {
    return A ? QString(A->text()).remove(u'&').toStdString() : std::string("<missing>");
  }
  // The caption of a popup item or submenu of the window, found by its name.
  static std::string Shown(TMainForm* F, const char* Name) {
    const QString N = QString::fromLatin1(Name);
    if (const QAction* A = F->findChild<QAction*>(N)) return Seen(A);
    const QMenu* M = F->findChild<QMenu*>(N);
    return Seen(M ? M->menuAction() : nullptr);
  }
  // Loads the English pack as the start does: its texts in the store, the forms told.
  static void LoadEnglish() {
    ASSERT_TRUE(LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)));
    LanguageLoaded = true;
  }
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
    // The scan items open a program's window: their captions say so.
    {"MenuTwainNumeriser", "Numériser une image...", "Acquire..."},
    {"MenuTwainExternal", "Numériser avec...", "Acquire with..."},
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
    // Save-in folders, taken from the explorer's folder texts.
    {"MenuEnregistrerDansImage", "Le dossier de l'image en cours...", "Folder of the current image..."},
    {"MenuEnregistrerDansMasques", "Le dossier des masques...", "Masks folder..."},
    {"MenuEnregistrerDansMotifs", "Le dossier des motifs...", "Patterns folder..."},
    {"MenuEnregistrerDansTextures", "Le dossier des textures...", "Textures folder..."},
    {"MenuEnregistrerDansPNG", "Le dossier data des PNG...", "PNG folder..."},
    {"MenuEditionHistoriques", "Historiques...", "Histories..."},
    {"MenuEditionCollerIn1", "Centrer", "Center"},
    {"MenuEditionCollerIn2", "Ajuster la taille", "Adjust size"},
    {"MenuEditionCollageMasque2", "Masque", "Mask"},
    // The items named after a horizontal axis carry "Symétrie verticale" and its text.
    {"MenuImageSymHoriz", "Symétrie verticale", "Flip vertical"},
    {"MenuImageSymVerti", "Symétrie horizontale", "Flip horizontal"},
    {"MenuCalqueSymHoriz", "Symétrie verticale", "Flip vertical"},
    {"MenuCalqueSymVert", "Symétrie horizontale", "Flip horizontal"},
    {"MenuTransformSymHoriz", "Symétrie verticale", "Flip vertical"},
    {"MenuTransformSymVerti", "Symétrie horizontale", "Flip horizontal"},
    // "Fond" / "Tous les calques" under each image flip and rotation.
    {"MenuImageSymHoriz1", "Fond", "Background"},
    {"MenuImageSymVerti2", "Tous les calques", "All layers"},
    {"MenuImageRot90_1", "Fond", "Background"},
    {"MenuImageRot270_2", "Tous les calques", "All layers"},
    {"MenuImageRot180_1", "Fond", "Background"},
    {"MenuImageRot180_2", "Tous les calques", "All layers"},
    {"MenuImageTrapeze", "Trapèze / Perspective...", "Trapezoid / Perspective..."},
    {"MenuImageCourbe", "Courbe...", "Deformation along a curve..."},
    {"MenuImageCopyright", "Copyright...", "Copyright..."},
    {"MenuCalqueNouveau", "Nouveau calque", "New"},
    // A label text with its " :" becomes a dialog item's caption.
    {"MenuCalqueCouleur", "Couleur...", "Color..."},
    {"MenuCalqueSupprimer", "Supprimer", "Delete"},
    {"MenuCalqueOpacite", "Opacité...", "Opacity..."},
    {"MenuCalqueTransp", "Transparence", "Transparency"},
    {"MenuCalqueTransformSpirale", "Spirale...", "Twirl..."},
    {"MenuCalqueBordOptimise", "Optimisé", "Optimized"},
    {"MenuCalqueBordProgressif", "Contour progressif...", "Progressive contour..."},
    {"MenuCalqueCentre2", "Horizontalement", "Center horizontally"},
    {"MenuCalqueFond1", "Vierge...", "Blank layer..."},
    {"MenuCalqueFond2", "Transparence automatique", "Automatic transparency"},
    {"MenuSelSelection", "Afficher la sélection", "Show selection"},
    {"MenuSelAdapter0", "Carré", "Square"},
    {"MenuSelAdapter1", "Format 2:1", "2:1 format"},
    {"MenuSelAdapter4", "Format 16:9", "16:9 format"},
    {"MenuSelAdapterEcran", "Adapter à l'écran", "Screen ratio"},
    {"MenuSelAucunLissage", "Aucun", "None"},
    {"MenuSelLisser", "Lisser", "Antialias"},
    {"MenuSelMode1", "Normal", "Normal"},
    {"MenuSelMode2", "Dilater", "Expand"},
    {"MenuSelRoundRectDivisor3", "Elevé", "High"},
    {"MenuSelRoundRectDivisor", "Coins arrondis", "Rounded"},
    {"MenuSelRoundRect", "Coins arrondis", "Rounded rectangle"},
    {"MenuSelRatio", "Conserver les proportions", "Keep aspect ratio"},
    {"MenuSelTriangle2", "Triangle base en haut", "Triangle base at top"},
    // Captions put together from several texts.
    {"MenuReglageLum", "Luminosité", "Brightness"},
    {"MenuReglageCtr", "Contraste", "Contrast"},
    {"MenuReglageTons", "Tons sombres / Tons clairs...", "Shadows / Highlights..."},
    {"MenuFiltreFusain", "Fusain / Sanguine...", "Charcoal / Red chalk..."},
    {"MenuFiltreCtr3D", "Contour 3D...", "Contours 3D..."},
    {"MenuZoomPe", "Plein écran / Diaporama", "Full screen / Slideshow"},
    {"MenuFiltre8bf", "8BF", "8BF"},
    {"MenuSelFrange", "Frange...", "Fringe..."},
    {"MenuLignes1", "Lignes noires", "Black lines"},
    {"MenuLignes2", "Lignes blanches", "White lines"},
    {"MenuReglageEgalisation", "Egalisation automatique", "Automatic equalization"},
    {"MenuReglageHistog", "Histogramme...", "Histogram..."},
    {"MenuFiltreAdoucir", "Adoucir", "Soften"},
    {"MenuFiltreFlouInt", "Flou intérieur", "Inner blur"},
    {"MenuFiltreDurcir", "Plus net", "Sharpen"},
    {"MenuEncadrementRelief", "Bords en relief...", "3D frame..."},
    {"MenuFiltreCristalliser", "Cristallisation...", "Crystallize..."},
    {"MenuFiltreVariante", "Variation de teinte...", "Variations..."},
    {"MenuAffichageBarrePlugins", "Barre des modules", "Plug-ins bar"},
    {"MenuAffichageMiniature", "Miniature des calques", "Layer thumbnail"},
    {"MenuAffichageMiniature2", "Taille standard", "Normal size"},
    {"MenuAffichageMiniature4", "Texte", "Text"},
    {"MenuOutilsPathOpen", "Ouvrir...", "Open..."},
    {"MenuOutilsPathRevert", "Rétablir", "Revert"},
    {"MenuEditionUndo", "Défaire", "Undo"},
    {"MenuEditionRedo", "Refaire", "Redo"},
    // Named as their neighbours of another subject are.
    {"MenuCalqueParams", "Paramétrage manuel...", "Layer settings..."},
    {"MenuPluginFiltre", "Module externe", "Filter plug-ins"},
};

// Items whose English caption is the French one.
const char* const SameInBoth[] = {
    "MenuImage",       "MenuAide",          "MenuFiltre8bf",       "MenuSelMode1",     "MenuImageCopyright",
    "MenuImageMode",   "MenuCalqueOptions", "MenuCalqueDegrade1",  "MenuCalqueBordDispersion",
    "MenuSelRect",     "MenuSelEllipse",    "MenuSelOptions",      "MenuSelMode",      "MenuRelief",
    "MenuFiltreRelief2", "MenuTexture",     "MenuTextureZigzag",   "MenuFiltrePastel", "MenuFiltreEllipse",
    "MenuFiltrePuzzle", "MenuFiltreDiffusion", "MenuFiltreMinimum", "MenuFiltreMaximum", "MenuVeilcraft",
    "MenuClearsheet",  "MenuTandem",        "MenuAideForum",
};

// Items whose caption is a fixed text in every language.
const char* const FixedCaption[] = {"MenuFiltre8bf"};

bool Listed(const char* const* List, size_t Count, const QString& Name) {
  for (size_t i = 0; i < Count; ++i)
    if (Name == QLatin1String(List[i])) return true;
  return false;
}

// Items whose caption the program sets at run time (the undo step's title, the selection
// shown or hidden) or that their command renames when it is bound.
const char* const RunTimeCaptions[] = {
    "MenuEditionUndo", "MenuEditionRedo", "MenuEditionRepeter", "MenuSelSelection",
    "MenuSelAdapter0", "MenuSelAdapter1", "MenuSelAdapter2", "MenuSelAdapter3", "MenuSelAdapter4",
    "MenuSelAdapterEcran", "MenuImageRecadrer", "MenuCalqueRecadrer", "MenuOuvrirCalqueAvec1",
};

TEST_F(MenuCaptionsTest, CaptionsFollowTheLanguagePack) {
  {
    TMainForm* F = MakeForm();
    for (const TCaptionCase& C : CaptionCases)
      EXPECT_EQ(Seen(F->MenuItem(C.Item)), std::string(C.French)) << C.Item << " without a pack";
    Form.reset();
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TMainForm* F = MakeForm();
  for (const TCaptionCase& C : CaptionCases)
    EXPECT_EQ(Seen(F->MenuItem(C.Item)), std::string(C.English)) << C.Item << " with the English pack";
  // The state refresh keeps the pack's captions.
  F->UpdateMenuStates();
  EXPECT_EQ(Seen(F->MenuItem("MenuImageRedim")), "Image size...");
}

// Every item of the catalogue: French as designed without a pack; with the English pack,
// English unless the store has no text for it.
TEST_F(MenuCaptionsTest, EveryItemSpeaksThePackLanguage) {
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  ASSERT_GT(Count, 0);
  {
    TMainForm* F = MakeForm();
    for (int i = 0; i < Count; ++i) {
      const TMenuEntry& E = Entries[i];
      const QString Name = QString::fromLatin1(E.Name);
      // Separators and the entries of run-time lists (recent files) have no caption of their own.
      if (E.Kind == TMenuKind::mkSeparator || !*E.Caption || Listed(RunTimeCaptions, std::size(RunTimeCaptions), Name)) continue;
      EXPECT_EQ(Seen(F->MenuItem(E.Name)), QString::fromUtf8(E.Caption).remove(u'&').toStdString()) << E.Name << " without a pack";
    }
    Form.reset();
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TMainForm* F = MakeForm();
  for (int i = 0; i < Count; ++i) {
    const TMenuEntry& E = Entries[i];
    if (E.Kind == TMenuKind::mkSeparator || !*E.Caption) continue;
    const QString Name = QString::fromLatin1(E.Name);
    const std::string French = QString::fromUtf8(E.Caption).remove(u'&').toStdString();
    const std::string Shown = Seen(F->MenuItem(E.Name));
    EXPECT_FALSE(Shown.empty()) << E.Name;
    if (Listed(SameInBoth, std::size(SameInBoth), Name))
      EXPECT_EQ(Shown, French) << E.Name << " has no English text of its own";
    else
      EXPECT_NE(Shown, French) << E.Name << " stays French with the English pack";
  }
}

// Every item takes its caption from the store: with each text of a pack marked, every item
// but those with a fixed caption shows the mark. This also keeps the list above honest: an
// item listed as having a fixed caption must not show it.
TEST_F(MenuCaptionsTest, EveryItemTakesItsCaptionFromTheStore) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  const QChar Mark(0x00A7);
  for (const TStoreText& T : StoreTexts())
    if (QByteArray(T.Name).startsWith("GetTr") && !T.Text->isEmpty()) T.Text->prepend(Mark);
  TMainForm* F = MakeForm();
  F->UpdateMenuStates();
  int Count = 0;
  const TMenuEntry* Entries = MenuCatalogue(Count);
  ASSERT_GT(Count, 0);
  for (int i = 0; i < Count; ++i) {
    const TMenuEntry& E = Entries[i];
    if (E.Kind == TMenuKind::mkSeparator || !*E.Caption) continue;
    const QString Name = QString::fromLatin1(E.Name);
    const QAction* A = F->MenuItem(E.Name);
    ASSERT_NE(A, nullptr) << E.Name;
    const bool Own = Listed(FixedCaption, std::size(FixedCaption), Name);
    EXPECT_EQ(A->text().contains(Mark), !Own) << E.Name << ": " << A->text().toStdString();
  }
}

// The layer panel's popup speaks the pack's language too, French without one.
TEST_F(MenuCaptionsTest, LayerPopupFollowsTheLanguagePack) {
  const TCaptionCase Cases[] = {
      {"PopCalqueVisible", "Visible", "Visible"},
      {"PopCalqueVerrou", "Verrou", "Locked"},
      {"PopCalqueRenommer", "Renommer le calque...", "Rename layer..."},
      {"PopCalqueSupprimer", "Supprimer", "Delete"},
      {"PopCalqueFusionPrev", "Fusionner avec le calque inférieur", "Merge down"},
      {"PopCalqueOrdre", "Ordre", "Order"},
      {"PopCalqueOrdre4", "Mettre en arrière plan", "Send to back"},
  };
  {
    TMainForm* F = MakeForm();
    F->UpdateMenuStates();
    for (const TCaptionCase& C : Cases) EXPECT_EQ(Shown(F, C.Item), C.French) << C.Item << " without a pack";
    Form.reset();
  }
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TMainForm* F = MakeForm();
  F->UpdateMenuStates();
  for (const TCaptionCase& C : Cases) EXPECT_EQ(Shown(F, C.Item), C.English) << C.Item << " with the English pack";
}

// The popups of the work space, the image and the selection frame are made after the pack
// is read at start; they speak its language all the same, French without one.
TEST_F(MenuCaptionsTest, ContextPopupsFollowTheLanguagePackReadAtStart) {
  const TCaptionCase Cases[] = {
      {"PopFormFermer", "Fermer tout", "Close all"},
      {"PopImgEnregistrer", "Enregistrer", "Save"},
      {"PopImgCopierFusion", "Copier avec fusion", "Copy merged"},
      {"PopImgSelAll", "Tout sélectionner", "Select all"},
      {"PopImgForme", "Changer la forme", "Selection shape"},
      {"PopImgTriangle3", "Triangle base à gauche", "Triangle base at left"},
      {"PopSelMasquer", "Masquer la sélection", "Hide selection"},
      {"PopSelRatio", "Conserver les proportions", "Keep aspect ratio"},
      {"PopSelParams", "Paramétrage manuel...", "Selection settings..."},
      {"PopSelTransform", "Transformation", "Transform"},
      {"PopSelLisser", "Lisser", "Antialias"},
      {"PopSelEllipse", "Ellipse", "Ellipse"},
  };
  {
    TMainForm* F = MakeForm();
    for (const TCaptionCase& C : Cases) EXPECT_EQ(Shown(F, C.Item), C.French) << C.Item << " without a pack";
    Form.reset();
  }
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  TMainForm* F = MakeForm();
  for (const TCaptionCase& C : Cases) EXPECT_EQ(Shown(F, C.Item), C.English) << C.Item << " with the English pack";
  // The crop item takes the pack's words as the popup opens (no image: the layer's item).
  QMenu* Sel = F->findChild<QMenu*>(QStringLiteral("PopSel"));
  ASSERT_NE(Sel, nullptr);
  emit Sel->aboutToShow();
  EXPECT_EQ(Shown(F, "PopSelRecadrer"), "Crop layer");
}

// A popup item that stands for a main menu item shows that item's caption, found through
// the main item (its menu twin): the same words as the twin in French and with the English
// pack, for every such item of every popup.
TEST_F(MenuCaptionsTest, PopupItemsShowTheirMenuTwinsCaption) {
  for (const bool English : {false, true}) {
    SCOPED_TRACE(English ? "English" : "French");
    if (English)
      FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
    TMainForm* F = MakeForm();
    QList<QAction*> Items;
    for (QMenu* Popup : F->findChildren<QMenu*>()) {
      if (!Popup->objectName().startsWith(QLatin1String("Pop"))) continue;
      Items << Popup->menuAction();
      for (QAction* A : Popup->actions()) Items << A;
    }
    int Twins = 0;
    QSet<QAction*> Done;
    for (QAction* A : Items) {
      const QByteArray Twin = CaptionTwin(A);
      if (Twin.isEmpty() || Done.contains(A)) continue;
      Done.insert(A);
      ++Twins;
      const QAction* Main = F->findChild<QAction*>(QString::fromLatin1(Twin));
      if (!Main)
        if (const QMenu* M = F->findChild<QMenu*>(QString::fromLatin1(Twin))) Main = M->menuAction();
      ASSERT_NE(Main, nullptr) << Twin.constData();
      EXPECT_FALSE(A->text().isEmpty()) << A->objectName().toStdString();
      if (Listed(RunTimeCaptions, std::size(RunTimeCaptions), QString::fromLatin1(Twin))) continue;
      EXPECT_EQ(Seen(A), Seen(Main)) << A->objectName().toStdString() << " shows " << Twin.constData();
    }
    // The popups of the work space, the image, the selection frame and the layers panel.
    EXPECT_GE(Twins, 50);
    Form.reset();
    ResetLanguageState();
    ResetTextStore();
  }
}

// Captions built while the program runs keep their built part when the menus are
// refreshed with a pack loaded.
TEST_F(MenuCaptionsTest, RunTimeCaptionsSurviveAMenuRefresh) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  TMainForm* F = MakeForm();
  // The layer editor's name after "Open layer with".
  const QString Editor = Dir.filePath(QStringLiteral("pixeltouch"));
  {
    QFile P(Editor);
    ASSERT_TRUE(P.open(QIODevice::WriteOnly));
    P.write("#!/bin/sh\n");
    P.close();
    ASSERT_TRUE(P.setPermissions(P.permissions() | QFileDevice::ExeOwner));
  }
  F->SetLayerEditProgram(Editor);
  F->UpdateMenuStates();
  EXPECT_EQ(Seen(F->MenuItem("MenuOuvrirCalqueAvec1")), "Open layer with pixeltouch");
  // The last filter's title after "Repeat".
  F->DernierFiltre(QStringLiteral("Gaussian blur"), nullptr, [](QObject*) {}, 0);
  F->UpdateMenuStates();
  EXPECT_EQ(Seen(F->MenuItem("MenuEditionRepeter")), "Repeat Gaussian blur");
}

// A pack that lacks a text leaves the item's designed caption, and a composed caption
// needs all its parts.
TEST_F(MenuCaptionsTest, MissingPackTextsKeepTheDesignedCaption) {
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
  GetTrMnuEdgePreservBlur.clear();
  GetTrMnuBlood.clear();
  GetTrFmtBrightness = QStringLiteral("Brightness %d%%");  // no ":" to end the name at
  TMainForm* F = MakeForm();
  EXPECT_EQ(Seen(F->MenuItem("MenuFiltreFlouInt")), "Flou intérieur");
  EXPECT_EQ(Seen(F->MenuItem("MenuFiltreFusain")), "Fusain / Sanguine...");
  EXPECT_EQ(Seen(F->MenuItem("MenuReglageLum")), "Luminosité");
  // The others still take the pack's texts.
  EXPECT_EQ(Seen(F->MenuItem("MenuReglageCtr")), "Contrast");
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
      // Buttons without an item of their own.
      {"BtnSelection", "Sélection", "Selection"},
      {"BtnLumMoins", "Luminosité (-)", "Brightness (-)"},
      {"BtnCtrPlus", "Contraste (+)", "Contrast (+)"},
      {"BtnColMoins", "Saturation (-)", "Saturation (-)"},
      {"BtnGamPlus", "Gamma (+)", "Gamma (+)"},
      // Buttons whose item took a text only lately.
      {"BtnAdoucir", "Adoucir", "Soften"},
      {"BtnDurcir", "Plus net", "Sharpen"},
      {"BtnHistog", "Histogramme", "Histogram"},
      {"BtnVariante", "Variation de teinte", "Variations"},
      {"BtnSymHorz", "Symétrie verticale", "Flip vertical"},
      {"BtnSymVert", "Symétrie horizontale", "Flip horizontal"},
      {"BtnZoomPe", "Plein écran / Diaporama", "Full screen / Slideshow"},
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
  ASSERT_NO_FATAL_FAILURE(LoadEnglish());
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
  // As the program's own part does, the fake tells the forms that a pack was applied.
  FakeParts.FindTranslation = [] { return LanguageLoaded = LoadTranslationLibrary(QStringLiteral(GW_LANGPACK_FILE)); };
  TMainForm* F = MakeForm();
  EXPECT_EQ(Seen(F->MenuItem("MenuFichierOuvrir")), "Open...");
  EXPECT_EQ(Seen(F->MenuItem("MenuParams")), "Preferences...");
  EXPECT_EQ(Seen(F->MenuItem("MenuFiltreFlouInt")), "Inner blur");
  // A button that stands for an item with a key tells the key after its hint.
  const struct {
    const char* Button;
    const char* English;
    const char* Key;
  } Hints[] = {{"BtnOuvrir", "Open", "Ctrl+O"}, {"BtnImprimer", "Print", "Ctrl+P"},
               {"BtnLumMoins", "Brightness (-)", nullptr}, {"BtnAdoucir", "Soften", nullptr}};
  for (const auto& H : Hints) {
    const QAction* B = F->findChild<QAction*>(QString::fromLatin1(H.Button));
    ASSERT_NE(B, nullptr) << H.Button;
    const QString English = QString::fromLatin1(H.English);
    EXPECT_EQ(B->toolTip(), H.Key ? QStringLiteral("%1 [%2]").arg(English, ShortCutToText(QKeySequence(QString::fromLatin1(H.Key))))
                                  : English)
        << H.Button;
  }
}

}  // namespace
