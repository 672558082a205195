#include "commands/ColorConvCommands.h"

#include <algorithm>

#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"

TCommandParam ColorParam(const char* Name, TColor Default, const QString& Caption) {
  return ColourParam(Name, Default, Caption);
}

namespace {

TColor ColorValue(const TCommandPass& P, const char* Name) { return TColor(P.IntValue(Name)); }

}  // namespace

const TCommandRecord SwapRGBRecord = InMenu("MenuReglage", StoredIn("SwapRGBForm",
    {{"Order", {"RadioGroup1"}}},
    TCommandRecord{
    "MenuReglageInversionRVB",
    QStringLiteral("Inversion RVB"),
    TModifInfo::miFiltre,
    {ChoiceParam("Order",
                 {QStringLiteral("RVB ==> RBV"), QStringLiteral("RVB ==> VRB"), QStringLiteral("RVB ==> VBR"),
                  QStringLiteral("RVB ==> BRV"), QStringLiteral("RVB ==> BVR")},
                 0, QStringLiteral("Options"))},
    [](const TCommandPass& P) { SwapRGB(P.Bitmap, P.IntValue("Order"), P.Rect); }}));

const TCommandRecord DuotoneRecord = InMenu("MenuReglage", StoredIn("DuotoneForm",
    {{"Threshold", {"TBN"}}, {"Color1", {"ColorEdit1"}}, {"Color2", {"ColorEdit2"}}},
    TCommandRecord{
    "MenuReglageBichromie",
    QStringLiteral("Bichromie"),
    TModifInfo::miFiltre,
    {Param("Threshold", 0, 255, 128, QStringLiteral("Seuil : %d")).Ticks(8, 8),
     ColorParam("Color1", clBlack, QStringLiteral("Couleur 1 :")),
     ColorParam("Color2", clWhite, QStringLiteral("Couleur 2 :"))},
    [](const TCommandPass& P) {
      Duotone(P.Bitmap, P.IntValue("Threshold"), ColorValue(P, "Color1"), ColorValue(P, "Color2"), P.Rect);
    }}));

const TCommandRecord PosterizeRecord = InMenu("MenuReglage", StoredIn("PosterizeForm",
    {{"Level", {"TBN"}}},
    TCommandRecord{"MenuReglagePosteriser",
                                     QStringLiteral("Postériser"),
                                     TModifInfo::miFiltre,
                                     {Param("Level", 2, 120, 50, QStringLiteral("Niveau : %d")).Ticks(8, 8)},
                                     [](const TCommandPass& P) { Posterize(P.Bitmap, P.IntValue("Level"), P.Rect); }}));

const TCommandRecord ColoredLayerRecord = InMenu("MenuCouleur", StoredIn("ColoredLayerForm",
    {{"Opacity", {"TBN"}}, {"Color", {"ColorEdit1"}}, {"Invert", {"CheckBox2"}}},
    TCommandRecord{
    "MenuFiltreFiltre",
    QStringLiteral("Filtre coloré"),
    TModifInfo::miFiltre,
    {Param("Opacity", 10, 100, 30, QStringLiteral("Opacité : %d%%")).Ticks(5, 5),
     ColorParam("Color", clMaroon, QStringLiteral("Couleur :")), FlagParam("Invert", false, QStringLiteral("Inverser"))},
    [](const TCommandPass& P) {
      const int Percent = P.IntValue("Opacity");
      MixColor(P.Bitmap, ColorValue(P, "Color"), P.IntValue("Invert") ? -Percent : Percent, P.Rect);
    }}));

const TCommandRecord ReplaceColorRecord = InMenu("MenuReglage", StoredIn("ReplaceColorForm",
    {{"Tolerance", {"TBN"}}, {"Color1", {"ColorEdit1"}}, {"Color2", {"ColorEdit2"}}},
    TCommandRecord{
    "MenuReglageRemplacer",
    QStringLiteral("Remplacer une couleur"),
    TModifInfo::miFiltre,
    {Param("Tolerance", 0, 100, 30, QStringLiteral("Tolérance : %d")).Ticks(5, 5),
     ColorParam("Color1", clWhite, QStringLiteral("Couleur 1 :")),
     ColorParam("Color2", clBlack, QStringLiteral("Couleur 2 :"))},
    [](const TCommandPass& P) {
      ReplaceColor(P.Bitmap, ColorValue(P, "Color1"), ColorValue(P, "Color2"), P.IntValue("Tolerance"), P.Rect);
    }}));

namespace {

TCommandRecord MakeGrayRecord() {
  TCommandRecord R{"MenuReglageGris",
                   QStringLiteral("Niveaux de gris"),
                   TModifInfo::miFiltre,
                   {ChoiceParam("Mode",
                                {QStringLiteral("Luminosité"), QStringLiteral("Moyenne"), QStringLiteral("Rouge"),
                                 QStringLiteral("Vert"), QStringLiteral("Bleu"), QStringLiteral("Maximum"),
                                 QStringLiteral("Minimum"), QStringLiteral("Teinte"), QStringLiteral("Saturation")},
                                0)},
                   [](const TCommandPass& P) { GrayScaleMode(P.Bitmap, P.IntValue("Mode"), P.Rect); }};
  R.Parent = "MenuReglage";
  R.Gated = true;
  R.Button = "BtnGris";
  return StoredIn("GrayForm",
                  {{"Mode",
                    {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6",
                     "RadioButton7", "RadioButton8", "RadioButton9"}}},
                  std::move(R));
}

}  // namespace

const TCommandRecord GrayRecord = MakeGrayRecord();

const std::vector<TColor>& PartialDesatColors() {
  static const std::vector<TColor> Colors = {clRed, clGreen, clBlue, clYellow, clFuchsia, clAqua};
  return Colors;
}

float PartialDesatIntensity(int Percent) { return float(Percent * 1.5 / 100); }

float PartialDesatSharpness(int Tolerance) { return float((10 - Tolerance) / 1.42 + 1); }

const TCommandRecord PartialDesatRecord = InMenu("MenuCouleur", StoredIn("PartialDesatForm",
    {{"Intensity", {"TBN"}}, {"Color", {"ComboBox1"}}, {"Invert", {"CheckBox2"}}, {"Tolerance", {"TrackBar3"}}},
    TCommandRecord{
    "MenuFiltreDesaturation",
    QStringLiteral("Désaturation partielle"),
    TModifInfo::miFiltre,
    {Param("Intensity", -100, 100, 0, QStringLiteral("Intensité : %d%%")).Ticks(10, 10),
     ChoiceParam("Color",
                 {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"), QStringLiteral("Yellow"),
                  QStringLiteral("Fuchsia"), QStringLiteral("Aqua")},
                 0, QStringLiteral("Couleur :")),
     FlagParam("Invert", false, QStringLiteral("Inverser")),
     Param("Tolerance", 0, 10, 5, QStringLiteral("Tolérance : %d"))},
    [](const TCommandPass& P) {
      const std::vector<TColor>& Colors = PartialDesatColors();
      const int Index = P.IntValue("Color");
      const TColor Color = Index >= 0 && Index < int(Colors.size()) ? Colors[size_t(Index)] : Colors.front();
      PartialDesaturate(P.Bitmap, Color, PartialDesatIntensity(P.IntValue("Intensity")),
                        PartialDesatSharpness(P.IntValue("Tolerance")), P.IntValue("Invert") != 0, P.Rect);
    }}));

const std::vector<const TCommandRecord*>& ColorConvCommands() {
  static const std::vector<const TCommandRecord*> List = {&SwapRGBRecord,      &DuotoneRecord,
                                                          &PosterizeRecord,    &ColoredLayerRecord,
                                                          &ReplaceColorRecord, &GrayRecord,
                                                          &PartialDesatRecord};
  return List;
}
