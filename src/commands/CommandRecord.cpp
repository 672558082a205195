#include "commands/CommandRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Graphics.h"
#include "platform/IniFiles.h"

TCommandParam Param(const char* Name, double Min, double Max, double Default, const QString& Caption,
                    const QString& Key) {
  TCommandParam P;
  P.Caption = Caption;
  P.Min = Min;
  P.Max = Max;
  P.Default = Default;
  P.Key = Key;
  P.Name = Name;
  return P;
}

TCommandParam FlagParam(const char* Name, bool Default, const QString& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 1, Default ? 1.0 : 0.0, Caption, Key);
  P.Kind = TParamKind::Flag;
  return P;
}

TCommandParam ChoiceParam(const char* Name, const QStringList& Items, int Default, const QString& Caption,
                          const QString& Key) {
  TCommandParam P = Param(Name, 0, double(std::max<qsizetype>(Items.size() - 1, 0)), Default, Caption, Key);
  P.Kind = TParamKind::Choice;
  P.Items = Items;
  return P;
}

TCommandParam DirectionParam(const char* Name, int Default, const QString& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 7, Default, Caption, Key);
  P.Kind = TParamKind::Direction;
  return P;
}

TCommandParam AngleParam(const char* Name, double Default, const QString& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 360, Default, Caption, Key);
  P.Kind = TParamKind::Angle;
  return P;
}

TCommandParam TextParam(const char* Name, const QString& Default, const QString& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 0, 0, Caption, Key);
  P.Kind = TParamKind::Text;
  P.DefaultText = Default;
  return P;
}

TCommandParam TCommandParam::Ticks(int Interval, int PageStep) const {
  TCommandParam P = *this;
  P.Tick = Interval;
  P.Page = PageStep;
  return P;
}

TCommandParam TCommandParam::Shown(double Divisor) const {
  TCommandParam P = *this;
  P.Scale = Divisor;
  return P;
}

TCommandParam TCommandParam::AsModifier() const {
  TCommandParam P = *this;
  P.Modifier = true;
  return P;
}

bool TCommandPass::HasAlpha() const { return Mask && !Mask->Empty(); }

TSelMaskTarget TCommandPass::Selection() const {
  if (SelectionOf) return SelectionOf();
  TSelMaskTarget T;
  T.Bitmap = Bitmap;
  T.Mask = Mask;
  T.BmpUndo = Source();
  T.MaskUndo = SourceMask();
  T.BmpSelRect = Rect;
  // A work rectangle short of the whole bitmap stands for a rectangular selection.
  if (Bitmap && !Rect.IsEmpty() && !(Rect == TRect(0, 0, Bitmap->Width(), Bitmap->Height()))) {
    T.Visible = true;
    T.Shape = TMyShape::ssRect;
  }
  return T;
}

int TCommandValues::IndexOf(const char* Name) const {
  if (!FParams || !Name) return -1;
  for (int i = 0; i < int(FParams->size()); ++i) {
    const char* N = (*FParams)[size_t(i)].Name;
    if (N && std::strcmp(N, Name) == 0) return i;
  }
  return -1;
}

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

QString TCommandValues::Text(int Index) const {
  return Index >= 0 && Index < Count() ? FTexts[size_t(Index)] : QString();
}

bool TCommandValues::SetText(int Index, const QString& Text) {
  if (!FParams || Index < 0 || Index >= Count() || (*FParams)[size_t(Index)].Kind != TParamKind::Text) return false;
  FTexts[size_t(Index)] = Text;
  return true;
}

void TCommandValues::Reset() {
  FValues.clear();
  FTexts.clear();
  if (!FParams) return;
  for (const TCommandParam& P : *FParams) {
    FValues.push_back(P.Default);
    FTexts.push_back(P.Kind == TParamKind::Text ? P.DefaultText : QString());
  }
}

void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, const QString& Section,
                       TCommandValues& Values) {
  for (int i = 0; i < int(Record.Params.size()); ++i) {
    const TCommandParam& P = Record.Params[size_t(i)];
    if (P.Key.isEmpty()) continue;
    if (P.Kind == TParamKind::Text) {
      Values.SetText(i, Ini.ReadString(Section, P.Key, Values.Text(i)));
      continue;
    }
    // An absent or unreadable key keeps the value the run has.
    const double Old = Values.Get(i);
    Values.Set(i, Ini.ReadFloat(Section, P.Key, Old));
  }
}

void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const QString& Section,
                        const TCommandValues& Values) {
  for (int i = 0; i < int(Record.Params.size()); ++i) {
    const TCommandParam& P = Record.Params[size_t(i)];
    if (P.Key.isEmpty()) continue;
    if (P.Kind == TParamKind::Text) Ini.WriteString(Section, P.Key, Values.Text(i));
    else Ini.WriteFloat(Section, P.Key, Values.Get(i));
  }
}

// ---- TPassCache

TPassCache::TPassCache() = default;
TPassCache::~TPassCache() = default;

const TBitmap* TPassCache::Find(const std::string& Key) const { return FBitmap && Key == FKey ? FBitmap.get() : nullptr; }

const TBitmap* TPassCache::Keep(std::string Key, std::unique_ptr<TBitmap> Bitmap) {
  FKey = std::move(Key);
  FBitmap = std::move(Bitmap);
  return FBitmap.get();
}

void TPassCache::Clear() {
  FKey.clear();
  FBitmap.reset();
}
