/*
 * Two relief records share one direction lookup, which turns the picker's position into the number
 * the pixel routines expect. Embossing reads the pass's source and writes its bitmap, then greys
 * the result; the other effect works on the bitmap directly.
 */
#include "commands/Relief.h"

#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"

int ReliefDirection(int Direction) {
  // The entries are a permutation of 0..7, so no two positions share a routine direction: 7, the
  // default in both records, gives 5. The range test precedes the lookup, so 8 gives -1 instead of
  // reading past the table.
  static constexpr int Routine[8] = {6, 3, 4, 7, 2, 1, 0, 5};
  return Direction >= 0 && Direction < 8 ? Routine[Direction] : -1;
}

const TCommandRecord EstampRecord = InMenu("MenuRelief", StoredIn("EstampForm",
    {{"Direction", {"DirectionEdit1"}}, {"Width", {"SpinEdit2"}}},
    TCommandRecord{
    "MenuFiltreEstampage",
    {"GetTrMnuEmboss", "Estampage"},
    TModifInfo::miFiltre,
    {DirectionParam("Direction", 7, {"GetTrLblDirection", "Direction"}), Param("Width", 1, 20, 3, {"GetTrLblWidth", "Epaisseur :"})},
    [](const TCommandPass& P) {
      // The source, never the preview on the layer, is embossed.
      Emboss(P.Source(), P.Bitmap, ReliefDirection(P.IntValue("Direction")), P.IntValue("Width"), 0x808080, P.Rect);
      // Must follow Emboss, since it greys what that call left in the bitmap.
      GrayScale(P.Bitmap, P.Rect);
    }}));

const TCommandRecord ReliefRecord = InMenu("MenuRelief", StoredIn("ReliefForm",
    {{"Opacity", {"TBN"}}, {"Direction", {"DirectionEdit1"}}, {"Soft", {"RadioButton3", "RadioButton2"}}},
    TCommandRecord{
    "MenuFiltreRelief3",
    {"GetTrMnuReliefMore", "Plus de relief"},
    TModifInfo::miFiltre,
    {Param("Opacity", 10, 100, 100, {"GetTrFmtOpacity", "Opacité : %d%%"}).Ticks(5, 5),
     DirectionParam("Direction", 7, {"GetTrLblDirection", "Direction"}), FlagParam("Soft", true, {"GetTrLblLow", "Léger"})},
    [](const TCommandPass& P) {
      ReliefEffect(P.Bitmap, ReliefDirection(P.IntValue("Direction")), P.IntValue("Soft") != 0, P.IntValue("Opacity"),
                   P.Rect);
    }}));

const std::vector<const TCommandRecord*>& ReliefCommands() {
  static const std::vector<const TCommandRecord*> List = {&EstampRecord, &ReliefRecord};
  return List;
}
