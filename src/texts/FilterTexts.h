// The designed texts of the filter dialogs (dialogs/filters): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_FILTER_TEXTS(X) \
  /* Window titles and the fallbacks of the menu items' captions. */ \
  X(TxtFade, "GetTrMnuFade", "Atténuer") \
  X(TxtTransparentColour, "GetTrMnuTransparentColor", "Couleur de transparence") \
  X(TxtOpen, "GetTrMnuOpen", "Ouvrir") \
  X(TxtSaveAs, "GetTrMnuSaveAs", "Enregistrer sous") \
  X(TxtMinimum, "GetTrMnuMinimum", "Minimum") \
  X(TxtMaximum, "GetTrMnuMaximum", "Maximum") \
  X(TxtContract, "GetTrMnuSelContract", "Contracter") \
  /* Value read-outs. */ \
  X(TxtEdgeRadiusFormat, "GetTrFmtRadius", "Rayon : %d pixels") \
  X(TxtLevelFormat, "GetTrFmtLevel2", "Niveau : %d") \
  X(TxtGammaLevelFormat, "GetTrFmtLevel", "Niveau : %.2f") \
  X(TxtAverageFormat, "GetTrFmtAverage", "Moyenne : %.2f") \
  X(TxtMedianFormat, "GetTrFmtMediane", "Médiane : %d") \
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
  X(TxtMatrixLabel, "GetTrLblMatrix", "Matrice :") \
  X(TxtDivisorLabel, "GetTrLblDivisor", "Diviseur :") \
  X(TxtOffsetLabel, "GetTrMnuOffset", "Décaler :") \
  X(TxtModeLabel, "GetTrMnuMode", "Mode :") \
  X(TxtSettingsGroup, "GetTrLblSettings", " Paramètres ") \
  X(TxtMaskGroup, "GetTrLblMask", " Masque ") \
  X(TxtPictureGroup, "GetTrLblPicture", " Image ") \
  X(TxtDirectionGroup, "GetTrLblDirection", " Direction ") \
  X(TxtShadows, "GetTrLblShadows", "Tons sombres") \
  X(TxtMidtones, "GetTrLblMidtones", "Tons moyens") \
  X(TxtHighlights, "GetTrLblHighlights", "Tons clairs") \
  /* Boxes, radio buttons, choices and buttons. */ \
  X(TxtBrightness, "GetTrFmtBrightness", "Luminosité") \
  X(TxtDuotone, "GetTrMnuDuotone", "Bichrome") \
  X(TxtDuotoneMode, "GetTrMnuDuotone", "Bichromie") \
  X(TxtMonochrome, "GetTrLblMonochrom", "Monochrome") \
  X(TxtHistogram, "GetTrLblHistogramm", "Histogramme") \
  X(TxtMergeTransparency, "GetTrLblMergeTransColor", "Combiner avec la transparence actuelle") \
  X(TxtReplaceTransparency, "GetTrLblReplaceTranspColor", "Remplacer la transparence actuelle") \
  X(TxtDisableTransparency, "GetTrLblDisableTrans", "Désactiver la transparence") \
  X(TxtClockwise, "GetTrLblClockwise", "Sens horaire") \
  X(TxtCounterClockwise, "GetTrLblCounterClockwise", "Sens anti-horaire") \
  X(TxtGreyscale, "GetTrMnuGrayscale", "Niveau de gris") \
  X(TxtGaussianBlur, "GetTrMnuGaussianBlur", "Flou gaussien") \
  X(TxtPattern, "GetTrLblPattern", "Motif") \
  X(TxtStretchMask, "GetTrLblStretchMask", "Etirer le masque") \
  X(TxtTileMask, "GetTrLblTileMask", "Répéter le masque") \
  X(TxtWatercolorColorize, "GetTrMnuWatercolor1 / GetTrMnuColorize", "Méthode 1 / Coloriser") \
  X(TxtWatercolorHue, "GetTrMnuWatercolor2 / DerivedHueLabel", "Méthode 2 / Teinte") \
  X(TxtMedium, "GetTrLblMedium", "Moyen") \
  X(TxtCharcoal, "GetTrMnuCharcoal", "Fusain") \
  X(TxtSanguine, "GetTrMnuBlood", "Sanguine") \
  X(TxtRevert, "GetTrMnuRevert", "Rétablir") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_FILTER_TEXTS)
