// The designed texts of the document's windows (dialogs/document): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_DOCUMENT_TEXTS(X) \
  X(TxtDocSizeMemoryBox, "GetTrLblSizeMemory", " Taille en pixels / Mémoire ") \
  X(TxtDocSizeListLabel, "GetTrLblSizeList", "Taille prédéfinie :") \
  X(TxtDocA4Portrait, "A4 - GetTrLblPortrait", "A4 - Portrait") \
  X(TxtDocA4Landscape, "A4 - GetTrLblLandscape", "A4 - Paysage") \
  X(TxtDocB5Portrait, "B5 - GetTrLblPortrait", "B5 - Portrait") \
  X(TxtDocB5Landscape, "B5 - GetTrLblLandscape", "B5 - Paysage") \
  X(TxtDocPhoto, "GetTrLblPhoto", "Photo") \
  X(TxtDocDigitalPhoto, "GetTrLblDigitalPhoto", "Photo numérique") \
  X(TxtDocPostcard, "GetTrLblPostcard", "Carte postale") \
  X(TxtDocCdFront, "GetTrLblJacketCD1", "Pochette CD - Face") \
  X(TxtDocCdBack, "GetTrLblJacketCD2", "Pochette CD - Dos") \
  X(TxtDocDvdJacket, "GetTrLblJacketDVD", "Pochette DVD") \
  X(TxtDocGifTitle, "GetTrMnuAnimatedGif", "Gif animé") \
  X(TxtDocGifDelayLabel, "GetTrLblDelay (1/100 s)", "Durée (1/100 s) :") \
  X(TxtDocGifDelayHint, "GetTrLblDelay2", "<== Entrez 0 pour ignorer ce calque") \
  X(TxtDocLoop, "GetTrLblLoop", "Boucler") \
  X(TxtDocRestoreBackground, "GetTrLblRestoreBkg", "Restaurer le fond") \
  X(TxtDocCropTransparent, "GetTrMnuCropTransp", "Rogner les bords transparents") \
  X(TxtDocWebPalette, "DerivedWebPaletteLabel", "Web 216 couleurs") \
  X(TxtDocOptimisedPalette, "GetTrLblOptimizedPalette", "Palette optimisée") \
  X(TxtDocExportTitle, "GetTrMnuExport", "Exportation") \
  X(TxtDocHistoryTitle, "GetTrLblHistory", "Historiques") \
  X(TxtDocUndo, "GetTrMnuUndo", "Défaire") \
  X(TxtDocRedo, "GetTrMnuRedo", "Refaire") \
  X(TxtDocCopy, "GetTrMnuCopy", "Copier") \
  X(TxtDocLayerOptionsTitle, "GetTrMnuOptions", "Options") \
  X(TxtDocLayerOptionsUndo, "GetTrMnuLayer > GetTrMnuOptions", "Calque > Options") \
  X(TxtDocBrightnessFormat, "GetTrFmtBrightness", "Luminosité : %d%%") \
  X(TxtDocContrastFormat, "GetTrFmtContrast", "Contraste : %d%%") \
  X(TxtDocSaturationFormat, "GetTrFmtSaturation", "Saturation : %d%%") \
  X(TxtDocHueFormat, "GetTrFmtHue", "Teinte : %d°") \
  X(TxtDocGammaFormat, "GetTrFmtGamma", "Correction gamma : %.2f") \
  X(TxtDocStyle, "GetTrLblStyle", "Style") \
  X(TxtDocFullScreenTitle, "GetTrMnuFullScreen", "Plein écran") \
  X(TxtDocSlideShow, "GetTrLblDiaporama", "Diaporama") \
  X(TxtDocDelay, "GetTrLblDelay", "Durée") \
  X(TxtDocInformation, "GetTrMnuInformations", "Informations") \
  X(TxtDocBackgroundMenu, "GetTrLblBkg", "Fond...") \
  X(TxtDocQuit, "GetTrMnuExit", "Quitter") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_DOCUMENT_TEXTS)
