#include "shell/HandOverMessage.h"

#include <QDir>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace {

// The message: a 4-byte big-endian length of what follows, then the magic, the version,
// the count and each parameter as a 4-byte length and its UTF-8 bytes; then, when the
// later start left files out, their number in 4 bytes.
constexpr char Magic[4] = {'G', 'W', 'H', 'O'};
constexpr uint8_t Version = 1;
// The length, the magic, the version and the count.
constexpr qsizetype HeaderBytes = 13;

void PutU32(QByteArray& Out, uint32_t V) {
  char B[4];
  qToBigEndian(V, B);
  Out.append(B, 4);
}

uint32_t GetU32(const char* P) { return qFromBigEndian<uint32_t>(P); }

}  // namespace

QString AbsoluteFileArgument(const QString& Name, const QString& CurrentDir) {
  // Not QDir::absoluteFilePath: it takes ":name" for a resource path and leaves it.
  if (Name.startsWith(u'/')) return QDir::cleanPath(Name);
  return QDir::cleanPath(CurrentDir + u'/' + Name);
}

QStringList HandOverParams(const QStringList& Args, const QString& CurrentDir) {
  QStringList Result;
  for (const QString& A : Args) {
    if (Result.size() >= MaxHandOverParams) break;
    if (A.isEmpty()) continue;
    Result << (A.startsWith(u'-') ? A : AbsoluteFileArgument(A, CurrentDir));
  }
  return Result;
}

int HandOverLeftOut(const QStringList& Args) {
  int Taken = 0, LeftOut = 0;
  for (const QString& A : Args) {
    if (A.isEmpty()) continue;
    if (Taken < MaxHandOverParams)
      ++Taken;
    else if (!A.startsWith(u'-'))
      ++LeftOut;
  }
  return LeftOut;
}

QByteArray EncodeHandOver(const QStringList& Params, int LeftOut) {
  QByteArray Body;
  Body.append(Magic, 4);
  Body.append(char(Version));
  PutU32(Body, uint32_t(Params.size()));
  for (const QString& P : Params) {
    const QByteArray U = P.toUtf8();
    PutU32(Body, uint32_t(U.size()));
    Body.append(U);
  }
  if (LeftOut > 0) PutU32(Body, uint32_t(LeftOut));
  QByteArray Out;
  PutU32(Out, uint32_t(Body.size()));
  return Out + Body;
}

bool DecodeHandOver(const QByteArray& Message, QStringList& Params, int* LeftOut) {
  const qsizetype Size = Message.size();
  if (Size < HeaderBytes || Size > MaxHandOverBytes + 4) return false;
  const char* P = Message.constData();
  if (GetU32(P) != uint64_t(Size - 4)) return false;
  if (memcmp(P + 4, Magic, 4) != 0 || uint8_t(P[8]) != Version) return false;
  const uint32_t Count = GetU32(P + 9);
  if (Count > uint32_t(MaxHandOverParams)) return false;
  qsizetype At = HeaderBytes;
  QStringList Read;
  for (uint32_t i = 0; i < Count; ++i) {
    if (Size - At < 4) return false;
    const uint32_t Len = GetU32(P + At);
    At += 4;
    if (Len == 0 || Len > uint32_t(MaxHandOverParamBytes) || uint64_t(Size - At) < Len) return false;
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString S = Utf8(QByteArrayView(P + At, Len));
    if (Utf8.hasError() || S.contains(QChar(0))) return false;
    // A switch or a full path, nothing else.
    if (!S.startsWith(u'-') && !S.startsWith(u'/')) return false;
    Read << S;
    At += Len;
  }
  // The number of files left out, when the later start wrote one.
  uint32_t Left = 0;
  if (Size - At == 4) {
    Left = GetU32(P + At);
    if (Left == 0 || Left > uint32_t(MaxHandOverBytes)) return false;
    At += 4;
  }
  if (At != Size) return false;
  Params = Read;
  if (LeftOut) *LeftOut = int(Left);
  return true;
}

THandOverReader::TState THandOverReader::Feed(QByteArrayView Bytes) {
  while (FState == TState::tsMore && !Bytes.isEmpty()) {
    const qsizetype Wanted = (FTotal < 0 ? 4 : FTotal) - FBuffer.size();
    const qsizetype Taken = std::min(Wanted, Bytes.size());
    FBuffer.append(Bytes.first(Taken));
    Bytes = Bytes.sliced(Taken);
    if (FTotal < 0) {
      if (FBuffer.size() < 4) continue;
      const uint32_t Length = GetU32(FBuffer.constData());
      // Refused as soon as the length is known, before its body is read.
      if (Length > uint32_t(MaxHandOverBytes) || Length < uint32_t(HeaderBytes - 4)) {
        FState = TState::tsRefused;
        break;
      }
      FTotal = qsizetype(Length) + 4;
      FBuffer.reserve(FTotal);
      continue;
    }
    if (FBuffer.size() < FTotal) continue;
    // One message a connection: what follows it is never read, however it arrives.
    FState = DecodeHandOver(FBuffer, FParams, &FLeftOut) ? TState::tsComplete : TState::tsRefused;
  }
  if (FState != TState::tsMore) FBuffer = QByteArray();
  return FState;
}
