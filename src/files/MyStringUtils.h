// Fields of delimited texts (filter texts, mask lists). A delimiter between double
// quotes is part of the field. Positions are 1-based, as in the texts' own numbering.
#pragma once

#include <QChar>
#include <QString>

// Position of the next Delim at or after Start outside double quotes (each '"'
// toggles); length + 1 when there is none; 0 when Start is beyond the end.
int NextFieldDelimiter(const QString& S, QChar Delim, int Start);

// A walk over the fields of a text.
struct TFieldCursor {
  QChar Delim;
  int Index = -1;   // field number, from 0
  int First = 0;    // 1-based position of the field's first character
  int Closing = 0;  // position of the delimiter that closes it (length + 1 at the end)
};
// False on an empty text.
bool FirstField(const QString& S, QChar Delim, TFieldCursor& Cursor);
// False after the last field.
bool NextField(const QString& S, TFieldCursor& Cursor);
// The text of the field the cursor stands on.
QString CursorField(const QString& S, const TFieldCursor& Cursor);

// Field N from 0; empty when N is negative or beyond the last field.
QString GetField(int N, const QString& S, QChar Delim);
// Number of the first field equal to Sub; -1 when none or either text is empty.
int FieldIndex(const QString& Sub, const QString& S, QChar Delim);
