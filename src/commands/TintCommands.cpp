/*
 * Tints a rectangle toward one colour, which the record makes from the chosen hue at full
 * saturation and value; method 2 replaces the hue, and other values colorize.
 */
#include "commands/TintCommands.h"

#include "commands/RecordMenu.h"
#include "pixel/ColorUtils.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"

void ApplyTintMethod(TBitmap* Bitmap, int Method, TColor Color, TRect R) {
  if (Method == 2) {
    SetHueFromColor(Bitmap, Color, R);
    return;
  }
  // Grey comes first so that the mixed colour is the only tint left for Saturation to strengthen.
  GrayScale(Bitmap, R);
  MixColor(Bitmap, Color, 12, R);
  Contrast(Bitmap, 17, R);
  Saturation(Bitmap, 33, R);
}

const TCommandRecord VarianteRecord = InMenu("MenuCouleur", TCommandRecord{
    "MenuFiltreVariante",
    {"GetTrMnuVariation", "Variation de teinte"},
    TModifInfo::miFiltre,
    {Param("Hue", 0, 359, 50, TCaption::Name(QStringLiteral("%d°"))).Ticks(10, 10), Param("Method", 1, 2, 1)},
    [](const TCommandPass& P) {
      ApplyTintMethod(P.Bitmap, P.IntValue("Method"), HSVToColor(P.IntValue("Hue"), 255, 255), P.Rect);
    },
    1});

const std::vector<const TCommandRecord*>& TintCommands() {
  static const std::vector<const TCommandRecord*> List = {&VarianteRecord};
  return List;
}
