/*
 * Moves bytes, integers, points and strings between memory and a QIODevice. The typed writers end
 * in WriteExactly and the typed readers in StreamReadBuffer, so a short transfer is turned into an
 * exception there. Multi-byte values are built with shifts, which keeps the layout independent of
 * the machine's byte order. Values carry no tag, so they must be read in the order they were
 * written.
 */
#include "platform/StreamUtils.h"

#include <algorithm>

#include "platform/Exceptions.h"

QString StreamReadErrorText() { return QStringLiteral("Erreur de lecture du flux"); }

namespace {

[[noreturn]] void ReadError() { throw EReadError(StreamReadErrorText()); }

void WriteExactly(QIODevice& S, const void* Data, qint64 Count) {
  if (Count <= 0) return;
  // A partial write counts as a failure too; the bytes already taken by the device are not
  // withdrawn.
  if (S.write(static_cast<const char*>(Data), Count) != Count)
    throw EWriteError(QStringLiteral("Erreur d'écriture du flux"), S.errorString());
}

}  // namespace

void StreamWriteBuffer(QIODevice& Stream, const void* Buffer, qint64 Count) { WriteExactly(Stream, Buffer, Count); }

void StreamReadBuffer(QIODevice& Stream, void* Buffer, qint64 Count) {
  if (Count <= 0) return;
  auto* P = static_cast<char*>(Buffer);
  qint64 Done = 0;
  while (Done < Count) {
    // A device may hand over fewer bytes than asked, so reading goes on until Count is reached. A
    // result of 0 also raises, even if a sequential device could deliver more later.
    const qint64 N = Stream.read(P + Done, Count - Done);
    if (N <= 0) ReadError();
    Done += N;
  }
}

void StreamWriteByte(QIODevice& Stream, uint8_t Value) { WriteExactly(Stream, &Value, 1); }

uint8_t StreamReadByte(QIODevice& Stream) {
  uint8_t B = 0;
  StreamReadBuffer(Stream, &B, 1);
  return B;
}

void StreamWriteWord(QIODevice& Stream, int Value) {
  const uint8_t B[2] = {uint8_t(Value & 0xFF), uint8_t((Value >> 8) & 0xFF)};
  WriteExactly(Stream, B, 2);
}

uint16_t StreamReadWord(QIODevice& Stream) {
  uint8_t B[2];
  StreamReadBuffer(Stream, B, 2);
  return uint16_t(B[0] | (B[1] << 8));
}

void StreamWriteInteger(QIODevice& Stream, int32_t Value) {
  // Goes through unsigned so that the shifts work on the plain bit pattern of negative values.
  const auto U = uint32_t(Value);
  const uint8_t B[4] = {uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)};
  WriteExactly(Stream, B, 4);
}

int32_t StreamReadInteger(QIODevice& Stream) {
  uint8_t B[4];
  StreamReadBuffer(Stream, B, 4);
  return int32_t(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24);
}

void StreamWriteBoolean(QIODevice& Stream, bool Value) { StreamWriteByte(Stream, Value ? 1 : 0); }

bool StreamReadBoolean(QIODevice& Stream) { return StreamReadByte(Stream) != 0; }

void StreamWritePoint(QIODevice& Stream, const TPoint& P) {
  StreamWriteWord(Stream, P.X);
  StreamWriteWord(Stream, P.Y);
}

TPoint StreamReadPoint(QIODevice& Stream) {
  // The cast brings the sign back: a stored 65535 reads as -1.
  const auto X = int16_t(StreamReadWord(Stream));
  const auto Y = int16_t(StreamReadWord(Stream));
  return {X, Y};
}

void StreamWriteAnsiString(QIODevice& Stream, const QByteArray& S, int Count) {
  if (Count == 0) return;
  const qint64 N = Count < 0 || Count > S.size() ? S.size() : Count;
  WriteExactly(Stream, S.constData(), N);
}

QByteArray StreamReadAnsiString(QIODevice& Stream, int Length) {
  if (Length <= 0) return {};
  // A random-access device tells what it still holds: a longer string is refused before
  // anything is allocated; a sequential one is read a block at a time.
  if (!Stream.isSequential() && Length > Stream.size() - Stream.pos()) {
    // Leaves the stream at its end, as if the bytes had been read until they ran out.
    Stream.seek(Stream.size());
    ReadError();
  }
  QByteArray R;
  constexpr int Block = 1 << 16;
  while (R.size() < Length) {
    // Grows by at most 64 KiB a round, so a wrong length on a sequential device fails before its
    // full size is requested. A length of 100000 is read as 65536 and then 34464.
    const int N = std::min(Block, int(Length - R.size()));
    const qsizetype At = R.size();
    R.resize(At + N);
    StreamReadBuffer(Stream, R.data() + At, N);
  }
  return R;
}
