/*
 * Builds the declarations of a command's values, holds the values of one run and carries them to
 * and from a settings section. The parameter builders start from Param, the modifier methods
 * return changed copies, and StoredIn adds the section and keys. TCommandValues points at those
 * declarations and keeps numbers and texts in two parallel lists, so one index picks a
 * declaration, its number and its text alike. Values read from settings pass through Set or
 * SetText, which apply the same range and kind checks as any other change.
 */
#include "commands/CommandRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/DesignedText.h"
#include "controls/FoncUtils.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"

QString TCaption::Shown() const { return StoreText(Id, French); }

QStringList ShownCaptions(const std::vector<TCaption>& Captions) {
  QStringList L;
  for (const TCaption& C : Captions) L << C.Shown();
  return L;
}

// StepTitle wins over whatever Title asks for. ctItem and ctCaption both end in the default
// branch, since a record knows only its own caption here and not what a menu item currently reads.
QString RecordTitle(const TCommandRecord& Record) {
  if (!Record.StepTitle.isEmpty()) return CleanMenuCaption(Record.StepTitle.Shown());
  switch (Record.Title) {
    case TCommandTitle::ctParent:
      return CleanMenuCaption(Record.ParentCaption.Shown());
    case TCommandTitle::ctParentItem:
      return CleanMenuCaption(Record.ParentCaption.Shown()) + u' ' + CleanMenuCaption(Record.Caption.Shown());
    default:
      return CleanMenuCaption(Record.Caption.Shown());
  }
}

TCommandRecord LayerDocumentRecord(const char* Item, TCaption Caption, TModifInfo Kind, TDocumentRoutine Routine,
                                   std::function<bool(const TDocumentPass&)> Ready, const char* Parent) {
  TCommandRecord R{Item, std::move(Caption), Kind};
  // Only the pointer is kept, as with Item, so the text must outlive the record; a string literal
  // does.
  R.Parent = Parent;
  R.MaskKind = -1;
  R.DocumentRoutine = std::move(Routine);
  R.DocumentReady = std::move(Ready);
  return R;
}

QString DialogTitle(const TCommandRecord& Record) { return CleanMenuCaption(Record.Caption.Shown()); }

// Name is stored as a pointer, not copied. Kind stays Number and no value is checked here; the
// other builders call this first and then change what differs.
TCommandParam Param(const char* Name, double Min, double Max, double Default, const TCaption& Caption,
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

TCommandParam FlagParam(const char* Name, bool Default, const TCaption& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 1, Default ? 1.0 : 0.0, Caption, Key);
  P.Kind = TParamKind::Flag;
  return P;
}

TCommandParam ChoiceParam(const char* Name, const std::vector<TCaption>& Items, int Default, const TCaption& Caption,
                          const QString& Key) {
  // Three items give the range 0..2. The max with 1 keeps an empty list at 0..0, where an unsigned
  // 0 - 1 would wrap to a huge upper limit.
  TCommandParam P = Param(Name, 0, double(std::max<size_t>(Items.size(), 1) - 1), Default, Caption, Key);
  P.Kind = TParamKind::Choice;
  P.Items = Items;
  return P;
}

TCommandParam DirectionParam(const char* Name, int Default, const TCaption& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 7, Default, Caption, Key);
  P.Kind = TParamKind::Direction;
  return P;
}

TCommandParam AngleParam(const char* Name, double Default, const TCaption& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 360, Default, Caption, Key);
  P.Kind = TParamKind::Angle;
  return P;
}

TCommandParam ColourParam(const char* Name, TColor Default, const TCaption& Caption, const QString& Key) {
  TCommandParam P = Param(Name, 0, 0xFFFFFF, double(Default), Caption, Key);
  // Kind stays Number: the flag alone makes the stored form a colour text. Every value up to
  // 0xFFFFFF fits a double exactly.
  P.Colour = true;
  return P;
}

TCommandParam TextParam(const char* Name, const QString& Default, const TCaption& Caption, const QString& Key) {
  // The range 0..0 pins the numeric side to 0, because Set clamps whatever it is given.
  TCommandParam P = Param(Name, 0, 0, 0, Caption, Key);
  P.Kind = TParamKind::Text;
  P.DefaultText = Default;
  return P;
}

// Works on a copy, like the four methods after it, so calls can be chained on a builder's result
// and a shared declaration is never altered.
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

TCommandParam TCommandParam::AsColour() const {
  TCommandParam P = *this;
  P.Colour = true;
  return P;
}

TCommandParam TCommandParam::CaptionedBy(const char* Choice, const std::vector<TCaption>& Captions) const {
  TCommandParam P = *this;
  P.CaptionChoice = Choice;
  P.ChoiceCaptions = Captions;
  return P;
}

bool TCommandPass::HasAlpha() const { return Mask && !Mask->Empty(); }

// The fallback asks for both sources, so it may cause the snapshots to be made even if the caller
// reads only the frame.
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

// Compares the characters, not the pointers, and the first match wins. The -1 for a null or
// unknown name can go straight to Get, Set or SetText, which treat it as no value.
int TCommandValues::IndexOf(const char* Name) const {
  if (!FParams || !Name) return -1;
  for (int i = 0; i < int(FParams->size()); ++i) {
    const char* N = (*FParams)[size_t(i)].Name;
    if (N && std::strcmp(N, Name) == 0) return i;
  }
  return -1;
}

// Keeps a pointer to Params, so the vector must outlive these values and must not change length
// meanwhile.
TCommandValues::TCommandValues(const std::vector<TCommandParam>& Params) : FParams(&Params) { Reset(); }

// Delegating first fills in the defaults, so a name missing from Source needs no further work. Set
// clamps to the new range: 150 copied into a 1..100 declaration becomes 100. SetText simply
// refuses a value that is not a text.
TCommandValues::TCommandValues(const std::vector<TCommandParam>& Params, const TCommandValues& Source)
    : TCommandValues(Params) {
  for (int I = 0; I < Count(); ++I) {
    const int From = Source.IndexOf(Params[size_t(I)].Name);
    if (From < 0) continue;
    Set(I, Source.Get(From));
    SetText(I, Source.Text(From));
  }
}

double TCommandValues::Get(int Index) const {
  return Index >= 0 && Index < Count() ? FValues[size_t(Index)] : 0;
}

// Rounds to nearest with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int TCommandValues::GetInt(int Index) const { return int(std::lround(Get(Index))); }

bool TCommandValues::Set(int Index, double Value) {
  // NaN is refused because it compares false with both limits and would pass through the clamp.
  if (!FParams || Index < 0 || Index >= Count() || std::isnan(Value)) return false;
  const TCommandParam& P = (*FParams)[size_t(Index)];
  // std::clamp requires the low limit first, so the limits are ordered here in case a declaration
  // has Min above Max.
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
    // Non-text values get an empty entry too, which keeps both lists the same length; Count
    // measures only FValues yet guards both.
    FTexts.push_back(P.Kind == TParamKind::Text ? P.DefaultText : QString());
  }
}

// Record is taken by value, so the caller's copy is untouched. A key whose name matches no
// parameter is ignored, and a parameter not named keeps the keys it had.
TCommandRecord StoredIn(const char* Section, std::initializer_list<TStoredKey> Keys, TCommandRecord Record) {
  Record.Section = Section;
  for (const TStoredKey& K : Keys)
    for (TCommandParam& P : Record.Params) {
      if (!P.Name || !K.Name || std::strcmp(P.Name, K.Name) != 0) continue;
      if (K.Keys.size() == 1) {
        P.Key = K.Keys.front();
        // ItemKeys must be emptied, since reading and writing look at it before Key.
        P.ItemKeys.clear();
      } else {
        P.Key.clear();
        P.ItemKeys = K.Keys;
      }
    }
  return Record;
}

namespace {

// A direction picker has eight directions, 45 degrees apart.
constexpr int kDirections = 8;

// Anything not starting with 0 counts as chosen, so "1" and "True" do, while an absent key, read
// as empty, does not.
bool Chosen(const QString& Text) { return !Text.isEmpty() && Text.front() != u'0'; }

}  // namespace

bool ReadStoredValue(const TIniFile& Ini, const QString& Section, const TCommandParam& P, int Index,
                     TCommandValues& Values) {
  if (!P.ItemKeys.isEmpty()) {
    // As the boxes were read one after the other: the last one chosen wins.
    int Item = -1;
    for (int I = 0; I < int(P.ItemKeys.size()); ++I)
      if (Chosen(Ini.ReadString(Section, P.ItemKeys[I], QString()))) Item = I;
    // With no box chosen the value stays as it was. Set also limits the index, should there be
    // more keys than items.
    return Item >= 0 && Values.Set(Index, Item);
  }
  if (P.Key.isEmpty() || !Ini.ValueExists(Section, P.Key)) return false;
  const QString Text = Ini.ReadString(Section, P.Key, QString());
  if (P.Kind == TParamKind::Text) return Values.SetText(Index, Text);
  if (P.Colour) {
    constexpr TColor kUnread = -1;
    const TColor C = TextToColor(Text.trimmed(), kUnread, true);
    // The mask keeps the 24 colour bits that a ColourParam range allows.
    return C != kUnread && Values.Set(Index, double(ColorToRGB(C) & 0xFFFFFF));
  }
  bool Ok = false;
  const double V = IniTextToFloat(Text, &Ok);
  if (!Ok) return false;
  // The stored number is a direction, turned here into degrees. The double modulo wraps negatives
  // as well: 3 gives 135, 9 wraps to 1 and gives 45, -1 wraps to 7 and gives 315.
  if (P.Kind == TParamKind::Angle)
    return Values.Set(
        Index, double(((int(std::lround(V)) % kDirections) + kDirections) % kDirections) * (360.0 / kDirections));
  return Values.Set(Index, V);
}

void WriteStoredValue(TIniFile& Ini, const QString& Section, const TCommandParam& P, int Index,
                      const TCommandValues& Values) {
  if (!P.ItemKeys.isEmpty()) {
    const int Item = Values.GetInt(Index);
    // Every box is written, not just the chosen one; a "1" left from an earlier choice could
    // otherwise win on the next read.
    for (int I = 0; I < int(P.ItemKeys.size()); ++I)
      Ini.WriteString(Section, P.ItemKeys[I], I == Item ? QStringLiteral("1") : QStringLiteral("0"));
    return;
  }
  if (P.Key.isEmpty()) return;
  if (P.Kind == TParamKind::Text)
    Ini.WriteString(Section, P.Key, Values.Text(Index));
  else if (P.Colour)
    Ini.WriteString(Section, P.Key, ColorToText(TColor(Values.GetInt(Index)), true));
  else if (P.Kind == TParamKind::Angle) {
    // Rounds to the nearest 45 degrees, so angles between directions are not preserved: 100 is
    // stored as 2 and reads back as 90. 350 rounds to 8, which the modulo below turns into 0, as
    // it does for 360.
    const int Direction = int(std::lround(Values.Get(Index) * kDirections / 360.0));
    Ini.WriteString(Section, P.Key, QString::number(((Direction % kDirections) + kDirections) % kDirections));
  } else
    Ini.WriteFloat(Section, P.Key, Values.Get(Index));
}

// Values must follow the same parameter order as Record.Params, because they are matched by index
// and not by name. One unreadable key does not stop the rest.
void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, const QString& Section,
                       TCommandValues& Values) {
  for (int I = 0; I < int(Record.Params.size()); ++I)
    ReadStoredValue(Ini, Section, Record.Params[size_t(I)], I, Values);
}

void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const QString& Section,
                        const TCommandValues& Values) {
  for (int I = 0; I < int(Record.Params.size()); ++I)
    WriteStoredValue(Ini, Section, Record.Params[size_t(I)], I, Values);
}

void ReadCommandValues(const TCommandRecord& Record, const TIniFile& Ini, TCommandValues& Values) {
  if (Record.Section) ReadCommandValues(Record, Ini, QString::fromUtf8(Record.Section), Values);
}

// A record with no section writes nothing.
void WriteCommandValues(const TCommandRecord& Record, TIniFile& Ini, const TCommandValues& Values) {
  if (Record.Section) WriteCommandValues(Record, Ini, QString::fromUtf8(Record.Section), Values);
}

// ---- TPassCache

TPassCache::TPassCache() = default;
// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the complete
// type to delete it.
TPassCache::~TPassCache() = default;

// The bitmap is tested first, so an empty key finds nothing in a new or cleared store.
const TBitmap* TPassCache::Find(const std::string& Key) const { return FBitmap && Key == FKey ? FBitmap.get() : nullptr; }

// The store owns the bitmap and the caller only borrows it. Keeping another picture destroys the
// previous one, so pointers from earlier Find or Keep calls must not be used after this or after
// Clear.
const TBitmap* TPassCache::Keep(std::string Key, std::unique_ptr<TBitmap> Bitmap) {
  FKey = std::move(Key);
  FBitmap = std::move(Bitmap);
  return FBitmap.get();
}

void TPassCache::Clear() {
  FKey.clear();
  FBitmap.reset();
}
