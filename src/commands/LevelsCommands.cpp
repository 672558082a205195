/*
 * Registers the histogram levels command and carries its settings between named command values and
 * four level sets. When the command runs, its routine rebuilds the sets from the pass's values and
 * hands them to ApplyLevels, which changes the bitmap in place in at most two LevelsRGB passes.
 * One name table ties the parameter list to both conversions, so they agree on every key.
 */
#include "commands/LevelsCommands.h"

#include "commands/RecordMenu.h"
#include "pixel/Filtres24.h"
#include "pixel/RectUtils.h"
#include "platform/Graphics.h"

namespace {

// The row is the set's index and the column order is fixed: LevelParams, LevelSetsOf and
// SetLevelValues pick columns by number.
constexpr const char* kNames[4][5] = {
    {"Gamma0", "Black0", "White0", "OutMin0", "OutMax0"},
    {"Gamma1", "Black1", "White1", "OutMin1", "OutMax1"},
    {"Gamma2", "Black2", "White2", "OutMin2", "OutMax2"},
    {"Gamma3", "Black3", "White3", "OutMin3", "OutMax3"},
};

// The input range of a set as it is applied: at least 3 wide.
TLevelSet Widened(TLevelSet S) {
  // Crossed points are caught too, their difference being negative: 100 and 50 become 100 and 103,
  // while 254 and 255 become 252 and 255.
  if (S.White - S.Black < 3) {
    if (S.Black < 128)
      S.White = S.Black + 3;
    else
      S.Black = S.White - 3;
  }
  return S;
}

std::vector<TCommandParam> LevelParams() {
  std::vector<TCommandParam> L;
  for (int k = 0; k < 4; ++k) {
    // The defaults equal a neutral TLevelSet, so an untouched command leaves the pixels alone.
    L.push_back(Param(kNames[k][0], 0.1, 10, 1));
    L.push_back(Param(kNames[k][1], 0, 255, 0));
    L.push_back(Param(kNames[k][2], 0, 255, 255));
    L.push_back(Param(kNames[k][3], 0, 255, 0));
    L.push_back(Param(kNames[k][4], 0, 255, 255));
  }
  return L;
}

}  // namespace

void ApplyLevels(TBitmap* Bitmap, const TLevelSets& Sets, TRect Rect) {
  if (!Bitmap || Bitmap->Empty()) return;
  ClipRectToBitmap(Rect, Bitmap);
  if (Rect.IsEmpty()) return;
  if (!Sets[0].Neutral()) {
    const TLevelSet S = Widened(Sets[0]);
    LevelsRGB(Bitmap, S.Gamma, S.Black, S.White, S.OutMin, S.OutMax, S.Gamma, S.Black, S.White, S.OutMin, S.OutMax,
              S.Gamma, S.Black, S.White, S.OutMin, S.OutMax, Rect);
  }
  if (!Sets[1].Neutral() || !Sets[2].Neutral() || !Sets[3].Neutral()) {
    // One changed channel brings all three into this pass, which reads pixels set 0 may already
    // have altered.
    const TLevelSet R = Widened(Sets[1]), G = Widened(Sets[2]), B = Widened(Sets[3]);
    LevelsRGB(Bitmap, R.Gamma, R.Black, R.White, R.OutMin, R.OutMax, G.Gamma, G.Black, G.White, G.OutMin, G.OutMax,
              B.Gamma, B.Black, B.White, B.OutMin, B.OutMax, Rect);
  }
}

TLevelSets LevelSetsOf(const TCommandValues& Values) {
  TLevelSets Sets;
  for (int k = 0; k < 4; ++k) {
    TLevelSet& S = Sets[size_t(k)];
    S.Gamma = Values.Get(kNames[k][0]);
    S.Black = Values.GetInt(kNames[k][1]);
    S.White = Values.GetInt(kNames[k][2]);
    S.OutMin = Values.GetInt(kNames[k][3]);
    S.OutMax = Values.GetInt(kNames[k][4]);
  }
  return Sets;
}

void SetLevelValues(TCommandValues& Values, const TLevelSets& Sets) {
  for (int k = 0; k < 4; ++k) {
    const TLevelSet& S = Sets[size_t(k)];
    Values.Set(kNames[k][0], S.Gamma);
    Values.Set(kNames[k][1], S.Black);
    Values.Set(kNames[k][2], S.White);
    Values.Set(kNames[k][3], S.OutMin);
    Values.Set(kNames[k][4], S.OutMax);
  }
}

const TCommandRecord HistogLevelsRecord = InMenu("MenuReglage", TCommandRecord{
    "MenuReglageHistog",
    {"GetTrLblHistogramm", "Histogramme"},
    TModifInfo::miFiltre,
    LevelParams(),
    [](const TCommandPass& P) { ApplyLevels(P.Bitmap, LevelSetsOf(*P.Values), P.Rect); },
    1,
    0,
    true,
    nullptr,
    {},
    TCommandTitle::ctItem,
    "BtnHistog"});

const std::vector<const TCommandRecord*>& LevelsCommands() {
  // Only the record's address is stored.
  static const std::vector<const TCommandRecord*> List = {&HistogLevelsRecord};
  return List;
}
