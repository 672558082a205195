// The designed texts of the main window's own windows (shell: the preferences, the layer
// moves on the image): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_SHELL_TEXTS(X) \
  X(TxtPrefsTitle, "GetTrMnuPreferences", "Préférences") \
  X(TxtPrefsNeedRestart, "GetTrLblNeedRestart", "Nécessite un redémarrage de Glimmerwork") \
  X(TxtPrefsSystemStyle, "GetTrLblSystemMode", "Système") \
  X(TxtPrefsOpenDir, "GetTrMnuExpOpeningDir", "Dossier d'ouverture") \
  X(TxtPrefsOpenDirLabel, "GetTrMnuExpOpeningDir", "Dossier d'ouverture :") \
  X(TxtPrefsSaveDir, "GetTrMnuExpSavingDir", "Dossier d'enregistrement") \
  X(TxtPrefsSaveDirLabel, "GetTrMnuExpSavingDir", "Dossier d'enregistrement :") \
  X(TxtPrefsLockDirs, "GetTrLblLockDir", "Verrouiller les dossiers") \
  X(TxtPrefsUniqueDir, "GetTrLblUniqueDir", "Dossier unique pour l'ouverture et enregistrement") \
  X(TxtPrefsOpen16M, "GetTrLblForce16M", "Ouvrir les images en 16 millions de couleurs") \
  X(TxtPrefsAutoToneMap, "GetTrLblAutoToneMap", "Tone mapping automatique (HDR/RAW)") \
  X(TxtPrefsKeepExif, "GetTrLblPreserveExif", "Conserver les informations EXIF/IPTC") \
  X(TxtPrefsSaveAsDefault, "GetTrLblSaveAsDefault", "Enregistrer avec les options par défaut") \
  X(TxtPrefsDefaultFormat, "GetTrLblDefaultFormat", "Format par défaut") \
  X(TxtPrefsAdvisedMemory, "GetTrLblRequiredMemory", "Mémoire conseillée (Mo)") \
  X(TxtPrefsNextImage, "GetTrLblUsedByNextImage", "Utilisé par la prochaine image ouverte") \
  X(TxtPrefsToolsAlign, "GetTrLblToolsAlign", " Alignement de la palette d'outils ") \
  X(TxtPrefsFloating, "GetTrLblFloating", "Flottante") \
  X(TxtPrefsGrid, "GetTrMnuTxtGrid", " Grille ") \
  X(TxtPrefsCellSize, "GetTrLblCellSize", "Taille des cellules :") \
  X(TxtPrefsUnitsLabel, "GetTrLblUnits", "Unités :") \
  X(TxtPrefsUnits, "GetTrLblUnits", " Unités ") \
  X(TxtPrefsImageLabel, "GetTrLblPicture", "Image :") \
  X(TxtPrefsPrintLabel, "GetTrMnuPrint", "Impression :") \
  X(TxtPrefsDialogs, "GetTrLblDialogBox", " Boites de dialogue ") \
  X(TxtPrefsMemDialogs, "GetTrLblMemDlgParams", "Mémoriser les paramètres") \
  X(TxtPrefsPluginButtons, "GetTrPlgButton", "Créer des boutons pour ces modules :") \
  X(TxtPrefs8bfDir, "GetTrLbl8bfDir", "Dossier des filtres 8BF") \
  X(TxtPrefs8bfDirLabel, "GetTrLbl8bfDir", "Dossier des filtres 8BF :") \
  X(TxtPrefsMode, "GetTrMnuMode", " Mode ") \
  X(TxtPrefsRGB, "GetTrMnuModeRVB", "Couleurs RVB") \
  X(TxtPrefsRGBA, "GetTrMnuModeRGBA", "RVBA (couche Alpha)") \
  X(TxtPrefsLayerBounds, "GetTrLblLayerBounds", "Afficher les limites du calque actif") \
  X(TxtPrefsCursorBig, "GetTrLblCursorBig", "Curseur taille réelle pour le dessin") \
  X(TxtPrefsDrawAlpha, "GetTrLblDrawAlpha", "Dessiner sur la transparence Alpha") \
  X(TxtPrefsNoWheelZoom, "GetTrLblDisableZoom", "Désactiver le zoom avec la molette de la souris") \
  X(TxtPrefsAutoSelLayer, "GetTrLblAutoSelLayer", "Sélection automatique de calque") \
  X(TxtPrefsNumberLayers, "GetTrLblNumLayer", "Numérotation des calques") \
  X(TxtPrefsExpandLayer, "GetTrLblAutoExpandLayer", "Etendre le calque pour le dessin") \
  X(TxtPrefsRunMulti, "GetTrLblRunMulti", "Autoriser plusieurs instances") \
  X(TxtPrefsLoadPlugins, "GetTrLblLoadPlugins", "Charger les modules externes au démarrage") \
  X(TxtPrefsClearRecent, "GetTrLblClearRecent", "Vider l'historique des derniers fichiers ouverts") \
  X(TxtPrefsNoSplash, "GetTrLblSplashScreen", "Désactiver l'écran de démarrage") \
  X(TxtPrefsButtonSize, "GetTrButtonsSize", "Taille des boutons :") \
  X(TxtMoveLayer, "GetTrLblMoveLayer", "Déplacer") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_SHELL_TEXTS)
