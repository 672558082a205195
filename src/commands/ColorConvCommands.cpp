/*
 * Defines the colour conversion commands as records: each lists its values, ties them to the
 * controls of a dialog through StoredIn, and has a routine that makes one call to a pixel filter
 * on the pass's bitmap and rectangle. Most values go to the filter unchanged; the coloured layer
 * turns a flag into a sign, and the partial desaturation rescales two settings and looks up its
 * colour. One of these records, the coloured layer, is also the model for a batch step.
 */
#include "commands/ColorConvCommands.h"

#include <algorithm>

#include "commands/RecordMenu.h"
#include "controls/CompUtils.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"

TCommandParam ColorParam(const char* Name, TColor Default, const TCaption& Caption) {
  return ColourParam(Name, Default, Caption);
}

namespace {

// Colours travel through a record as plain numbers; this turns one back into the type the filters
// take.
TColor ColorValue(const TCommandPass& P, const char* Name) { return TColor(P.IntValue(Name)); }

}  // namespace

// The chosen position is passed to SwapRGB as it stands, so the captions must stay in the order of
// that routine's numbering.
const TCommandRecord SwapRGBRecord = InMenu("MenuReglage", StoredIn("SwapRGBForm",
    {{"Order", {"RadioGroup1"}}},
    TCommandRecord{
    "MenuReglageInversionRVB",
    {"GetTrMnuSwapChannel", "Inversion RVB"},
    TModifInfo::miFiltre,
    {ChoiceParam("Order",
                 {{"GetTrLblRGB_RBG", "RVB ==> RBV"}, {"GetTrLblRGB_GRB", "RVB ==> VRB"}, {"GetTrLblRGB_GBR", "RVB ==> VBR"},
                  {"GetTrLblRGB_BRG", "RVB ==> BRV"}, {"GetTrLblRGB_BGR", "RVB ==> BVR"}},
                 0, {"GetTrMnuOptions", "Options"})},
    [](const TCommandPass& P) { SwapRGB(P.Bitmap, P.IntValue("Order"), P.Rect); }}));

// The colours are given in the order of their names. Exchanging them swaps the two sides of the
// threshold, which by default turns the picture into black below and white above.
const TCommandRecord DuotoneRecord = InMenu("MenuReglage", StoredIn("DuotoneForm",
    {{"Threshold", {"TBN"}}, {"Color1", {"ColorEdit1"}}, {"Color2", {"ColorEdit2"}}},
    TCommandRecord{
    "MenuReglageBichromie",
    {"GetTrMnuDuotone", "Bichromie"},
    TModifInfo::miFiltre,
    {Param("Threshold", 0, 255, 128, {"GetTrFmtThreshold", "Seuil : %d"}).Ticks(8, 8),
     ColorParam("Color1", clBlack, {"GetTrLblColor1", "Couleur 1 :"}),
     ColorParam("Color2", clWhite, {"GetTrLblColor2", "Couleur 2 :"})},
    [](const TCommandPass& P) {
      Duotone(P.Bitmap, P.IntValue("Threshold"), ColorValue(P, "Color1"), ColorValue(P, "Color2"), P.Rect);
    }}));

const TCommandRecord PosterizeRecord = InMenu("MenuReglage", StoredIn("PosterizeForm",
    {{"Level", {"TBN"}}},
    TCommandRecord{"MenuReglagePosteriser",
                                     {"GetTrMnuPosterize", "Postériser"},
                                     TModifInfo::miFiltre,
                                     {Param("Level", 2, 120, 50, {"GetTrFmtLevel2", "Niveau : %d"}).Ticks(8, 8)},
                                     [](const TCommandPass& P) { Posterize(P.Bitmap, P.IntValue("Level"), P.Rect); }}));

// AutoColourFilterCommand copies this record and finds the value named "Opacity" to lower its
// minimum from 10 to 0. Renaming that value here would leave the batch step with the menu's limit,
// without any error.
const TCommandRecord ColoredLayerRecord = InMenu("MenuCouleur", StoredIn("ColoredLayerForm",
    {{"Opacity", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Invert", {"CheckBox2"}}},
    TCommandRecord{
    "MenuFiltreFiltre",
    {"GetTrMnuColoredLayer", "Filtre coloré"},
    TModifInfo::miFiltre,
    {Param("Opacity", 10, 100, 30, {"GetTrFmtOpacity", "Opacité : %d%%"}).Ticks(5, 5),
     ColorParam("Color", clMaroon, {"GetTrLblColor", "Couleur :"}), FlagParam("Invert", false, {"GetTrMnuSelInvert", "Inverser"})},
    [](const TCommandPass& P) {
      const int Percent = P.IntValue("Opacity");
      // The sign carries the Invert flag: 30 lays the colour over the layer at 30 %, -30 moves the
      // pixels away from it by as much.
      MixColor(P.Bitmap, ColorValue(P, "Color"), P.IntValue("Invert") ? -Percent : Percent, P.Rect);
    }}));

// Tolerance is listed first for the dialog but is passed after both colours in the call; values
// are fetched by name, so the two orders are independent.
const TCommandRecord ReplaceColorRecord = InMenu("MenuReglage", StoredIn("ReplaceColorForm",
    {{"Tolerance", {"TBN"}}, {"Color1", {"ColorEdit1"}}, {"Color2", {"ColorEdit2"}}},
    TCommandRecord{
    "MenuReglageRemplacer",
    {"GetTrMnuReplaceColor", "Remplacer une couleur"},
    TModifInfo::miFiltre,
    {Param("Tolerance", 0, 100, 30, {"GetTrFmtTolerance", "Tolérance : %d"}).Ticks(5, 5),
     ColorParam("Color1", clWhite, {"GetTrLblColor1", "Couleur 1 :"}),
     ColorParam("Color2", clBlack, {"GetTrLblColor2", "Couleur 2 :"})},
    [](const TCommandPass& P) {
      ReplaceColor(P.Bitmap, ColorValue(P, "Color1"), ColorValue(P, "Color2"), P.IntValue("Tolerance"), P.Rect);
    }}));

namespace {

// Built in a function because several fields are filled in after construction. The menu parent is
// set directly here, where the other records of this file use InMenu.
TCommandRecord MakeGrayRecord() {
  TCommandRecord R{"MenuReglageGris",
                   {"GetTrMnuGrayscale", "Niveaux de gris"},
                   TModifInfo::miFiltre,
                   {ChoiceParam("Mode",
                                {{"GetTrFmtBrightness", "Luminosité"}, {"GetTrLblAverage", "Moyenne"}, {"GetTrMnuClRed", "Rouge"},
                                 {"GetTrMnuGreen", "Vert"}, {"GetTrMnuBlue", "Bleu"}, {"GetTrMnuMaximum", "Maximum"},
                                 {"GetTrMnuMinimum", "Minimum"}, {"DerivedHueLabel", "Teinte"}, {"DerivedSaturationLabel", "Saturation"}},
                                0)},
                   [](const TCommandPass& P) { GrayScaleMode(P.Bitmap, P.IntValue("Mode"), P.Rect); }};
  R.Parent = "MenuReglage";
  R.Gated = true;
  R.Button = "BtnGris";
  // One value is spread over nine radio buttons. They are listed in the order of the nine modes
  // above, so a mode added or moved there needs the same change here.
  return StoredIn("GrayForm",
                  {{"Mode",
                    {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
                     "RadioButton7", "RadioButton8", "RadioButton9"}}},
                  std::move(R));
}

}  // namespace

const TCommandRecord GrayRecord = MakeGrayRecord();

// The percentage is stretched by half: 100 gives 1.5, 50 gives 0.75 and -100 gives -1.5. The sum
// is done in double precision and narrowed only at the end, so moving the cast could change the
// last digits.
float PartialDesatIntensity(int Percent) { return float(Percent * 1.5 / 100); }

// Runs opposite to the tolerance: 10 gives the lowest sharpness, 1; 5 gives about 4.52 and 0 about
// 8.04. With a tolerance from 0 to 10 the result never falls below 1.
float PartialDesatSharpness(int Tolerance) { return float((10 - Tolerance) / 1.42 + 1); }

// The six colour names must follow the order of ColorComboColors, because only the position is
// kept and the routine looks the colour up there.
const TCommandRecord PartialDesatRecord = InMenu("MenuCouleur", StoredIn("PartialDesatForm",
    {{"Intensity", {"TBN"}}, {"Color", {"ComboBox1"}}, {"Invert", {"CheckBox2"}}, {"Tolerance", {"TrackBar3"}}},
    TCommandRecord{
    "MenuFiltreDesaturation",
    {"GetTrMnuPartialDesaturate", "Désaturation partielle"},
    TModifInfo::miFiltre,
    {Param("Intensity", -100, 100, 0, {"GetTrFmtIntensity", "Intensité : %d%%"}).Ticks(10, 10),
     ChoiceParam("Color",
                 {TCaption::Name(QStringLiteral("Red")), TCaption::Name(QStringLiteral("Green")),
                  TCaption::Name(QStringLiteral("Blue")), TCaption::Name(QStringLiteral("Yellow")),
                  TCaption::Name(QStringLiteral("Fuchsia")), TCaption::Name(QStringLiteral("Aqua"))},
                 0, {"GetTrLblColor", "Couleur :"}),
     FlagParam("Invert", false, {"GetTrMnuSelInvert", "Inverser"}),
     Param("Tolerance", 0, 10, 5, {"GetTrFmtTolerance", "Tolérance : %d"})},
    [](const TCommandPass& P) {
      const std::vector<TColor>& Colors = ColorComboColors();
      const int Index = P.IntValue("Color");
      // An index outside the list falls back to the first colour instead of reading past the end.
      // The fallback itself needs a list with at least one entry.
      const TColor Color = Index >= 0 && Index < int(Colors.size()) ? Colors[size_t(Index)] : Colors.front();
      PartialDesaturate(P.Bitmap, Color, PartialDesatIntensity(P.IntValue("Intensity")),
                        PartialDesatSharpness(P.IntValue("Tolerance")), P.IntValue("Invert") != 0, P.Rect);
    }}));

// The registry reads the records through this list, built once on the first call; the addresses
// remain valid for the life of the program.
const std::vector<const TCommandRecord*>& ColorConvCommands() {
  static const std::vector<const TCommandRecord*> List = {&SwapRGBRecord,      &DuotoneRecord,
                                                          &PosterizeRecord,    &ColoredLayerRecord,
                                                          &ReplaceColorRecord, &GrayRecord,
                                                          &PartialDesatRecord};
  return List;
}
