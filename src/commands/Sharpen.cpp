/*
 * Binds sharpening filters of the pixel code to menu records. Each record joins a parameter list
 * to a routine without captures, which reads its values from the pass by name and filters P.Bitmap
 * in place within P.Rect. The parameter, the StoredIn table and the IntValue call share one name
 * as plain text, so a rename has to reach all three.
 */
#include "commands/Sharpen.h"

#include "commands/FilterParams.h"
#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"

const TCommandRecord SharpMoreRecord = InMenu("MenuRenforcement", StoredIn("SharpMoreForm",
    {{"Level", {"TBN"}}, {"Gain", {"TrackBar1"}}},
    TCommandRecord{
    "MenuFiltreDurcirPlus",
    {"GetTrMnuSharpenMore", "Encore plus net"},
    TModifInfo::miFiltre,
    {Param("Level", 1, 50, 20, {"GetTrFmtLevel2", "Niveau : %d"}).Ticks(2, 2),
     GainParam(300, 100).Ticks(10, 10)},
    [](const TCommandPass& P) { SharpenMore(P.Bitmap, P.IntValue("Level"), P.IntValue("Gain"), P.Rect); }}));

const TCommandRecord UnsharpMaskRecord = InMenu("MenuRenforcement", StoredIn("TUnsharpMaskForm",
    {{"Gain", {"TBN"}}, {"Radius", {"TrackBar1"}}, {"Threshold", {"TrackBar2"}}, {"Soft", {"CheckBox3"}}},
    TCommandRecord{
    "MenuFiltreRenforcement",
    {"GetTrMnuReinforce", "Renforcement"},
    TModifInfo::miFiltre,
    UnsharpParams(GainParam(300, 70).Ticks(10, 10), FlagParam("Soft", true, {"GetTrMnuSoften", "Adoucir"})),
    [](const TCommandPass& P) {
      // The filter takes Radius before Gain, the reverse of the stored list. Both come from
      // IntValue, so swapping them would still compile.
      UnsharpMask(P.Bitmap, P.IntValue("Radius"), P.IntValue("Gain"), P.IntValue("Threshold"), P.IntValue("Soft") != 0,
                  P.Rect, true);
    }}));

const TCommandRecord MicroContrastRecord = InMenu("MenuRenforcement", StoredIn("MicroContrastForm",
    {{"Gain", {"TBN"}}, {"Radius", {"TrackBar1"}}},
    TCommandRecord{
    "MenuFiltreMicroCtr",
    {"GetTrMnuMicroContrast", "Micro contraste"},
    TModifInfo::miFiltre,
    {GainParam(100, 100).Ticks(5, 5), RadiusParam(12, 3)},
    [](const TCommandPass& P) { MicroContrast(P.Bitmap, P.IntValue("Radius"), P.IntValue("Gain"), false, P.Rect); }}));

const TCommandRecord HighPassRecord = InMenu("MenuRenforcement", StoredIn("HighPassForm",
    {{"Radius", {"TBN"}}},
    TCommandRecord{"MenuFiltrePassHaut", {"GetTrMnuHighPass", "Passe-haut"}, TModifInfo::miFiltre,
                                    {RadiusParam(20, 3)},
                                    [](const TCommandPass& P) { HighPass(P.Bitmap, P.IntValue("Radius"), P.Rect); }}));

const std::vector<const TCommandRecord*>& SharpenCommands() {
  // Built on the first call and kept for the life of the program. It holds addresses, not copies,
  // so the records should be read only once static initialisation has finished.
  static const std::vector<const TCommandRecord*> List = {&SharpMoreRecord, &UnsharpMaskRecord, &MicroContrastRecord,
                                                          &HighPassRecord};
  return List;
}
