// The designed texts of the file dialogs (dialogs/files): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_FILE_TEXTS(X) \
  X(TxtFileExportLayerTitle, "GetTrMnuLayerExport", "Exporter le calque") \
  X(TxtFileExportFormatGroup, "GetTrLblOutputFormat", " Format d'export ") \
  X(TxtFilePropertiesTitle, "GetTrMnuImageProperties", "Propriétés de l'image") \
  X(TxtFilePictureTab, "GetTrLblPicture", "Image") \
  X(TxtFileMetadataTab, "GetTrLblMetadata", "Meta-données") \
  X(TxtFileCommentTab, "GetTrLblComment", "Commentaire") \
  X(TxtFileValidate, "GetTrMnuValidate", "Valider") \
  X(TxtFileProcessing, "GetTrStaProcessing", "Traitement en cours...") \
  X(TxtFileSizeFormat, "GetTrFmtFileSize", "Taille du fichier : %s") \
  X(TxtFilePrint, "GetTrBtnPrint", "Imprimer") \
  X(TxtFileCentreOnPage, "GetTrPrnPageCenter", "Centrer dans la page") \
  X(TxtFileWholePage, "GetTrPrnFitPage", "Utiliser toute la page") \
  X(TxtFileRealSize, "GetTrPrnOriginalSize", "Taille réelle") \
  X(TxtFileScale, "GetTrLblScale", "Echelle") \
  X(TxtFileResolution, "GetTrLblResolution", "Résolution") \
  X(TxtFileImageSizeGroup, "GetTrMnuImageSize", " Taille de l'image ") \
  X(TxtFileOutlineOnly, "GetTrPrnBox", "Imprimer uniquement le contour") \
  X(TxtFileCropMarks, "GetTrPrnCropMarks", "Imprimer les traits de coupe") \
  X(TxtFileCopies, "GetTrLblCopies", "Copies :") \
  X(TxtFilePrinter, "GetTrPrnPrinter", "Imprimante :") \
  X(TxtFileFileName, "GetTrLblFileName", "Nom du fichier :") \
  X(TxtFileSetup, "GetTrBtnSetup", "Configurer...") \
  X(TxtFileRelativeResolutionFormat, "GetTrFmtResolution2", "Résolution relative : %.2f dpi") \
  X(TxtFileResolutionFormat, "GetTrFmtResolution", "%.2f dpi") \
  X(TxtFilePrintStartError, "GetTrPrnStartError", "Impossible de démarrer l'impression sur \"%s\" !") \
  X(TxtFileSpooling, "GetTrPrnSpool", "Patientez, préparation de l'impression...") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_FILE_TEXTS)
