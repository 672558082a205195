// The designed texts of the batch dialog (dialogs/batch): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_BATCH_TEXTS(X) \
  X(TxtBatchTitle, "GetTrMnuBatch", "Automatisation") \
  X(TxtBatchFilesTab, "GetTrMnuFile", "Fichier") \
  X(TxtBatchImageTab, "GetTrMnuImage", "Image") \
  X(TxtBatchTonesTab, "GetTrMnuAdjust", "Réglage") \
  X(TxtBatchClearsheet, "GetTrMnuClearsheet", "Clearsheet") \
  X(TxtBatchActionTab, "GetTrMnuAction", "Action") \
  X(TxtBatchSaveSettings, "GetTrBtnSaveSettings", "Enregistrer les paramètres") \
  X(TxtBatchClose, "GetTrBtnCancel", "Fermer") \
  X(TxtBatchSourceDir, "GetTrLblSourceDir", "Dossier source :") \
  X(TxtBatchPictures, "GetTrLblPictures", "Images :") \
  X(TxtBatchCustomSelection, "GetTrLblCustomSelection", "Sélection personnalisée") \
  X(TxtBatchSourceFormat, "GetTrLblSourceFormat", "Format source :") \
  X(TxtBatchExportDir, "GetTrLblOutputDir", "Dossier d'export :") \
  X(TxtBatchExportFormat, "GetTrLblOutputFormat", "Format d'export :") \
  X(TxtBatchLowerQuality, "GetTrlLblCompressLow", "Qualité inférieure") \
  X(TxtBatchHigherQuality, "GetTrlLblCompressHigh", "Qualité supérieure") \
  X(TxtBatchColourCount, "GetTrLblColorCount", "Nombre de couleurs :") \
  X(TxtBatchMaxColours, "GetTrLblMaxColors", "Nombre maximum de couleurs") \
  X(TxtBatch256Colours, "GetTrLblColor256", "256 couleurs") \
  X(TxtBatch16Colours, "GetTrLblColor16", "16 couleurs") \
  X(TxtBatchMonoDuotone, "GetTrLblMonoDuotone", "Noir et Blanc (2 couleurs, bichromie)") \
  X(TxtBatchMonoDithering, "GetTrLblMonoDithering", "Noir et Blanc (2 couleurs, tramage)") \
  X(TxtBatchSequence, "GetTrLblSequence", "Séquence") \
  X(TxtBatchUnit, "GetTrLblUnit", "Unité :") \
  X(TxtBatchPercent, "GetTrLblPct", "%") \
  X(TxtBatchFrame, "GetTrMnuFrame", "Encadrement") \
  X(TxtBatchCanvasSize, "GetTrMnuCanvasSize", "Taille de la zone de travail") \
  X(TxtBatchForceDpi, "GetTrLblForceDPI", "Forcer DPI") \
  X(TxtBatchChannel, "GetTrLblChannel", "Couche :") \
  X(TxtBatchAllChannels, "GetTrLblChannelAlls", "<Toutes>") \
  X(TxtBatchCyan, "GetTrLblChannelCyan", "Cyan") \
  X(TxtBatchMagenta, "GetTrLblChannelMagenta", "Magenta") \
  X(TxtBatchYellow, "GetTrLblChannelYellow", "Jaune") \
  X(TxtBatchSoften, "GetTrMnuSoften", "Adoucir") \
  X(TxtBatchAddNoise, "GetTrMnuAddNoise", "Ajouter du bruit") \
  X(TxtBatchScanlines, "GetTrMnuScanlines", "Lignes de balayage") \
  X(TxtBatchSharpenEdges, "GetTrMnuSharpenEdges", "Contours plus nets") \
  X(TxtBatchInnerBlur, "GetTrMnuEdgePreservBlur", "Flou intérieur") \
  X(TxtBatchAutoLevels, "GetTrMnuAutoLevels", "Niveaux automatiques") \
  X(TxtBatchAutoContrast, "GetTrMnuAutoCtr", "Contraste automatique") \
  X(TxtBatchSepia, "GetTrMnuSepia", "Sépia") \
  X(TxtBatchColourFilter, "GetTrMnuColoredLayer", "Filtre coloré") \
  X(TxtBatchRotation, "GetTrMnuRotate", "Rotation") \
  X(TxtBatchRotate90Ccw, "GetTrMnuRotate90ccw", "Rotation 90° antihoraire") \
  X(TxtBatchRotate180, "GetTrMnuRotate180", "Rotation 180°") \
  X(TxtBatchSymmetry, "GetTrLblSymmetry", "Symétrie") \
  X(TxtBatchVerticalFlip, "GetTrMnuSymVert", "Symétrie verticale") \
  X(TxtBatchHorizontalFlip, "GetTrMnuSymHorz", "Symétrie horizontale") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_BATCH_TEXTS)
