/*
 * Splits a text into fields at a delimiter, ignoring delimiters between double quotes. FirstField
 * and NextField move a cursor that holds only positions, so the same unchanged text must be passed
 * at each step; GetField and FieldIndex are walks built on them.
 */
#include "files/MyStringUtils.h"

int NextFieldDelimiter(const QString& S, QChar Delim, int Start) {
  const int Len = static_cast<int>(S.size());
  if (Start < 1) Start = 1;
  if (Start > Len) return 0;
  // Each call starts outside quotes, so Start should be a field's beginning, not a place within a
  // quoted part.
  bool Quoted = false;
  for (int i = Start; i <= Len; ++i) {
    const QChar C = S[i - 1];
    if (C == QLatin1Char('"'))
      Quoted = !Quoted;
    else if (C == Delim && !Quoted)
      return i;
  }
  return Len + 1;
}

bool FirstField(const QString& S, QChar Delim, TFieldCursor& Cursor) {
  Cursor = TFieldCursor{Delim, -1, 0, 0};
  if (S.isEmpty()) return false;
  Cursor.Index = 0;
  Cursor.First = 1;
  Cursor.Closing = NextFieldDelimiter(S, Delim, 1);
  return true;
}

bool NextField(const QString& S, TFieldCursor& Cursor) {
  const int Len = static_cast<int>(S.size());
  // Closing beyond the text means the current field was the last. For "a;" Closing is 2, so one
  // more field follows, with First and Closing both 3 and no characters.
  if (Cursor.Index < 0 || Cursor.Closing > Len) return false;
  ++Cursor.Index;
  Cursor.First = Cursor.Closing + 1;
  // A text ending in a delimiter has an empty last field.
  Cursor.Closing = Cursor.First > Len ? Len + 1 : NextFieldDelimiter(S, Cursor.Delim, Cursor.First);
  return true;
}

QString CursorField(const QString& S, const TFieldCursor& Cursor) {
  if (Cursor.Index < 0) return QString();
  return S.mid(Cursor.First - 1, Cursor.Closing - Cursor.First);
}

QString GetField(int N, const QString& S, QChar Delim) {
  if (N < 0) return QString();
  TFieldCursor C;
  for (bool Ok = FirstField(S, Delim, C); Ok; Ok = NextField(S, C))
    if (C.Index == N) return CursorField(S, C);
  return QString();
}

int FieldIndex(const QString& Sub, const QString& S, QChar Delim) {
  // An empty Sub is refused here, so an empty field is never reported as found.
  if (Sub.isEmpty() || S.isEmpty()) return -1;
  TFieldCursor C;
  for (bool Ok = FirstField(S, Delim, C); Ok; Ok = NextField(S, C))
    if (CursorField(S, C) == Sub) return C.Index;
  return -1;
}
