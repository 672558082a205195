// The designed texts of the selection dialogs (dialogs/selection): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_SELECTION_TEXTS(X) \
  /* Shared by the selection dialogs. */ \
  X(TxtSelStyleLabel, "GetTrLblStyle", "Style :") \
  X(TxtSelEffectGroup, "GetTrLblEffect", " Effet ") \
  X(TxtSelEffectNone, "GetTrLblNone", "Aucun") \
  X(TxtSelEffectSmoothing, "GetTrLblSmooth", "Lissage") \
  X(TxtSelEffectBlur, "GetTrMnuBlur", "Flou") \
  X(TxtSelEffectFeather, "GetTrMnuProgressiveContour", "Contour progressif") \
  X(TxtSelEffectDiffusion, "GetTrLblDiffusion", "Diffusion") \
  X(TxtSelToleranceFormat, "GetTrFmtTolerance", "Tolérance : %d") \
  X(TxtSelWidthFormat, "GetTrFmtWidth", "Largeur : %d") \
  /* The outline and fill dialogs. */ \
  X(TxtSelStrokeFillTitle, "GetTrMnuStrokeFill", "Contour et remplissage") \
  X(TxtSelOpacityFormat, "GetTrFmtOpacity", "Opacité : %d%%") \
  X(TxtSelStrokeOptions, "GetTrLblStrkeOptions", " Options de contour ") \
  X(TxtSelStroke, "GetTrLblStroke", "Contour") \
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
  X(TxtSelOptimise, "GetTrLblOptimize", "Optimiser") \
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
  X(TxtSelNewMenu, "GetTrMnuNew", "Nouveau") \
  X(TxtSelBlankLayer, "GetTrMnuBlankLayer", "Vierge") \
  X(TxtSelNoMemoryForLayer, nullptr, "Mémoire insuffisante pour un calque de %1 x %2 pixels !") \
  X(TxtSelPositionGroup, "GetTrLblPosition", " Position ") \
  X(TxtSelManualPlace, "GetTrLblManual", "Manuelle") \
  X(TxtSelAutoPlace, "GetTrLblAuto", "Automatique") \
  X(TxtSelXLabel, nullptr, "X : ") \
  X(TxtSelYLabel, nullptr, "Y : ") \
  X(TxtSelSizeGroup, "GetTrLblSize", " Taille ") \
  X(TxtSelUnitPixels, "GetTrLblPixels", "pixels") \
  X(TxtSelUnitPercent, nullptr, "% / image") \
  X(TxtSelUnitCm, "GetTrLblCm", "cm") \
  X(TxtSelUnitInches, "GetTrLblInches", "pouces") \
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
  X(TxtSelInvert, "GetTrMnuSelInvert", "Inverser") \
  X(TxtSelLayerGroup, "GetTrMnuLayer", " Calque ") \
  X(TxtSelAutoTransparency, "GetTrMnuAutoTransparency", "Transparence automatique") \
  X(TxtSelApplyLayerOptions, "GetTrLblApplyLayerOptions", "Appliquer les options de calque") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_SELECTION_TEXTS)
