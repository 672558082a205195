// The designed texts of the filter dialogs (dialogs/filters): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_FILTER_TEXTS(X) \
  /* Window titles and the fallbacks of the menu items' captions. */ \
  X(TxtFilter, "GetTrMnuFilter", "Filtre") \
  X(TxtFade, "GetTrMnuFade", "Atténuer") \
  X(TxtTransparentColour, "GetTrMnuTransparentColor", "Couleur de transparence") \
  X(TxtEditPoints, "GetTrMnuEdit", "Modifier") \
  X(TxtAddPoint, "GetTrMnuPathAdd", "Ajouter") \
  X(TxtDeletePoint, "GetTrMnuDelete", "Supprimer") \
  X(TxtSmoothCurve, "GetTrMnuAntialias", "Lisser") \
  X(TxtSharpen, "GetTrMnuSharpen", "Plus net") \
  X(TxtOpen, "GetTrMnuOpen", "Ouvrir") \
  X(TxtSaveAs, "GetTrMnuSaveAs", "Enregistrer sous") \
  X(TxtMinimum, "GetTrMnuMinimum", "Minimum") \
  X(TxtMaximum, "GetTrMnuMaximum", "Maximum") \
  X(TxtRelief, "GetTrMnuRelief", "Relief") \
  X(TxtNegative, "GetTrMnuNegative", "Négatif") \
  X(TxtRotate90, "GetTrMnuRotate90cw", "Rotation 90° horaire") \
  X(TxtContract, "GetTrMnuSelContract", "Contracter") \
  /* Value read-outs. */ \
  X(TxtOpacityFormat, "GetTrFmtOpacity", "Opacité : %d%%") \
  X(TxtToleranceFormat, "GetTrFmtTolerance", "Tolérance : %d") \
  X(TxtEdgeRadiusFormat, "GetTrFmtRadius", "Rayon : %d pixels") \
  X(TxtLevelFormat, "GetTrFmtLevel2", "Niveau : %d") \
  X(TxtGammaLevelFormat, "GetTrFmtLevel", "Niveau : %.2f") \
  X(TxtAverageFormat, "GetTrFmtAverage", "Moyenne : %.2f") \
  X(TxtMedianFormat, "GetTrFmtMediane", "Médiane : %d") \
  X(TxtScaleFormat, "GetTrFmtScale", "Echelle : %d%%") \
  X(TxtTopDistortFormat, "GetTrFmtTopDistort", "Déformation haut : %d%%") \
  X(TxtBottomDistortFormat, "GetTrFmtBottomDistort", "Déformation bas : %d%%") \
  X(TxtLeftDistortFormat, "GetTrFmtLeftDistort", "Déformation gauche : %d%%") \
  X(TxtRightDistortFormat, "GetTrFmtRightDistort", "Déformation droite : %d%%") \
  /* Labels and group titles. */ \
  X(TxtColour1Label, "GetTrLblColor1", "Couleur 1 :") \
  X(TxtColour2Label, "GetTrLblColor2", "Couleur 2 :") \
  X(TxtColour1Group, "GetTrLblColor1", " Couleur 1 ") \
  X(TxtColour2Group, "GetTrLblColor2", " Couleur 2 ") \
  X(TxtThicknessLabel, "GetTrLblWidth", "Epaisseur :") \
  X(TxtHeightWord, "GetTrLblHeight", "Hauteur") \
  X(TxtStyleLabel, "GetTrLblStyle", "Style :") \
  X(TxtMatrixLabel, "GetTrLblMatrix", "Matrice :") \
  X(TxtDivisorLabel, "GetTrLblDivisor", "Diviseur :") \
  X(TxtOffsetLabel, "GetTrMnuOffset", "Décaler :") \
  X(TxtModeLabel, "GetTrMnuMode", "Mode :") \
  X(TxtDeltaXLabel, "GetTrLblDeltaX", "Delta X :") \
  X(TxtDeltaYLabel, "GetTrLblDeltaY", "Delta Y :") \
  X(TxtSettingsGroup, "GetTrLblSettings", " Paramètres ") \
  X(TxtMaskGroup, "GetTrLblMask", " Masque ") \
  X(TxtPictureGroup, "GetTrLblPicture", " Image ") \
  X(TxtDirectionGroup, "GetTrLblDirection", " Direction ") \
  X(TxtShadows, "GetTrLblShadows", "Tons sombres") \
  X(TxtMidtones, "GetTrLblMidtones", "Tons moyens") \
  X(TxtHighlights, "GetTrLblHighlights", "Tons clairs") \
  X(TxtPixels, "GetTrLblPixels", "pixels") \
  /* Boxes, radio buttons, choices and buttons. */ \
  X(TxtColourWord, "GetTrLblColor", "Couleur") \
  X(TxtBrightness, "GetTrFmtBrightness", "Luminosité") \
  X(TxtRed, "GetTrLblChannelRed", "Rouge") \
  X(TxtGreen, "GetTrLblChannelGreen", "Vert") \
  X(TxtBlue, "GetTrLblChannelBlue", "Bleu") \
  X(TxtDuotone, "GetTrMnuDuotone", "Bichrome") \
  X(TxtDuotoneMode, "GetTrMnuDuotone", "Bichromie") \
  X(TxtMonochrome, "GetTrLblMonochrom", "Monochrome") \
  X(TxtHistogram, "GetTrLblHistogramm", "Histogramme") \
  X(TxtMergeTransparency, "GetTrLblMergeTransColor", "Combiner avec la transparence actuelle") \
  X(TxtReplaceTransparency, "GetTrLblReplaceTranspColor", "Remplacer la transparence actuelle") \
  X(TxtDisableTransparency, "GetTrLblDisableTrans", "Désactiver la transparence") \
  X(TxtClockwise, "GetTrLblClockwise", "Sens horaire") \
  X(TxtCounterClockwise, "GetTrLblCounterClockwise", "Sens anti-horaire") \
  X(TxtHorizontalAxis, "GetTrLblHorzAxis", "Axe horizontal") \
  X(TxtVerticalAxis, "GetTrLblVertAxis", "Axe vertical") \
  X(TxtBlur, "GetTrMnuBlur", "Flou") \
  X(TxtGreyscale, "GetTrMnuGrayscale", "Niveau de gris") \
  X(TxtGaussianBlur, "GetTrMnuGaussianBlur", "Flou gaussien") \
  X(TxtPattern, "GetTrLblPattern", "Motif") \
  X(TxtTransparency, "GetTrLblModeTransparent", "Transparence") \
  X(TxtStretchMask, "GetTrLblStretchMask", "Etirer le masque") \
  X(TxtTileMask, "GetTrLblTileMask", "Répéter le masque") \
  X(TxtWatercolorColorize, "GetTrMnuWatercolor1 / GetTrMnuColorize", "Méthode 1 / Coloriser") \
  X(TxtWatercolorHue, "GetTrMnuWatercolor2 / DerivedHueLabel", "Méthode 2 / Teinte") \
  X(TxtNone, "GetTrLblNone", "Aucun") \
  X(TxtLow, "GetTrLblLow", "Léger") \
  X(TxtMedium, "GetTrLblMedium", "Moyen") \
  X(TxtHigh, "GetTrLblHigh", "Elevé") \
  X(TxtCharcoal, "GetTrMnuCharcoal", "Fusain") \
  X(TxtSanguine, "GetTrMnuBlood", "Sanguine") \
  X(TxtRevert, "GetTrMnuRevert", "Rétablir") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_FILTER_TEXTS)
