/*
 * Defines one command that replaces a range of colours around a first colour using a second one,
 * and lists it for the registry.
 */
#include "commands/ColorRangeCommands.h"

#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"
#include "platform/Graphics.h"

const TCommandRecord ChgCouleur2Record = InMenu("MenuReglage", TCommandRecord{
    "MenuReglageRemplacer2",
    {"GetTrMnuReplaceColorRange", "Remplacer une gamme"},
    TModifInfo::miFiltre,
    {ColourParam("Color1", clAqua, {"GetTrLblColor1", "Couleur 1 :"}),
     ColourParam("Color2", clRed, {"GetTrLblColor2", "Couleur 2 :"}),
     Param("Tolerance", 0, 200, 50, {"GetTrFmtTolerance", "Tolérance : %d"}).Ticks(8, 8)},
    [](const TCommandPass& P) {
      // The colours are stored as numbers and cast back here. Their order matters: the first is
      // the one sought, the second the replacement.
      ReplaceColorRange(P.Bitmap, TColor(P.IntValue("Color1")), TColor(P.IntValue("Color2")), P.IntValue("Tolerance"),
                        P.Rect);
    },
    1});

const std::vector<const TCommandRecord*>& ColorRangeCommands() {
  static const std::vector<const TCommandRecord*> List = {&ChgCouleur2Record};
  return List;
}
