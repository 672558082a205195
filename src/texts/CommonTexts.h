// The designed texts of buttons and words many dialogs share: see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_COMMON_TEXTS(X) \
  X(TxtOk, "GetTrBtnOk", "Ok") \
  X(TxtCancel, "GetTrBtnCancel", "Annuler") \
  X(TxtColourLabel, "GetTrLblColor", "Couleur :") \
  X(TxtOtherColours, "GetDlgOtherColors", "Autres couleurs...") \
  X(TxtPreview, "GetTrBtnPreview", "Aperçu") \
  X(TxtDirectPreview, "GetTrLblDirectPreview", "Aperçu direct") \
  X(TxtReset, "GetTrBtnReset", "Réinitialiser") \
  X(TxtWidthLabel, "GetTrLblWidth", "Largeur :") \
  X(TxtHeightLabel, "GetTrLblHeight", "Hauteur :") \
  X(TxtBackgroundLabel, "GetTrLblBkg", "Fond :") \
  X(TxtOpacityLabel, "GetTrLblOpacity", "Opacité :") \
  X(TxtSmooth, "GetTrLblSmooth", "Lisser") \
  X(TxtKeepProportions, "GetTrLblAspectRation", "Conserver les proportions") \
  X(TxtBackgroundPattern, "GetTrLblBkgPattern", "Motif de fond :") \
  X(TxtFillPattern, "GetTrLblFillPattern", "Motif de remplissage :") \
  X(TxtResolutionLabel, "GetTrLblResolution", "Résolution :") \
  X(TxtRadiusLabel, "GetTrLblRadius", "Rayon :") \
  /* Menu items and window titles. */ \
  X(TxtNew, "GetTrMnuNew", "Nouveau") \
  X(TxtFilter, "GetTrMnuFilter", "Filtre") \
  X(TxtTransform, "GetTrMnuTransform", "Transformation") \
  X(TxtImageSize, "GetTrMnuImageSize", "Taille de l'image") \
  X(TxtDropShadow, "GetTrMnuDropShadow", "Ombre portée") \
  X(TxtSharpen, "GetTrMnuSharpen", "Plus net") \
  X(TxtBlur, "GetTrMnuBlur", "Flou") \
  X(TxtRelief, "GetTrMnuRelief", "Relief") \
  X(TxtNegative, "GetTrMnuNegative", "Négatif") \
  X(TxtInvert, "GetTrMnuSelInvert", "Inverser") \
  X(TxtRotate90, "GetTrMnuRotate90cw", "Rotation 90° horaire") \
  X(TxtAutoTransparency, "GetTrMnuAutoTransparency", "Transparence automatique") \
  X(TxtEditPoints, "GetTrMnuEdit", "Modifier") \
  X(TxtAddPoint, "GetTrMnuPathAdd", "Ajouter") \
  X(TxtDeletePoint, "GetTrMnuDelete", "Supprimer") \
  X(TxtSmoothCurve, "GetTrMnuAntialias", "Lisser") \
  X(TxtExport, "GetTrBtnExport", "Exporter") \
  /* Value read-outs. */ \
  X(TxtOpacityFormat, "GetTrFmtOpacity", "Opacité : %d%%") \
  X(TxtToleranceFormat, "GetTrFmtTolerance", "Tolérance : %d") \
  X(TxtScaleFormat, "GetTrFmtScale", "Echelle : %d%%") \
  X(TxtCompressionFormat, "GetTrFmtCompress", "Compression : %d") \
  /* Labels, entries and group titles. */ \
  X(TxtStyleLabel, "GetTrLblStyle", "Style :") \
  X(TxtPositionLabel, "GetTrLblPosition", "Position :") \
  X(TxtPositionGroup, "GetTrLblPosition", " Position ") \
  X(TxtDeltaXLabel, "GetTrLblDeltaX", "Delta X :") \
  X(TxtDeltaYLabel, "GetTrLblDeltaY", "Delta Y :") \
  X(TxtColourWord, "GetTrLblColor", "Couleur") \
  X(TxtHeightWord, "GetTrLblHeight", "Hauteur") \
  X(TxtCopyright, "GetTrLblCopyright", "Copyright") \
  X(TxtRed, "GetTrLblChannelRed", "Rouge") \
  X(TxtGreen, "GetTrLblChannelGreen", "Vert") \
  X(TxtBlue, "GetTrLblChannelBlue", "Bleu") \
  X(TxtTransparency, "GetTrLblModeTransparent", "Transparence") \
  X(TxtDiffusion, "GetTrLblDiffusion", "Diffusion") \
  X(TxtFlat, "GetTrLblFlat", "Plat") \
  X(TxtSmoothed, "GetTrLblAntialiased", "Lissé") \
  X(TxtStroke, "GetTrLblStroke", "Contour") \
  X(TxtOptimise, "GetTrLblOptimize", "Optimiser") \
  X(TxtOutside, "GetTrLblOutside", "Extérieur") \
  X(TxtAutomatic, "GetTrLblAuto", "Automatique") \
  X(TxtNone, "GetTrLblNone", "Aucun") \
  X(TxtLow, "GetTrLblLow", "Léger") \
  X(TxtHigh, "GetTrLblHigh", "Elevé") \
  X(TxtHorizontalAxis, "GetTrLblHorzAxis", "Axe horizontal") \
  X(TxtVerticalAxis, "GetTrLblVertAxis", "Axe vertical") \
  X(TxtLeft, "GetTrLblLeft", "Gauche") \
  X(TxtRight, "GetTrLblRight", "Droite") \
  X(TxtTop, "GetTrLblTop", "Haut") \
  X(TxtBottom, "GetTrLblBottom", "Bas") \
  /* Units. */ \
  X(TxtPixels, "GetTrLblPixels", "pixels") \
  X(TxtCm, "GetTrLblCm", "cm") \
  X(TxtInches, "GetTrLblInches", "pouces") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_COMMON_TEXTS)
