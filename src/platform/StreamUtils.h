// Little-endian byte-stream routines for the program's small data files (the curve and
// deformation-curve files). Each takes the stream first. A read raises EReadError ("Erreur
// de lecture du flux") when the stream ends before the value does; a write raises
// EWriteError when the device does not take every byte.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstdint>

#include "platform/Types.h"

// The message of a stream that ends early.
QString StreamReadErrorText();

void StreamWriteByte(QIODevice& Stream, uint8_t Value);
uint8_t StreamReadByte(QIODevice& Stream);
// The low 16 bits of Value.
void StreamWriteWord(QIODevice& Stream, int Value);
uint16_t StreamReadWord(QIODevice& Stream);
// Four bytes, the value's two's complement.
void StreamWriteInteger(QIODevice& Stream, int32_t Value);
int32_t StreamReadInteger(QIODevice& Stream);
// One byte: 1 for true, 0 for false; any byte but 0 reads as true.
void StreamWriteBoolean(QIODevice& Stream, bool Value);
bool StreamReadBoolean(QIODevice& Stream);
// X then Y, each as the low 16 bits; read back sign-extended (-32768 .. 32767).
void StreamWritePoint(QIODevice& Stream, const TPoint& P);
TPoint StreamReadPoint(QIODevice& Stream);
// Exactly Count bytes (nothing for Count 0 or below).
void StreamWriteBuffer(QIODevice& Stream, const void* Buffer, qint64 Count);
void StreamReadBuffer(QIODevice& Stream, void* Buffer, qint64 Count);
// The first Count bytes of S, with no length and no terminator: Count 0 writes nothing;
// below 0 or beyond the length of S, the whole of S.
void StreamWriteAnsiString(QIODevice& Stream, const QByteArray& S, int Count);
// Exactly Length bytes as they are (Length 0 or below: the empty string, nothing read).
// Nothing is allocated for more bytes than the stream still holds.
QByteArray StreamReadAnsiString(QIODevice& Stream, int Length);
