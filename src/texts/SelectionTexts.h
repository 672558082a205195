// The designed texts of the selection dialogs (dialogs/selection): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_SELECTION_TEXTS(X) \
  /* Shared by the selection dialogs. */ \
  X(TxtSelEffectGroup, "GetTrLblEffect", " Effet ") \
  X(TxtSelEffectSmoothing, "GetTrLblSmooth", "Lissage") \
  X(TxtSelEffectFeather, "GetTrMnuProgressiveContour", "Contour progressif") \
  X(TxtSelWidthFormat, "GetTrFmtWidth", "Largeur : %d") \
  /* The outline and fill dialogs. */ \
  X(TxtSelStrokeFillTitle, "GetTrMnuStrokeFill", "Contour et remplissage") \
  X(TxtSelStrokeOptions, "GetTrLblStrkeOptions", " Options de contour ") \
  X(TxtSelFillOptions, "GetTrLblFillOptions", " Options de remplissage ") \
  X(TxtSelFill, "GetTrLblFill", "Remplir") \
  X(TxtSelPatternLabel, "GetTrLblPattern", "Motif :") \
  X(TxtSelPickButton, nullptr, "P") \
  X(TxtSelBrowseButton, nullptr, "...") \
  /* The optimised cut-out. */ \
  X(TxtSelClippingTitle, "GetTrMnuClipping", "Détourage optimisé") \
  X(TxtSelFindEdges, "GetTrLblFindEdges", " Détection de contour ") \
  X(TxtSelBothWays, "GetTrLblBoth", "Bidirectionnel") \
  X(TxtSelHorizontal, "GetTrLblHorz", "Horizontal") \
  X(TxtSelVertical, "GetTrLblVert", "Vertical") \
  X(TxtSelResultGroup, "GetTrLblResult", " Résultat ") \
  X(TxtSelToClipboard, "GetTrLblSendToClipboard", "Envoyer vers le presse-papiers") \
  X(TxtSelToNewImage, "GetTrLblNewImage", "Créer une nouvelle image") \
  /* The transparency mask. */ \
  X(TxtSelTransparentMaskTitle, "GetTrMnuTransparentMask", "Masque de transparence") \
  /* Grow and shrink, fringe. */ \
  X(TxtSelExpandTitle, "GetTrMnuSelExpand", "Dilater") \
  X(TxtSelNewPosition, "GetTrLblNewPos", "Nouvelle position :") \
  X(TxtSelRectFormat, "GetTrFmtInfoSel2", "%d:%d => %d:%d (L=%d  H=%d)") \
  X(TxtSelFringeTitle, "GetTrMnuSelFringe", "Frange") \
  /* The manual settings of the selection and the layers. */ \
  X(TxtSelManualSettings, "GetTrMnuSelParams", "Paramétrage manuel") \
  X(TxtSelBlankLayer, "GetTrMnuBlankLayer", "Vierge") \
  X(TxtSelNoMemoryForLayer, nullptr, "Mémoire insuffisante pour un calque de %1 x %2 pixels !") \
  X(TxtSelManualPlace, "GetTrLblManual", "Manuelle") \
  X(TxtSelXLabel, nullptr, "X : ") \
  X(TxtSelYLabel, nullptr, "Y : ") \
  X(TxtSelSizeGroup, "GetTrLblSize", " Taille ") \
  X(TxtSelUnitPercent, nullptr, "% / image") \
  X(TxtSelShapeGroup, "GetTrLblShape", " Forme ") \
  X(TxtSelShapeRect, "GetTrMnuSelRect", "Rectangle") \
  X(TxtSelShapeEllipse, "GetTrMnuSelEllipse", "Ellipse") \
  X(TxtSelShapeRoundRect, "GetTrMnuSelRoundRect", "Coins arrondis") \
  X(TxtSelShapeRhombus, "GetTrMnuSelRhombus", "Losange") \
  X(TxtSelShapeTriangle1, "GetTrMnuSelTriangle1", "Triangle base en bas") \
  X(TxtSelShapeTriangle2, "GetTrMnuSelTriangle2", "Triangle base à gauche") \
  X(TxtSelShapeTriangle3, "GetTrMnuSelTriangle3", "Triangle base en haut") \
  X(TxtSelShapeTriangle4, "GetTrMnuSelTriangle4", "Triangle bas à droite") \
  X(TxtSelShapePolygon, "GetTrMnuSelPolygon", "Polygone") \
  X(TxtSelShapeBitmap, nullptr, "Bitmap") \
  X(TxtSelLayerGroup, "GetTrMnuLayer", " Calque ") \
  X(TxtSelApplyLayerOptions, "GetTrLblApplyLayerOptions", "Appliquer les options de calque") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_SELECTION_TEXTS)
