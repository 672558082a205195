/*
 * Keeps two sources of command records apart: a fixed table of family functions, and a list that
 * grows and shrinks while the program runs. Listing walks the table first and then the list, while
 * lookup by item goes the other way round, so that a run-time record wins. Registration touches
 * the list alone, which holds shared ownership; callers get plain pointers that own nothing.
 * Nothing here takes a lock.
 */
#include "commands/CommandRegistry.h"

#include <algorithm>

#include "commands/Adjust.h"
#include "commands/BatchStepCommands.h"
#include "commands/Blur.h"
#include "commands/ArtisticCommands.h"
#include "commands/ColorConvCommands.h"
#include "commands/ColorRangeCommands.h"
#include "commands/CurvesCommands.h"
#include "commands/CorrectionCommands.h"
#include "commands/CurveDeformCommands.h"
#include "commands/CustomKernelCommands.h"
#include "commands/DirectCommands.h"
#include "commands/DistortCommands.h"
#include "commands/FrameCommands.h"
#include "commands/RippleCommands.h"
#include "commands/GeometryCommands.h"
#include "commands/GradientCommands.h"
#include "commands/LayerMaskCommands.h"
#include "commands/LayerPlaceCommands.h"
#include "commands/LayerStackCommands.h"
#include "commands/LevelsCommands.h"
#include "commands/MaskTextureCommands.h"
#include "commands/Noise.h"
#include "commands/PasteCommands.h"
#include "commands/OuterGeometryCommands.h"
#include "commands/Relief.h"
#include "commands/Sharpen.h"
#include "commands/TintCommands.h"
#include "commands/ToneRangeCommands.h"
#include "commands/WatermarkCommands.h"
#include "commands/TubeCommands.h"
#include "platform/ProgramState.h"

namespace {

using TFamily = const std::vector<const TCommandRecord*>& (*)();

// One line per family of built-in records.
constexpr TFamily BuiltinFamilies[] = {
    &DirectCommands,
    &LayerMaskCommands,
    &LayerStackCommands,
    &LayerPlaceCommands,
    &PasteCommands,
    &TintCommands,
    &CustomKernelCommands,
    &ColorRangeCommands,
    &ColorConvCommands,
    &AdjustCommands,
    &BlurCommands,
    &ReliefCommands,
    &NoiseCommands,
    &SharpenCommands,
    &GeometryCommands,
    &ToneRangeCommands,
    &LevelsCommands,
    &GradientCommands,
    &CurvesCommands,
    &CorrectionCommands,
    &DistortCommands,
    &MaskTextureCommands,
    &CurveDeformCommands,
    &ArtisticCommands,
    &OuterGeometryCommands,
    &FrameCommands,
    &RippleCommands,
    &WatermarkCommands,
    &TubeCommands,
    &BatchStepCommands,
};

// The list is built on the first call, so code running during static initialisation can already
// use it. The reference returned is the list itself, not a copy.
std::vector<std::shared_ptr<const TCommandRecord>>& RunTimeRecords() {
  static std::vector<std::shared_ptr<const TCommandRecord>> List;
  return List;
}

// Clearing gives up the list's share of each record, so a plain pointer obtained earlier dangles
// unless someone else still holds the record.
const bool ResetRegistered = RegisterStateReset([] { RunTimeRecords().clear(); });

// Names a record was registered under before it took its menu item's, still found for
// whatever kept them: {former name, item}.
constexpr std::pair<const char*, const char*> FormerNames[] = {
    {"MenuReglage", "MenuReglagePerso"},
};

}  // namespace

std::vector<const TCommandRecord*> RegisteredCommands() {
  std::vector<const TCommandRecord*> All;
  for (TFamily Family : BuiltinFamilies)
    for (const TCommandRecord* R : Family()) All.push_back(R);
  // A built-in record hidden by a run-time one stays in the result, so the same item can appear
  // twice.
  for (const auto& R : RunTimeRecords()) All.push_back(R.get());
  return All;
}

const TCommandRecord* FindCommand(QStringView Item) {
  // Former names are tried before either list. "MenuReglage" starts a second search for
  // "MenuReglagePerso", which matches no former name, so the recursion ends there; a new pair must
  // not lead back to itself.
  for (const auto& [Former, Now] : FormerNames)
    if (Item == QLatin1StringView(Former)) return FindCommand(QString::fromLatin1(Now));
  for (const auto& R : RunTimeRecords())
    if (Item == QLatin1StringView(R->Item)) return R.get();
  for (TFamily Family : BuiltinFamilies)
    for (const TCommandRecord* R : Family())
      if (Item == QLatin1StringView(R->Item)) return R;
  return nullptr;
}

void RegisterCommand(std::shared_ptr<const TCommandRecord> Record) {
  if (!Record) return;
  // Removing first keeps at most one run-time record per item, and a replacement moves to the end
  // of the order.
  UnregisterCommand(QString::fromLatin1(Record->Item));
  RunTimeRecords().push_back(std::move(Record));
}

bool UnregisterCommand(QStringView Item) {
  auto& L = RunTimeRecords();
  // Stopping at the first match is enough because registration leaves no duplicates. Once the
  // record is erased, a built-in one of the same item is found again.
  const auto It = std::find_if(L.begin(), L.end(), [&](const auto& R) { return Item == QLatin1StringView(R->Item); });
  if (It == L.end()) return false;
  L.erase(It);
  return true;
}
