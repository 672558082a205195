#include "commands/CommandRecord.h"

#include <algorithm>
#include <cmath>

#include "platform/IniFiles.h"

const TBitmap* TCommandPass::BmpUndo() const { return Services ? Services->BmpUndo() : nullptr; }
const TBitmap* TCommandPass::MaskUndo() const { return Services ? Services->MaskUndo() : nullptr; }

TCommandValues::TCommandValues(const std::vector<TCommandParam>& Params) : FParams(&Params) { Reset(); }

double TCommandValues::Get(int Index) const {
  return Index >= 0 && Index < Count() ? FValues[size_t(Index)] : 0;
}

int TCommandValues::GetInt(int Index) const { return int(std::lround(Get(Index))); }

bool TCommandValues::Set(int Index, double Value) {
  if (!FParams || Index < 0 || Index >= Count() || std::isnan(Value)) return false;
  const TCommandParam& P = (*FParams)[size_t(Index)];
  FValues[size_t(Index)] = std::clamp(Value, std::min(P.Min, P.Max), std::max(P.Min, P.Max));
  return true;
}

void TCommandValues::Reset() {
  FValues.clear();
  if (!FParams) return;
  for (const TCommandParam& P : *FParams) FValues.push_back(P.Default);
}

void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, const QString& Section,
                       TCommandValues& Values) {
  for (int i = 0; i < int(Record.Params.size()); ++i) {
    const TCommandParam& P = Record.Params[size_t(i)];
    if (P.Key.isEmpty()) continue;
    // An absent or unreadable key keeps the value the run has.
    const double Old = Values.Get(i);
    Values.Set(i, Ini.ReadFloat(Section, P.Key, Old));
  }
}

void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const QString& Section,
                        const TCommandValues& Values) {
  for (int i = 0; i < int(Record.Params.size()); ++i) {
    const TCommandParam& P = Record.Params[size_t(i)];
    if (!P.Key.isEmpty()) Ini.WriteFloat(Section, P.Key, Values.Get(i));
  }
}
