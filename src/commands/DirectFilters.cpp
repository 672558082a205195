/*
 * Holds three ready-made filter commands, each a record built on the first call of its accessor
 * and kept until the program ends. The list gathers their addresses, so the list and the accessors
 * share the same records.
 */
#include "commands/DirectFilters.h"

#include "pixel/Blur24.h"
#include "pixel/Filtres24.h"
#include "pixel/MatrixConst.h"

const TCommandRecord& AdoucirCommand() {
  static const TCommandRecord R{"MenuFiltreAdoucir", QStringLiteral("Adoucir"), TModifInfo::miFiltre, {},
                                [](const TCommandPass& P) { ApplyMatrix3x3(P.Bitmap, MatrixSoften, 100, P.Rect); },
                                1, 0, true};
  return R;
}

const TCommandRecord& FlouCommand() {
  static const TCommandRecord R{"MenuFiltreFlou", QStringLiteral("Flou"), TModifInfo::miFiltre, {},
                                [](const TCommandPass& P) { BoxBlur3x3(P.Bitmap, P.Rect); }, 1, 0, true};
  return R;
}

const TCommandRecord& SepiaCommand() {
  static const TCommandRecord R{"MenuFiltreTeinteSepia", QString::fromUtf8("Sépia"), TModifInfo::miFiltre, {},
                                [](const TCommandPass& P) {
                                  // Grey comes first, so that the gamma splits three equal
                                  // channels into the brown tone.
                                  GrayScale(P.Bitmap, P.Rect);
                                  GammaRGB(P.Bitmap, 1.2, 1.0, 0.5, P.Rect);
                                },
                                1, 0, true};
  return R;
}

const std::vector<const TCommandRecord*>& DirectFilterCommands() {
  // Calling the accessors here builds the records before their addresses are taken, whatever was
  // called earlier.
  static const std::vector<const TCommandRecord*> List = {&AdoucirCommand(), &FlouCommand(), &SepiaCommand()};
  return List;
}
