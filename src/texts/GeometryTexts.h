// The designed texts of the geometry dialogs (dialogs/geometry): see texts/DesignedTexts.h.
#pragma once

#include "texts/DesignedTexts.h"

// clang-format off
#define GW_GEOMETRY_TEXTS(X) \
  X(TxtGeomLimitsBox, "GetTrLblLimits (GetTrLblPixels)", " Limites (pixels) ") \
  X(TxtGeomLimitListLabel, "GetTrLblLimitList", "Limites prédéfinies :") \
  X(TxtGeomCustomSize, "GetTrLblCustomSize", "<Personnalisé>") \
  X(TxtGeomMemoryLabel, "GetTrLblMemory", "Mémoire :") \
  X(TxtGeomNewSizeBox, "GetTrLblNewSize", " Nouvelle taille ") \
  X(TxtGeomPercent, nullptr, "%") \
  X(TxtGeomPixelsPerInch, "GetTrLblPixels/GetTrLblInch", "pixels/pouces") \
  X(TxtGeomPixelsPerCm, "GetTrLblPixels/GetTrLblCm", "pixels/cm") \
  X(TxtGeomSizeMemoryBox, "GetTrLblSizeMemory (GetTrLblBkg)", " Taille en pixels / Mémoire (Fond) ") \
  X(TxtGeomCanvasSizeMemoryBox, "GetTrLblSizeMemory (GetTrLblBkg)", " Taille en pixels / Mémoire (Fond)  ") \
  X(TxtGeomHorzAxisBox, "GetTrLblHorzAxis", " Axe horizontal ") \
  X(TxtGeomVertAxisBox, "GetTrLblVertAxis", " Axe vertical ") \
  X(TxtGeomPixelsLabel, "GetTrLblPixels", "Pixels :") \
  X(TxtGeomGrid, "GetTrMnuTxtGrid", "Grille") \
  X(TxtGeomAutoCrop, "GetTrMnuAutoCrop", "Recadrage automatique") \
  X(TxtGeomSymmetry, "GetTrLblSymmetry2", "Symétrie") \
  X(TxtGeomCurveTitle, "GetTrMnuCurve", "Courbe") \
  X(TxtGeomCurveMenu, "GetTrMnuCurve", "Courbe...") \
  X(TxtGeomOpenCurve, "GetTrMnuOpen", "Ouvrir...") \
  X(TxtGeomSaveCurveAs, "GetTrMnuSaveAs", "Enregistrer sous...") \
  X(TxtGeomRotateScaleBox, "GetTrMnuRotate / GetTrLblScale", " Rotation / Echelle ") \
  X(TxtGeomSkewBox, "GetTrMnuSkew", " Incliner ") \
  X(TxtGeomAngleFormat, "GetTrLblAngle", "Angle : %.2f°") \
  X(TxtGeomHorzFormat, "GetTrLblHorzAxis", "Axe horizontal : %d%%") \
  X(TxtGeomVertFormat, "GetTrLblVertAxis", "Axe vertical : %d%%") \
  X(TxtGeomNoMemory, nullptr, "Mémoire insuffisante pour une image de %1 x %2 pixels (%3) !") \
  /* the list ends here */
// clang-format on

GW_DESIGNED_CONSTANTS(GW_GEOMETRY_TEXTS)
