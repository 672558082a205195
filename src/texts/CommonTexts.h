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
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_COMMON_TEXTS)
