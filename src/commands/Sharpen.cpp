#include "commands/Sharpen.h"

#include "pixel/Filtres24.h"
#include "pixel/FiltresComposes.h"

namespace {

const QString kFmtRadius = QStringLiteral("Rayon : %d pixels");
const QString kFmtGain = QStringLiteral("Gain : %d%%");

}  // namespace

const TCommandRecord SharpMoreRecord{
    "MenuFiltreDurcirPlus",
    QStringLiteral("Encore plus net"),
    TModifInfo::miFiltre,
    {Param("Level", 1, 50, 20, QStringLiteral("Niveau : %d")).Ticks(2, 2),
     Param("Gain", 0, 300, 100, kFmtGain).Ticks(10, 10)},
    [](const TCommandPass& P) { SharpenMore(P.Bitmap, P.IntValue("Level"), P.IntValue("Gain"), P.Rect); }};

const TCommandRecord UnsharpMaskRecord{
    "MenuFiltreRenforcement",
    QStringLiteral("Renforcement"),
    TModifInfo::miFiltre,
    {Param("Gain", 0, 300, 70, kFmtGain).Ticks(10, 10), Param("Radius", 1, 12, 3, kFmtRadius),
     Param("Threshold", 0, 255, 0, QStringLiteral("Seuil : %d")).Ticks(8, 8),
     FlagParam("Soft", true, QStringLiteral("Adoucir"))},
    [](const TCommandPass& P) {
      UnsharpMask(P.Bitmap, P.IntValue("Radius"), P.IntValue("Gain"), P.IntValue("Threshold"), P.IntValue("Soft") != 0,
                  P.Rect, true);
    }};

const TCommandRecord MicroContrastRecord{
    "MenuFiltreMicroCtr",
    QStringLiteral("Micro contraste"),
    TModifInfo::miFiltre,
    {Param("Gain", 0, 100, 100, kFmtGain).Ticks(5, 5), Param("Radius", 1, 12, 3, kFmtRadius)},
    [](const TCommandPass& P) { MicroContrast(P.Bitmap, P.IntValue("Radius"), P.IntValue("Gain"), false, P.Rect); }};

const TCommandRecord HighPassRecord{"MenuFiltrePassHaut", QStringLiteral("Passe-haut"), TModifInfo::miFiltre,
                                    {Param("Radius", 1, 20, 3, kFmtRadius)},
                                    [](const TCommandPass& P) { HighPass(P.Bitmap, P.IntValue("Radius"), P.Rect); }};

const std::vector<const TCommandRecord*>& SharpenCommands() {
  static const std::vector<const TCommandRecord*> List = {&SharpMoreRecord, &UnsharpMaskRecord, &MicroContrastRecord,
                                                          &HighPassRecord};
  return List;
}
