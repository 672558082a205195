// The designed texts of the text dialogs (dialogs/text): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_TEXT_DIALOG_TEXTS(X) \
  /* Shared by the text and watermark dialogs. */ \
  X(TxtTextFontLabel, "GetTrLblFont", "Police :") \
  X(TxtTextSizeLabel, "GetTrLblSize", "Taille :") \
  X(TxtTextBold, "GetTrLblFontBold", "Gras") \
  X(TxtTextItalic, "GetTrLblFontItalic", "Italique") \
  X(TxtTextUnderline, "GetTrLblFontUnderline", "Souligné") \
  X(TxtTextAlignment, "GetTrLblAlignment", "Alignement :") \
  X(TxtTextInput, "GetTrLblTextInput", "Saisie :") \
  /* The text dialog. */ \
  X(TxtTextTitle, "GetTrMnuText", "Texte") \
  X(TxtTextEffectsPage, "GetTrLblEffects", "Effets") \
  X(TxtTextNewLayer, "GetTrMnuNew GetTrMnuLayer", "Nouveau calque") \
  X(TxtTextLayerOptions, "GetTrLblLayerOptions", "Options du calque") \
  X(TxtTextStrikeOut, "GetTrLblFontStrikeOut", "Barré") \
  X(TxtTextAngle, "GetTrLblAngle", "Angle :") \
  X(TxtTextPreviewLabel, "GetTrBtnPreview", "Aperçu :") \
  X(TxtTextOuterBevel, "GetTrLblOuterBevel", "Biseau externe") \
  X(TxtTextNegative, "GetTrLblNegativeMode", "Mode négatif") \
  X(TxtTextPatternTitle, "GetTrLblFillPattern", "Motif de remplissage") \
  X(TxtTextCharSpacing, "GetTrCharSpacingX", "Espacement :") \
  X(TxtTextLineSpacing, "GetTrCharSpacingY", "Interligne :") \
  X(TxtTextCharmapButton, nullptr, "Charmap") \
  X(TxtTextCharacterMap, nullptr, "Table des caractères") \
  X(TxtTextToSelection, "GetTrBtnTxtSel", "Transformer en sélection") \
  /* The watermark dialog and its macro menu. */ \
  X(TxtMarkCentre, "GetTrMnuWallpaperCenter", "Centrer") \
  X(TxtMarkBackground, "GetTrLblBkg", "Fond") \
  X(TxtMarkFileName, "GetTrLblFileName", "Nom du fichier") \
  X(TxtMarkFileNameExt, "GetTrLblFileName + GetTrLblExtension", "Nom fichier + Extension") \
  X(TxtMarkDate, "DerivedDateLabel", "Date") \
  X(TxtMarkWidthHeight, "GetTrLblWidth x GetTrLblHeight", "Largeur x Hauteur") \
  X(TxtMarkWidth, "GetTrLblWidth", "Largeur") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_TEXT_DIALOG_TEXTS)
