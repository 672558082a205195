/*
 * Fills the work rectangle with a gradient between two colours, each with its own opacity, and
 * offers it as a menu command. The record declares the parameters with their ranges and defaults,
 * and its routine reads the values back by name, so the strings in both places must match. The
 * gradient goes to the bitmap alone or through the mask as well, and noise comes last.
 */
#include "commands/GradientCommands.h"

#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"
#include "pixel/Gradient.h"
#include "platform/Graphics.h"

// A direction outside 0 .. 7 gets style 2, the same as direction 6, which is the record's default.
int GradientStyleOf(int Direction) {
  static constexpr int Styles[8] = {3, 9, 4, 8, 5, 7, 2, 6};
  return Direction >= 0 && Direction < 8 ? Styles[Direction] : 2;
}

namespace {

bool OnAlpha(const TCommandPass& P) { return P.Context.PaintOnAlpha && P.HasAlpha(); }

void FillGradient(const TCommandPass& P) {
  const uint8_t Style = uint8_t(GradientStyleOf(P.IntValue("Direction")));
  const TColor C1 = TColor(P.IntValue("Color1"));
  const int A1 = P.IntValue("Alpha1");
  const bool Mono = P.IntValue("Monochrome") != 0;
  // One colour is drawn as a gradient from Color1 to Color1 at opacity 0, so only the opacity
  // changes along the way; Color2 and Alpha2 are then ignored.
  const TColor C2 = Mono ? C1 : TColor(P.IntValue("Color2"));
  const int A2 = Mono ? 0 : P.IntValue("Alpha2");
  if (OnAlpha(P))
    GradientThroughMask(P.Bitmap, P.Mask, C1, A1, C2, A2, Style, P.Rect);
  else
    DrawGradient(P.Bitmap, C1, A1, C2, A2, Style, P.Rect);
  // Added after the gradient, which would otherwise be painted over it. It goes to the bitmap
  // only, even when the gradient went through the mask.
  if (const int Noise = P.IntValue("Noise"); Noise > 0) AddNoiseUniform(P.Bitmap, Noise, P.Rect);
}

}  // namespace

// Stored in its dialog's section; the style as its two buttons always were.
const TCommandRecord GradientRecord = InMenu("MenuCouleur", StoredIn(
    "GradientForm", {{"Monochrome", {"RBBichrom", "RBMonochrom"}}}, TCommandRecord{
    "MenuFiltreDegrade",
    {"GetTrMnuGradient", "Dégradé"},
    TModifInfo::miFiltreBM_D,
    {DirectionParam("Direction", 6, {"GetTrLblDirection", "Direction"}, QStringLiteral("DirectionEdit")),
     Param("Monochrome", 0, 1, 0, {"GetTrLblMonochrom", "Monochrome"}, QStringLiteral("RBMonochrom")),
     ColourParam("Color1", clBlack, {"GetTrLblColor1", "Couleur 1 :"}, QStringLiteral("ColorEdit1")),
     Param("Alpha1", 0, 100, 50, {"GetTrFmtOpacity", "Opacité : %d%%"}, QStringLiteral("TBAlpha1")).Ticks(5, 5),
     ColourParam("Color2", clWhite, {"GetTrLblColor2", "Couleur 2 :"}, QStringLiteral("ColorEdit2")),
     Param("Alpha2", 0, 100, 50, {"GetTrFmtOpacity", "Opacité : %d%%"}, QStringLiteral("TBAlpha2")).Ticks(5, 5),
     Param("Noise", 0, 20, 0, {"DerivedNoiseFormat", "Bruit : %d"}, QStringLiteral("TBNoise")).Ticks(1, 2)},
    FillGradient,
    1,
    0,
    true,
    nullptr,
    {},
    TCommandTitle::ctItem,
    "BtnDegrade"}));

const std::vector<const TCommandRecord*>& GradientCommands() {
  static const std::vector<const TCommandRecord*> List = {&GradientRecord};
  return List;
}
