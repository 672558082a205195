/*
 * Turns the French captions and value formats of the designed dialogs into the texts of the loaded
 * language pack. Two tables pair a French text with a function that fetches the store's text.
 * DesignedCaption cuts a caption into frame and body, looks the body up and puts the same frame
 * around what it finds; a text with a "%" goes to StoreFormat instead, which can call
 * DesignedCaption back for the word before " : ". An empty result means that no text was found.
 * The tables read the store at each lookup, so the derived labels are right only once
 * ComposeDerivedTexts has run.
 */
#include "extensions/DesignedCaptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

#include "controls/DesignedText.h"
#include "extensions/DerivedTexts.h"
#include "extensions/LoadDLLTranslation.h"
#include "extensions/StoreTextFinder.h"
#include "texts/TextStore.h"

namespace {

using TText = std::function<QString()>;

// A store text as it is.
TText T(const QString& Text) {
  // The variable is captured by reference, so the store is read when the function is called and
  // not when the table is built. Text must therefore outlive the table: pass a store variable, not
  // a temporary.
  return [&Text] { return Text; };
}
// Two store texts joined by Between; empty when either is.
TText Join(const QString& A, const char* Between, const QString& B) {
  // Between is kept as a bare pointer and the two texts as references, so a string literal and
  // store variables belong here. Requiring both texts avoids a half-filled result such as
  // "pixels/" when the second one is empty.
  return [&A, Between, &B] {
    return A.isEmpty() || B.isEmpty() ? QString() : A + QString::fromUtf8(Between) + B;
  };
}

// A fixed text before a store text; empty when the store text is.
TText Prefixed(const char* Fixed, const QString& Text) {
  // The empty test comes first because the fixed part alone would look like a found text: "A4 - "
  // with nothing behind it would be shown instead of counting as not found.
  return [Fixed, &Text] { return Text.isEmpty() ? QString() : QString::fromUtf8(Fixed) + Text; };
}

// The name of a read-out: its format's text before the first ":", trimmed.
TText BeforeColon(const QString& Format) {
  // "Brightness : %d%%" gives "Brightness". A format without a ":" gives an empty text, which
  // DesignedCaption treats as not found.
  return [&Format] { return TextBeforeColon(Format).trimmed(); };
}

// A caption without its closing " :" or "...".
QString Bare(const QString& Text) {
  // The dots go before the colon, so a text closed by both, such as "Width:...", loses both; in
  // the other order the colon would stay. Core below takes the same steps, so a change to the
  // frame rules concerns both.
  QString S = Text.trimmed();
  if (S.endsWith(QLatin1String("..."))) S.chop(3);
  if (S.endsWith(u':')) S.chop(1);
  return S.trimmed();
}

// The designed captions (without their frame: outer blanks, " :", "...") and the store's
// texts of the same meaning.
const QHash<QString, TText>& Captions() {
  // Built on the first call and kept for the rest of the run. It holds functions rather than
  // texts, so a pack applied after that first call is still seen.
  static const QHash<QString, TText> Table = [] {
    // Keys must be written as TFramed leaves a body: no "&", no outer blanks, no closing ":" or
    // "...". A key with a "%" would not be reached either, because DesignedCaption sends such
    // texts to StoreFormat. The lookup is exact in case, accents and inner blanks.
    QHash<QString, TText> H;
    // The literals are decoded as UTF-8 so that an accented letter compares equal to the one in
    // the designed caption. Inserting a key a second time replaces its first value.
    const auto Add = [&H](const char* French, TText Text) { H.insert(QString::fromUtf8(French), std::move(Text)); };
    // Buttons.
    Add("Ok", T(GetTrBtnOk));
    Add("Annuler", T(GetTrBtnCancel));
    Add("Aperçu", T(GetTrBtnPreview));
    Add("Réinitialiser", T(GetTrBtnReset));
    Add("Supprimer", T(GetTrBtnDel));
    Add("Transformer en sélection", T(GetTrBtnTxtSel));
    Add("Autres couleurs", T(GetDlgOtherColors));
    // Singular and plural share one store text, so both captions come out with the same wording.
    Add("Autre couleur", T(GetDlgOtherColors));
    // A menu text can serve a button or label because StoreCaption takes off its closing dots: a
    // store text "Copy..." would give "Copy", and the designed caption's own ending is added
    // afterwards.
    Add("Copier", T(GetTrMnuCopy));
    Add("Défaire", T(GetTrMnuUndo));
    Add("Refaire", T(GetTrMnuRedo));
    // Preview and the common fields.
    Add("Aperçu direct", T(GetTrLblDirectPreview));
    Add("Largeur", T(GetTrLblWidth));
    Add("Hauteur", T(GetTrLblHeight));
    Add("Couleur", T(GetTrLblColor));
    Add("Couleur 1", T(GetTrLblColor1));
    Add("Couleur 2", T(GetTrLblColor2));
    Add("Style", T(GetTrLblStyle));
    Add("Angle", T(GetTrLblAngle));
    Add("Opacité", T(GetTrLblOpacity));
    Add("Fond", T(GetTrLblBkg));
    Add("Motif de fond", T(GetTrLblBkgPattern));
    Add("Motif de remplissage", T(GetTrLblFillPattern));
    Add("Motif", T(GetTrLblPattern));
    Add("Encadrement", T(GetTrMnuFrame));
    Add("Image", T(GetTrLblPicture));
    Add("Matrice", T(GetTrLblMatrix));
    Add("Diviseur", T(GetTrLblDivisor));
    Add("Unité", T(GetTrLblUnit));
    Add("Couche", T(GetTrLblChannel));
    Add("Police", T(GetTrLblFont));
    Add("Alignement", T(GetTrLblAlignment));
    Add("Saisie", T(GetTrLblTextInput));
    Add("Résolution", T(GetTrLblResolution));
    Add("Mémoire", T(GetTrLblMemory));
    Add("Taille", T(GetTrLblSize));
    Add("Position", T(GetTrLblPosition));
    Add("Rayon", T(GetTrLblRadius));
    Add("Tolérance", T(GetTrLblTolerance));
    Add("Marge", T(GetTrLblMargin));
    Add("Nombre de couleurs", T(GetTrLblColorCount));
    Add("Direction", T(GetTrLblDirection));
    Add("Forme", T(GetTrLblShape));
    Add("Echelle", T(GetTrLblScale));
    // The preferences.
    Add("Préférences", T(GetTrMnuPreferences));
    Add("Dossier d'ouverture", T(GetTrMnuExpOpeningDir));
    Add("Dossier d'enregistrement", T(GetTrMnuExpSavingDir));
    Add("Verrouiller les dossiers", T(GetTrLblLockDir));
    Add("Dossier unique pour l'ouverture et enregistrement", T(GetTrLblUniqueDir));
    Add("Ouvrir les images en 16 millions de couleurs", T(GetTrLblForce16M));
    Add("Conserver les informations EXIF/IPTC", T(GetTrLblPreserveExif));
    Add("Tone mapping automatique (HDR/RAW)", T(GetTrLblAutoToneMap));
    Add("Enregistrer avec les options par défaut", T(GetTrLblSaveAsDefault));
    Add("Format par défaut", T(GetTrLblDefaultFormat));
    Add("Alignement de la palette d'outils", T(GetTrLblToolsAlign));
    Add("Flottante", T(GetTrLblFloating));
    Add("Gauche", T(GetTrLblLeft));
    Add("Droite", T(GetTrLblRight));
    Add("Taille des cellules", T(GetTrLblCellSize));
    Add("Unités", T(GetTrLblUnits));
    Add("Impression", T(GetTrMnuPrint));
    Add("Boites de dialogue", T(GetTrLblDialogBox));
    Add("Mémoriser les paramètres", T(GetTrLblMemDlgParams));
    Add("Mémoire conseillée (Mo)", T(GetTrLblRequiredMemory));
    Add("Utilisé par la prochaine image ouverte", T(GetTrLblUsedByNextImage));
    Add("Charger les modules externes au démarrage", T(GetTrLblLoadPlugins));
    Add("Vider l'historique des derniers fichiers ouverts", T(GetTrLblClearRecent));
    Add("Nécessite un redémarrage de Glimmerwork", T(GetTrLblNeedRestart));
    Add("Désactiver l'écran de démarrage", T(GetTrLblSplashScreen));
    Add("Autoriser plusieurs instances", T(GetTrLblRunMulti));
    Add("Créer des boutons pour ces modules", T(GetTrPlgButton));
    Add("Dossier des filtres 8BF", T(GetTrLbl8bfDir));
    Add("Couleurs RVB", T(GetTrMnuModeRVB));
    // A body that ends in a parenthesis can have a key of its own. The whole body is looked up
    // before DesignedCaption tries to split it at " (", so this entry wins over the split.
    Add("RVBA (couche Alpha)", T(GetTrMnuModeRGBA));
    Add("Désactiver le zoom avec la molette de la souris", T(GetTrLblDisableZoom));
    Add("Curseur taille réelle pour le dessin", T(GetTrLblCursorBig));
    Add("Afficher les limites du calque actif", T(GetTrLblLayerBounds));
    Add("Dessiner sur la transparence Alpha", T(GetTrLblDrawAlpha));
    Add("Sélection automatique de calque", T(GetTrLblAutoSelLayer));
    Add("Numérotation des calques", T(GetTrLblNumLayer));
    Add("Etendre le calque pour le dessin", T(GetTrLblAutoExpandLayer));
    Add("Taille des boutons", T(GetTrButtonsSize));
    // Units.
    Add("pixels", T(GetTrLblPixels));
    // The capital form needs its own key because the lookup is case-sensitive. The store text may
    // still be "pixels"; TFramed::Around raises its first letter to give "Pixels".
    Add("Pixels", T(GetTrLblPixels));
    Add("pixel", T(GetTrLblPixel));
    Add("cm", T(GetTrLblCm));
    Add("pouces", T(GetTrLblInches));
    Add("pouce", T(GetTrLblInch));
    // With "pixels" and "inch" in the store this gives "pixels/inch". The plural and singular
    // French forms both use the singular unit.
    Add("pixels/pouces", Join(GetTrLblPixels, "/", GetTrLblInch));
    Add("pixels/pouce", Join(GetTrLblPixels, "/", GetTrLblInch));
    Add("pixels/cm", Join(GetTrLblPixels, "/", GetTrLblCm));
    // The size dialogs.
    Add("Taille en pixels / Mémoire", T(GetTrLblSizeMemory));
    Add("Nouvelle taille", T(GetTrLblNewSize));
    Add("Taille actuelle", T(GetTrLblCurrentSize));
    Add("Limites", T(GetTrLblLimits));
    Add("Limites prédéfinies", T(GetTrLblLimitList));
    Add("Taille prédéfinie", T(GetTrLblSizeList));
    Add("Tailles prédéfinies", T(GetTrLblSizeList));
    Add("Autoriser la déformation", T(GetTrLblAcceptDeform));
    Add("Personnalisé", T(GetTrMnuCustom));
    // The key includes the angle brackets, so this text is used first. When it is empty,
    // DesignedCaption falls back to the entry of "Personnalisé" and adds the brackets itself.
    Add("<Personnalisé>", T(GetTrLblCustomSize));
    Add("Tous les calques", T(GetTrLblAllLayers));
    Add("Optimiser", T(GetTrLblOptimize));
    Add("Transparence automatique", T(GetTrMnuAutoTransparency));
    Add("Conserver les proportions", T(GetTrLblAspectRation));
    Add("Ajuster la taille", T(GetTrLblAdjustSize));
    Add("Axe horizontal", T(GetTrLblHorzAxis));
    Add("Axe vertical", T(GetTrLblVertAxis));
    Add("Grille", T(GetTrMnuTxtGrid));
    Add("Automatique", T(GetTrLblAuto));
    Add("Manuel", T(GetTrLblManual));
    Add("Portrait", T(GetTrLblPortrait));
    Add("Paysage", T(GetTrLblLandscape));
    Add("Photo", T(GetTrLblPhoto));
    Add("Photo numérique", T(GetTrLblDigitalPhoto));
    Add("Carte postale", T(GetTrLblPostcard));
    Add("Pochette CD - Face", T(GetTrLblJacketCD1));
    Add("Pochette CD - Dos", T(GetTrLblJacketCD2));
    Add("Pochette DVD", T(GetTrLblJacketDVD));
    // Around looks only at the first letter of the whole text, here the "A", so the store's word
    // keeps its own case: "portrait" gives "A4 - portrait".
    Add("A4 - Portrait", Prefixed("A4 - ", GetTrLblPortrait));
    Add("A4 - Paysage", Prefixed("A4 - ", GetTrLblLandscape));
    Add("B5 - Portrait", Prefixed("B5 - ", GetTrLblPortrait));
    Add("B5 - Paysage", Prefixed("B5 - ", GetTrLblLandscape));
    Add("Haut", T(GetTrLblTop));
    Add("Bas", T(GetTrLblBottom));
    // "Gauche" and "Droite" are already entered with the preferences. The later insert wins, so
    // both places must name the same store text, or the preferences would change along with this
    // one.
    Add("Gauche", T(GetTrLblLeft));
    Add("Droite", T(GetTrLblRight));
    Add("Horizontal", T(GetTrLblHorz));
    Add("Vertical", T(GetTrLblVert));
    // French has a masculine and a feminine form where the store has one text, so each form needs
    // its key.
    Add("Horizontale", T(GetTrLblHorz));
    Add("Verticale", T(GetTrLblVert));
    Add("Les deux", T(GetTrLblBoth));
    Add("Bidirectionnel", T(GetTrLblBoth));
    // The dialogs' titles, after their menu items.
    Add("Nouveau", T(GetTrMnuNew));
    Add("A propos", T(GetTrMnuAboutGlimmerwork));
    Add("Taille de l'image", T(GetTrMnuImageSize));
    Add("Taille de la zone de travail", T(GetTrMnuCanvasSize));
    Add("Adapter l'image", T(GetTrMnuFitImage));
    Add("Rotation", T(GetTrMnuRotate));
    // The numeric transforms of the layer and of the path.
    Add("Transformation", T(GetTrMnuTransform));
    Add("Rotation / Echelle", Join(GetTrMnuRotate, " / ", GetTrLblScale));
    Add("Incliner", T(GetTrMnuSkew));
    Add("Rotation libre", T(GetTrMnuRotateFree));
    Add("Décaler", T(GetTrMnuOffset));
    Add("Insérer un nouveau fond", T(GetTrMnuInsertBkg));
    // The outer frame and shadow, assemble, skew and selection grow and shrink dialogs.
    Add("Dilater", T(GetTrMnuSelExpand));
    Add("Contracter", T(GetTrMnuSelContract));
    Add("Haut / Gauche", T(GetTrLblTopLeft));
    Add("Bas / Gauche", T(GetTrLblBottomLeft));
    Add("Haut / Droite", T(GetTrLblTopRight));
    Add("Bas / Droite", T(GetTrLblBottomRight));
    Add("Coller le contenu du presse-papiers à", T(GetTrLblAssemblePos));
    Add("Nouvelle position", T(GetTrLblNewPos));
    // The carriage return is part of the key. TFramed trims only outer blanks, so a line break
    // inside the designed text must match here character for character.
    Add("Vous devez convertir les textes en calque image avant d'appliquer\rune transformation globale !",
        T(GetTrDlgLayer2));
    Add("Couleurs indexées", T(GetTrMnuModeIndexed));
    Add("Couleur de transparence", T(GetTrMnuTransparentColor));
    Add("Masque de transparence", T(GetTrMnuTransparentMask));
    // Its two methods, named by the method texts and what each does.
    Add("Méthode 1 / Coloriser", Join(GetTrMnuWatercolor1, " / ", GetTrMnuColorize));
    // The label is put together by ComposeDerivedTexts. Until that has run it holds the French
    // "Teinte", which would end up beside the pack's method name.
    Add("Méthode 2 / Teinte", Join(GetTrMnuWatercolor2, " / ", DerivedHueLabel));
    Add("Atténuer", T(GetTrMnuFade));
    Add("Texte", T(GetTrMnuText));
    Add("Filtre", T(GetTrMnuFilter));
    Add("Réglage", T(GetTrMnuAdjust));
    // There is a store format for the read-out, so its name is cut from that: "Brightness : %d%%"
    // serves here as "Brightness" and in Formats() as a whole.
    Add("Luminosité", BeforeColon(GetTrFmtBrightness));
    Add("Contraste", BeforeColon(GetTrFmtContrast));
    Add("Saturation", T(DerivedSaturationLabel));
    Add("Teinte", T(DerivedHueLabel));
    Add("Correction gamma", T(GetTrMnuGamma));
    Add("Flou gaussien", T(GetTrMnuGaussianBlur));
    Add("Ajouter du bruit", T(GetTrMnuAddNoise));
    Add("Contour et remplissage", T(GetTrMnuStrokeFill));
    Add("Détourage optimisé", T(GetTrMnuClipping));
    // The edge treatments and results of the selection and mask dialogs.
    Add("Effet", T(GetTrLblEffect));
    Add("Effets", T(GetTrLblEffects));
    Add("Aucun", T(GetTrLblNone));
    Add("Aucune", T(GetTrLblNone));
    Add("Lisser", T(GetTrLblSmooth));
    Add("Flou", T(GetTrMnuBlur));
    Add("Contour progressif", T(GetTrMnuProgressiveContour));
    Add("Diffusion", T(GetTrLblDiffusion));
    Add("Résultat", T(GetTrLblResult));
    Add("Envoyer vers le presse-papiers", T(GetTrLblSendToClipboard));
    Add("Créer une nouvelle image", T(GetTrLblNewImage));
    Add("Détection de contour", T(GetTrLblFindEdges));
    Add("Optimisé", T(GetTrLblOptimizedMode));
    Add("Système", T(GetTrLblSystemMode));
    Add("Options de contour", T(GetTrLblStrkeOptions));
    Add("Options de remplissage", T(GetTrLblFillOptions));
    Add("Contour", T(GetTrLblStroke));
    Add("Remplissage", T(GetTrLblFill));
    Add("Coins arrondis", T(GetTrMnuSelRoundRect));
    Add("Dégradé transparent", T(GetTrMnuGradientTransp));
    // The key colour and colour range dialogs.
    Add("Désactiver la transparence", T(GetTrLblDisableTrans));
    Add("Combiner avec la transparence actuelle", T(GetTrLblMergeTransColor));
    Add("Remplacer la transparence actuelle", T(GetTrLblReplaceTranspColor));
    Add("Tons sombres", T(GetTrLblShadows));
    Add("Tons moyens", T(GetTrLblMidtones));
    Add("Tons clairs", T(GetTrLblHighlights));
    Add("Rouge", T(GetTrLblChannelRed));
    Add("Vert", T(GetTrLblChannelGreen));
    Add("Bleu", T(GetTrLblChannelBlue));
    Add("Cyan", T(GetTrLblChannelCyan));
    Add("Magenta", T(GetTrLblChannelMagenta));
    Add("Jaune", T(GetTrLblChannelYellow));
    Add("Mode négatif", T(GetTrLblNegativeMode));
    // The indexed colours dialog.
    Add("Palette optimisée", T(GetTrLblOptimizedPalette));
    Add("Palette système", T(GetTrLblSystemPalette));
    Add("8 couleurs", T(GetTrLblColor8));
    Add("16 couleurs", T(GetTrLblColor16));
    Add("32 couleurs", T(GetTrLblColor32));
    Add("64 couleurs", T(GetTrLblColor64));
    Add("128 couleurs", T(GetTrLblColor128));
    Add("256 couleurs", T(GetTrLblColor256));
    Add("Monochrome", T(GetTrLblMonochrom));
    // The histogram and gradient dialogs.
    Add("Histogramme", T(GetTrLblHistogramm));
    Add("Bichrome", T(GetTrMnuDuotone));
    Add("Bruit", T(GetTrMnuNoise));
    Add("Monochrome tramé", T(GetTrLblDithering));
    Add("Gris 4 couleurs", T(GetTrLblGray4));
    Add("Gris 16 couleurs", T(GetTrLblGray16));
    Add("Gris 256 couleurs", T(GetTrLblGray256));
    Add("Windows 20 couleurs", T(GetTrLblWindows20));
    Add("Windows 256 couleurs", T(GetTrLblWindows256));
    // The label is empty until ComposeDerivedTexts has run with a pack. From a store text "Windows
    // 256 colors" it becomes "Web 216 colors".
    Add("Web 216 couleurs", T(DerivedWebPaletteLabel));
    // The twirl and trapezoid dialogs.
    Add("Sens horaire", T(GetTrLblClockwise));
    Add("Sens anti-horaire", T(GetTrLblCounterClockwise));
    // The text dialog.
    Add("Gras", T(GetTrLblFontBold));
    Add("Italique", T(GetTrLblFontItalic));
    Add("Souligné", T(GetTrLblFontUnderline));
    Add("Barré", T(GetTrLblFontStrikeOut));
    Add("Biseau externe", T(GetTrLblOuterBevel));
    Add("Ombre portée", T(GetTrMnuDropShadow));
    Add("Delta X", T(GetTrLblDeltaX));
    Add("Delta Y", T(GetTrLblDeltaY));
    Add("Plat", T(GetTrLblFlat));
    Add("Lissé", T(GetTrLblAntialiased));
    Add("Léger", T(GetTrLblLow));
    Add("Elevé", T(GetTrLblHigh));
    Add("Moyen", T(GetTrLblMedium));
    Add("Espacement", T(GetTrCharSpacingX));
    Add("Interligne", T(GetTrCharSpacingY));
    Add("Options du calque", T(GetTrLblLayerOptions));
    Add("Inverser", T(GetTrMnuSelInvert));
    Add("Exporter", T(GetTrBtnExport));
    Add("Exporter le calque", T(GetTrMnuLayerExport));
    Add("Format d'export", T(GetTrLblOutputFormat));
    // The words are joined in the French table's order, first the text for new, then the one for
    // layer, whatever order the pack's language would use.
    Add("Nouveau calque", Join(GetTrMnuNew, " ", GetTrMnuLayer));
    Add("Calque", T(GetTrMnuLayer));
    Add("Epaisseur", T(GetTrLblWidth));
    Add("<Toutes>", T(GetTrLblChannelAlls));
    // The mask image effect and texture dialogs.
    Add("Masque", T(GetTrLblMask));
    Add("Paramètres", T(GetTrLblSettings));
    Add("Mode", T(GetTrMnuMode));
    Add("Bichromie", T(GetTrMnuDuotone));
    Add("Niveau de gris", T(GetTrMnuGrayscale));
    Add("Transparence", T(GetTrLblModeTransparent));
    Add("Etirer le masque", T(GetTrLblStretchMask));
    Add("Répéter le masque", T(GetTrLblTileMask));
    // Messages and status texts.
    Add("Renseignez tous les champs avant de continuer !", T(GetTrDldGlb1));
    Add("La sélection ou l'image est trop petite par rapport\raux valeurs actuelles !", T(GetTrDldGlb2));
    Add("Aucun programme associé à ce format !", T(GetTrDlgImage3));
    // Only a colon at the very end belongs to the frame. The " : " inside this sentence stays in
    // the body, and without a "%" the text is not split at it.
    Add("L'effet n'a pas pu être appliqué : l'image est revenue à son état précédent.",
        T(GetTrMsgFilterPassFailed));
    Add("Rétablir", T(GetTrMnuRevert));
    Add("Preparation des couleurs", T(GetTrStaPreparingColor));
    Add("Traitement en cours", T(GetTrStaProcessing));
    // The undo steps' titles of the layer and clipboard commands.
    Add("Dupliquer", T(GetTrMnuDuplicate));
    Add("Renommer le calque", T(GetTrMnuRenameLayer));
    Add("Convertir le texte en calque image", T(GetTrMnuTextToLayer));
    Add("Rogner les bords transparents", T(GetTrMnuCropTransp));
    // The animated GIF dialog.
    Add("Gif animé", T(GetTrMnuAnimatedGif));
    // The whole caption needs an entry because the split at " (" would look up "1/100 s", which
    // has no key, and so find nothing. The unit stays as designed in each language.
    Add("Durée (1/100 s)", [] { return GetTrLblDelay.isEmpty() ? QString() : GetTrLblDelay + QStringLiteral(" (1/100 s)"); });
    Add("<== Entrez 0 pour ignorer ce calque", T(GetTrLblDelay2));
    Add("Boucler", T(GetTrLblLoop));
    Add("Restaurer le fond", T(GetTrLblRestoreBkg));
    Add("Désactiver la transparence Alpha", T(GetTrMnuLayerDelTransp));
    Add("Centrer le calque", T(GetTrMnuLayerCenter));
    Add("Fusionner l'ombre", T(GetTrMnuMergeShadow));
    Add("Fusionner avec le calque inférieur", T(GetTrMnuMergePrevious));
    Add("Fusionner tous les calques", T(GetTrMnuMergeAll));
    Add("Ouvrir en tant que calque", T(GetTrMnuOpenAsLayer));
    Add("Déplacer", T(GetTrLblMoveLayer));
    Add("Coller dedans", T(GetTrMnuPasteInto));
    Add("Collage spécial", T(GetTrMnuPastSpecial));
    Add("Coller en tant que couche Alpha", T(GetTrMnuPasteAsAlpha));
    // The perspective and horizon corrections.
    Add("Symétrie", T(GetTrLblSymmetry2));
    Add("Recadrage automatique", T(GetTrMnuAutoCrop));
    // The artistic, cell and puzzle filters.
    Add("Contours", T(GetTrLblContour));
    Add("Fusain", T(GetTrMnuCharcoal));
    Add("Sanguine", T(GetTrMnuBlood));
    // The progressive contour's side.
    Add("Extérieur", T(GetTrLblOutside));
    // The full-screen view's popup menu.
    Add("Diaporama", T(GetTrLblDiaporama));
    Add("Durée", T(GetTrLblDelay));
    Add("Informations", T(GetTrMnuInformations));
    Add("Quitter", T(GetTrMnuExit));
    // The watermark text dialog and its macro menu.
    Add("Centrer", T(GetTrMnuWallpaperCenter));
    Add("Nom du fichier", T(GetTrLblFileName));
    Add("Nom fichier + Extension", Join(GetTrLblFileName, " + ", GetTrLblExtension));
    // Empty when the pack's properties text has fewer than six lines; the caption then counts as
    // not found.
    Add("Date", T(DerivedDateLabel));
    Add("Largeur x Hauteur", [] {
      // Each part is stripped on its own because StoreCaption cleans only the ends of the joined
      // text. "Width :" and "Height :" give "Width x Height"; unstripped, the first colon would
      // stay in the middle.
      const QString W = Bare(GetTrLblWidth), H = Bare(GetTrLblHeight);
      return W.isEmpty() || H.isEmpty() ? QString() : W + QStringLiteral(" x ") + H;
    });
    // The batch dialog.
    Add("Automatisation", T(GetTrMnuBatch));
    Add("Fichier", T(GetTrMnuFile));
    // "Image" and "Encadrement" are mapped above.
    Add("Clearsheet", T(GetTrMnuClearsheet));
    Add("Copyright", T(GetTrLblCopyright));
    Add("Action", T(GetTrMnuAction));
    Add("Dossier source", T(GetTrLblSourceDir));
    Add("Images", T(GetTrLblPictures));
    Add("Sélection personnalisée", T(GetTrLblCustomSelection));
    Add("Format source", T(GetTrLblSourceFormat));
    Add("Dossier d'export", T(GetTrLblOutputDir));
    Add("Qualité inférieure", T(GetTrlLblCompressLow));
    Add("Qualité supérieure", T(GetTrlLblCompressHigh));
    Add("Nombre maximum de couleurs", T(GetTrLblMaxColors));
    Add("Noir et Blanc (2 couleurs, bichromie)", T(GetTrLblMonoDuotone));
    Add("Noir et Blanc (2 couleurs, tramage)", T(GetTrLblMonoDithering));
    Add("Séquence", T(GetTrLblSequence));
    Add("Forcer DPI", T(GetTrLblForceDPI));
    Add("Plus net", T(GetTrMnuSharpen));
    Add("Adoucir", T(GetTrMnuSoften));
    Add("Lignes de balayage", T(GetTrMnuScanlines));
    Add("Relief", T(GetTrMnuRelief));
    Add("Négatif", T(GetTrMnuNegative));
    Add("Contours plus nets", T(GetTrMnuSharpenEdges));
    Add("Flou intérieur", T(GetTrMnuEdgePreservBlur));
    Add("Niveaux automatiques", T(GetTrMnuAutoLevels));
    Add("Contraste automatique", T(GetTrMnuAutoCtr));
    Add("Sépia", T(GetTrMnuSepia));
    Add("Filtre coloré", T(GetTrMnuColoredLayer));
    Add("Rotation 90° horaire", T(GetTrMnuRotate90cw));
    Add("Rotation 90° antihoraire", T(GetTrMnuRotate90ccw));
    Add("Rotation 180°", T(GetTrMnuRotate180));
    Add("Symétrie verticale", T(GetTrMnuSymVert));
    Add("Symétrie horizontale", T(GetTrMnuSymHorz));
    Add("Enregistrer les paramètres", T(GetTrBtnSaveSettings));
    // The channel swap's orders, the grey level's average, the 3D button's bevels.
    Add("Moyenne", T(GetTrLblAverage));
    // The full-screen view and the selection's fringe.
    Add("Plein écran", T(GetTrMnuFullScreen));
    Add("Frange", T(GetTrMnuSelFringe));
    // The stroke and fill dialog's fill box, and the layer parameters' options box.
    Add("Remplir", T(GetTrLblFill));
    Add("Appliquer les options de calque", T(GetTrLblApplyLayerOptions));
    return H;
  }();
  return Table;
}

// The designed formats of the value read-outs and the store's formats.
const QHash<QString, TText>& Formats() {
  // Unlike the captions, these keys are complete formats with their colon, blanks and
  // placeholders. StoreFormat looks up the designed text uncut, so a differing blank or an "&"
  // makes the lookup miss.
  static const QHash<QString, TText> Table = [] {
    QHash<QString, TText> H;
    const auto Add = [&H](const char* French, TText Text) { H.insert(QString::fromUtf8(French), std::move(Text)); };
    Add("Opacité : %d%%", T(GetTrFmtOpacity));
    Add("Compression : %d", T(GetTrFmtCompress));
    Add("Tolérance : %d", T(GetTrFmtTolerance));
    Add("Niveau : %.2f", T(GetTrFmtLevel));
    Add("Moyenne : %.2f", T(GetTrFmtAverage));
    Add("Médiane : %d", T(GetTrFmtMediane));
    // The same word stands in two entries because the placeholders differ: a store format with
    // "%.2f" would fail the check in StoreFormat for a read-out designed with "%d".
    Add("Niveau : %d", T(GetTrFmtLevel2));
    Add("Correction gamma : %.2f", T(GetTrFmtGamma));
    Add("Luminosité : %d%%", T(GetTrFmtBrightness));
    // Only placeholders are compared with the store's format. The degree sign is plain text, so a
    // pack may write it differently or leave it out.
    Add("Teinte : %d°", T(GetTrFmtHue));
    Add("Saturation : %d%%", T(GetTrFmtSaturation));
    Add("Contraste : %d%%", T(GetTrFmtContrast));
    // The store's amount text has no percent sign of its own at the end, so the derived format
    // with "%%" added is used. The bare text would fail the placeholder check.
    Add("Gain : %d%%", T(DerivedAmountFormat));
    Add("Bruit : %d", T(DerivedNoiseFormat));
    Add("Largeur : %d", T(GetTrFmtWidth));
    Add("Rayon : %d pixels", T(GetTrFmtRadius));
    Add("Echelle : %d%%", T(GetTrFmtScale));
    Add("Calque %d", T(GetTrFmtLayerName));
    Add("Déformation haut : %d%%", T(GetTrFmtTopDistort));
    Add("Déformation bas : %d%%", T(GetTrFmtBottomDistort));
    Add("Déformation gauche : %d%%", T(GetTrFmtLeftDistort));
    Add("Déformation droite : %d%%", T(GetTrFmtRightDistort));
    // The store's format must have the same six "%d". The two blanks before "H=" are part of the
    // key.
    Add("%d:%d => %d:%d (L=%d  H=%d)", T(GetTrFmtInfoSel2));
    return H;
  }();
  return Table;
}

// The placeholders of a format in their order ("%%" counts as one).
QStringList Placeholders(const QString& Format) {
  // Matches "%%", "%d", "%s" and "%.2f". The "%%" alternative uses up both signs, so "%d%%" gives
  // the list "%d", "%%" and the second sign of a pair cannot start another match.
  static const QRegularExpression Re(QStringLiteral("%(%|\\.?[0-9]*[dsf])"));
  QStringList L;
  for (auto It = Re.globalMatch(Format); It.hasNext();) L << It.next().captured(0);
  return L;
}

// Works on the designed text as it stands, first as a known format and then as a word with a
// format behind it. The second way calls DesignedCaption with the shorter text before the colon,
// so the mutual calls come to an end.
QString StoreFormat(const QString& Designed) {
  const auto It = Formats().constFind(Designed);
  if (It != Formats().constEnd()) {
    const QString F = (*It)();
    // The lists must agree in number, kind and order, since the values filled in are those of the
    // designed format. A pack text with "%s" where "%d" was designed would make a printf-style
    // call misread its argument.
    if (!F.isEmpty() && Placeholders(F) == Placeholders(Designed)) return F;
    // A known format with an empty or unfit store text ends here. It does not go on to the word
    // lookup below, even when the word has a caption of its own.
    return QString();
  }
  // "<word> : <format>": the word's text before the designed rest ("Rouge : %d%%").
  const qsizetype Colon = Designed.indexOf(QLatin1String(" : "));
  // Zero is left out because nothing would stand before the colon to look up.
  if (Colon > 0) {
    const QString Word = DesignedCaption(Designed.left(Colon));
    // For "Rouge : %d%%" the colon is found at 5, "Rouge" becomes "Red" and the rest " : %d%%" is
    // added unchanged, so the placeholders need no check.
    if (!Word.isEmpty()) return Word + Designed.mid(Colon);
  }
  return QString();
}

// A caption's core text: the store's text without its own frame.
QString Core(QString S) {
  // The store's own ending is dropped because Around adds the designed one. Otherwise "Width:" in
  // the frame of "Largeur :" would become "Width: :".
  S = S.trimmed();
  if (S.endsWith(QLatin1String("..."))) S.chop(3);
  if (S.endsWith(u':')) S.chop(1);
  return S.trimmed();
}

// Gives an empty text both for an unknown body and for one whose store text is empty, so
// DesignedCaption goes on to its next form in either case.
QString StoreCaption(const QString& Core) {
  const auto It = Captions().constFind(Core);
  // The parameter hides the function of the same name, so the "::" is needed to call the function.
  return It == Captions().constEnd() ? QString() : ::Core((*It)());
}

// A designed caption cut into its frame and its body: outer blanks, a closing " :" or
// "...", and the body without its accelerator mark.
struct TFramed {
  // Lead and Trail count outer blanks. Close holds the ending exactly as designed, so that Around
  // can put it back.
  qsizetype Lead = 0, Trail = 0;
  QString Body, Close;

  explicit TFramed(const QString& Designed) {
    QString S = Designed;
    // Removed before anything is measured, so that Lead, Trail and the lookup do not count the
    // mark. Around does not put it back; an "&" in the result comes from the store's text.
    S.remove(u'&');
    while (Lead < S.size() && S.at(Lead).isSpace()) ++Lead;
    Body = S.trimmed();
    // Must be worked out while Body still has its ending. For " Largeur : " the size is 11, Lead 1
    // and Body "Largeur :" 9, which leaves 1; after the cut below, the ending would count as
    // blanks.
    Trail = S.size() - Lead - Body.size();
    // One ending is taken, the dots before the colon. A blank in front of the dots is removed by
    // the last trim and does not come back, since Close holds only the dots.
    if (Body.endsWith(QLatin1String("..."))) {
      Close = QStringLiteral("...");
      Body.chop(3);
    } else if (Body.endsWith(u':')) {
      // Keeps the designed spacing: "Largeur :" closes with " :" and "Largeur:" with ":", whatever
      // the store's text has.
      Close = Body.endsWith(QLatin1String(" :")) ? QStringLiteral(" :") : QStringLiteral(":");
      Body.chop(Close.size());
    }
    Body = Body.trimmed();
  }

  // Text in this frame; a designed capital stays a capital ("Pixels :"). Empty for an
  // empty text.
  QString Around(QString Text) const {
    // This also guards Body.at(0) below. A caption made only of "..." or ":" leaves an empty Body,
    // which has no key, so Text is empty too and the function returns here.
    if (Text.isEmpty()) return QString();
    // Only an ASCII letter is raised, so a text starting with an accented small letter stays as it
    // is. A capital in the store's text is not lowered for a designed small letter.
    if (Body.at(0).isUpper() && Text.at(0).isLower() && Text.at(0).unicode() < 128) Text[0] = Text.at(0).toUpper();
    // Outer blanks come back as plain spaces in the same number, even if the designed ones were
    // tabs or other blank characters.
    return QString(Lead, u' ') + Text + Close + QString(Trail, u' ');
  }
};

}  // namespace

// The forms are tried from the most exact to the loosest: the whole body, the inside of angle
// brackets, then a head and a part in parentheses. The first text found is used. Without a pack
// the result is empty.
QString DesignedCaption(const QString& Designed) {
  if (!LanguageLoaded || Designed.trimmed().isEmpty()) return QString();
  // Comes before the frame is cut because formats are looked up whole: removing blanks, "&" or a
  // colon would break the match with the keys of Formats().
  if (Designed.contains(u'%')) return StoreFormat(Designed);
  const TFramed F(Designed);
  const QString& Body = F.Body;
  QString Text = StoreCaption(Body);
  // More than two characters are required so that "<>" does not lead to a lookup of an empty text.
  if (Text.isEmpty() && Body.size() > 2 && Body.startsWith(u'<') && Body.endsWith(u'>')) {
    // "<Personnalisé>", "<Automatique>".
    const QString Inner = StoreCaption(Body.mid(1, Body.size() - 2));
    // The store's text may already have its brackets, so they are added only when it does not
    // start with one. "Automatic" for "<Automatique>" gives "<Automatic>".
    if (!Inner.isEmpty()) Text = Inner.startsWith(u'<') ? Inner : u'<' + Inner + u'>';
  }
  if (Text.isEmpty() && Body.endsWith(u')')) {
    // "Limites (pixels)", "Taille en pixels / Mémoire (Fond)": both parts or none.
    const qsizetype Open = Body.lastIndexOf(QLatin1String(" ("));
    // The last " (" is used, so earlier parentheses stay in the head. Zero would mean an empty
    // head.
    if (Open > 0) {
      const QString Head = StoreCaption(Body.left(Open).trimmed());
      // Skips the two characters of " (" and leaves out the closing one. In "Limites (pixels)" the
      // size is 16 and Open is 7, so 6 characters from position 9 give "pixels".
      const QString Tail = StoreCaption(Body.mid(Open + 2, Body.size() - Open - 3));
      // With only one part found, the caption would mix two languages, so the result stays empty.
      if (!Head.isEmpty() && !Tail.isEmpty()) Text = Head + QStringLiteral(" (") + Tail + u')';
    }
  }
  return F.Around(Text);
}

// The order is that of the hashes and not of the entries above, so a caller that needs a fixed
// order must sort. Captions come without their frame, formats whole; no text appears twice, as
// only the formats contain a "%".
QStringList DesignedFrenchTexts() { return Captions().keys() + Formats().keys(); }

// May run before the pack is read as far as DesignedCaption is concerned, since that tests
// LanguageLoaded and reads the store at each call.
void InstallDesignedCaptions() {
  SetCaptionTranslator(DesignedCaption);
  InstallStoreTextFinder();
}
