/*
 * Binds four pixel filters to menu entries. Each record joins a parameter list, the names its
 * values are stored under and a routine that reads those values from the pass and filters P.Bitmap
 * within P.Rect. A parameter's name links the three, so a renamed one must change in the stored
 * names, the parameter list and the routine together. NoiseCommands hands the records out by
 * address.
 */
#include "commands/Noise.h"

#include "commands/FilterParams.h"
#include "commands/RecordMenu.h"
#include "pixel/Convolution.h"
#include "pixel/Filtres24.h"

const TCommandRecord NoizeRecord = [] {
  TCommandRecord R = InMenu("MenuBruit", StoredIn("NoizeForm",
    {{"Amount", {"TBN"}}, {"Uniform", {"CheckBox1"}}},
    TCommandRecord{
    "MenuFiltreBruit",
    {"GetTrMnuAddNoise", "Ajouter du bruit"},
    TModifInfo::miFiltre,
    {Param("Amount", 1, 150, 30, {"GetTrFmtAmount", "Quantité : %d"}).Ticks(5, 5),
     FlagParam("Uniform", false, {"GetTrLblUniform", "Uniforme"})},
    [](const TCommandPass& P) {
      if (P.IntValue("Uniform") != 0) AddNoiseUniform(P.Bitmap, P.IntValue("Amount"), P.Rect);
      else AddNoise(P.Bitmap, P.IntValue("Amount"), P.Rect);
    }}));
  // Set on the finished record, after InMenu and StoredIn have returned it; the lambda exists so
  // that this can happen before the record becomes const.
  R.DrawsRandom = true;
  return R;
}();

const TCommandRecord MinRecord = InMenu("MenuAutre", StoredIn("MinForm",
    {{"Radius", {"TBN"}}},
    TCommandRecord{"MenuFiltreMinimum", {"GetTrMnuMinimum", "Minimum"}, TModifInfo::miFiltre,
                               {RadiusParam(12, 1)},
                               [](const TCommandPass& P) { MinimumFilter(P.Bitmap, P.IntValue("Radius"), P.Rect); }}));

const TCommandRecord MaxRecord = InMenu("MenuAutre", StoredIn("MaxForm",
    {{"Radius", {"TBN"}}},
    TCommandRecord{"MenuFiltreMaximum", {"GetTrMnuMaximum", "Maximum"}, TModifInfo::miFiltre,
                               {RadiusParam(12, 1)},
                               [](const TCommandPass& P) { MaximumFilter(P.Bitmap, P.IntValue("Radius"), P.Rect); }}));

const TCommandRecord DeNoiseRecord = InMenu("MenuBruit", StoredIn("TDeNoiseForm",
    {{"Gain", {"TBN"}}, {"Radius", {"TrackBar1"}}, {"Threshold", {"TrackBar2"}},
     {"Color", {"RadioButton4", "RadioButton5"}}},
    TCommandRecord{
    "MenuFiltreAntipoussiere",
    {"GetTrMnuDustReduction", "Antipoussière"},
    TModifInfo::miFiltre,
    UnsharpParams(GainParam(100, 50).Ticks(5, 5), FlagParam("Color", false, {"GetTrLblColor", "Couleur"})),
    [](const TCommandPass& P) {
      const int Radius = P.IntValue("Radius"), Gain = P.IntValue("Gain"), Threshold = P.IntValue("Threshold");
      // Zero is the unticked box and the default, so the brightness variant runs unless the user
      // asks for colour.
      if (P.IntValue("Color") == 0) DeNoiseLuminosity(P.Bitmap, Radius, Gain, Threshold, P.Rect);
      else DeNoiseRGB(P.Bitmap, Radius, Gain, Threshold, P.Rect);
    }}));

const std::vector<const TCommandRecord*>& NoiseCommands() {
  // Holds addresses of namespace-scope records, so the list stays valid for the whole run and
  // copies nothing.
  static const std::vector<const TCommandRecord*> List = {&NoizeRecord, &MinRecord, &MaxRecord, &DeNoiseRecord};
  return List;
}
