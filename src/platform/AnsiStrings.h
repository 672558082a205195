// Text in the Windows-1252 code page, the single-byte form of strings in the program's
// files. Characters outside the code page are written as "?".
#pragma once

#include <QByteArray>
#include <QString>

QByteArray StringToAnsi(const QString& S);
QString AnsiToString(const QByteArray& Bytes);
