#include "shell/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QtEndian>

#include "platform/FileIO.h"

QString SingleInstanceServerOverride;

namespace {

// The message: a 4-byte big-endian length of what follows, then the magic, the version,
// the count and each parameter as a 4-byte length and its UTF-8 bytes.
constexpr char Magic[4] = {'G', 'W', 'H', 'O'};
constexpr uint8_t Version = 1;
// How long a later start waits for the running program.
constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 5000;

void PutU32(QByteArray& Out, uint32_t V) {
  char B[4];
  qToBigEndian(V, B);
  Out.append(B, 4);
}

uint32_t GetU32(const char* P) { return qFromBigEndian<uint32_t>(P); }

// A folder that exists, is no link, belongs to the user and no one else may enter.
bool PrivateToUser(const QString& Folder) {
  struct stat St {};
  if (Folder.isEmpty() || lstat(QFile::encodeName(Folder).constData(), &St) != 0) return false;
  return S_ISDIR(St.st_mode) && St.st_uid == getuid() && (St.st_mode & 077) == 0;
}

}  // namespace

QString SingleInstanceServerName() {
  if (!SingleInstanceServerOverride.isEmpty()) return SingleInstanceServerOverride;
  const QString Runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  QString Folder = QDir::isAbsolutePath(Runtime) && PrivateToUser(Runtime) ? Runtime : QString();
  if (Folder.isEmpty()) {
    try {
      Folder = PrivateTempFolder();
    } catch (...) {
      return QString();
    }
  }
  return Folder + QStringLiteral("/glimmerwork-instance");
}

QStringList HandOverParams(const QStringList& Args, const QString& CurrentDir) {
  QStringList Result;
  const QDir Here(CurrentDir);
  for (const QString& A : Args) {
    if (Result.size() >= MaxHandOverParams) break;
    if (A.isEmpty()) continue;
    Result << (A.startsWith(u'-') ? A : QDir::cleanPath(Here.absoluteFilePath(A)));
  }
  return Result;
}

QByteArray EncodeHandOver(const QStringList& Params) {
  QByteArray Body;
  Body.append(Magic, 4);
  Body.append(char(Version));
  PutU32(Body, uint32_t(Params.size()));
  for (const QString& P : Params) {
    const QByteArray U = P.toUtf8();
    PutU32(Body, uint32_t(U.size()));
    Body.append(U);
  }
  QByteArray Out;
  PutU32(Out, uint32_t(Body.size()));
  return Out + Body;
}

bool DecodeHandOver(const QByteArray& Message, QStringList& Params) {
  const qsizetype Size = Message.size();
  if (Size < 13 || Size > MaxHandOverBytes + 4) return false;
  const char* P = Message.constData();
  if (GetU32(P) != uint64_t(Size - 4)) return false;
  if (memcmp(P + 4, Magic, 4) != 0 || uint8_t(P[8]) != Version) return false;
  const uint32_t Count = GetU32(P + 9);
  if (Count > uint32_t(MaxHandOverParams)) return false;
  qsizetype At = 13;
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
  if (At != Size) return false;
  Params = Read;
  return true;
}

TOneInstance::TOneInstance(QObject* Parent, const QString& ServerName)
    : QObject(Parent), FName(ServerName.isEmpty() ? SingleInstanceServerName() : ServerName) {}

TOneInstance::~TOneInstance() {
  if (FServer) FServer->close();
}

bool TOneInstance::Listening() const { return FServer && FServer->isListening(); }

bool TOneInstance::Send(const QStringList& Args, const QString& CurrentDir) {
  QLocalSocket Socket;
  Socket.connectToServer(FName);
  if (!Socket.waitForConnected(ConnectMs)) return false;
  const QByteArray Message = EncodeHandOver(HandOverParams(Args, CurrentDir));
  Socket.write(Message);
  while (Socket.bytesToWrite() > 0)
    if (!Socket.waitForBytesWritten(AnswerMs)) break;
  // The running program answers once it has read the list; it keeps what it read even
  // when this start does not wait for the answer.
  Socket.waitForReadyRead(AnswerMs);
  Socket.disconnectFromServer();
  return true;
}

bool TOneInstance::Init(const QStringList& Args, const QString& CurrentDir) {
  if (FName.isEmpty()) return true;
  if (Send(Args, CurrentDir)) return false;
  // Nothing answers: a socket file left behind by a program that ended badly goes.
  QLocalServer::removeServer(FName);
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(FName)) {
    // Another start won the race: hand over to it.
    if (FServer->serverError() == QAbstractSocket::AddressInUseError && Send(Args, CurrentDir)) {
      delete FServer;
      FServer = nullptr;
      return false;
    }
    // No socket can be made: the program runs on its own.
    delete FServer;
    FServer = nullptr;
    return true;
  }
  connect(FServer, &QLocalServer::newConnection, this, &TOneInstance::NewConnection);
  return true;
}

void TOneInstance::NewConnection() {
  while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
    Socket->setParent(this);
    Socket->setProperty("gwBuffer", QByteArray());
    connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] { ReadFrom(Socket); });
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    if (Socket->bytesAvailable() > 0) ReadFrom(Socket);
  }
}

void TOneInstance::ReadFrom(QLocalSocket* Socket) {
  if (Socket->property("gwDone").toBool()) {
    Socket->readAll();
    return;
  }
  QByteArray Buffer = Socket->property("gwBuffer").toByteArray();
  // Never more than the limit is kept: a longer message is refused as soon as its
  // length is known, before its body is read.
  Buffer += Socket->read(MaxHandOverBytes + 4 - Buffer.size() + 1);
  auto Finish = [Socket](bool Valid) {
    Socket->setProperty("gwDone", true);
    Socket->setProperty("gwBuffer", QByteArray());
    Socket->write(Valid ? "1" : "0", 1);
    Socket->flush();
    Socket->disconnectFromServer();
  };
  if (Buffer.size() < 4) {
    Socket->setProperty("gwBuffer", Buffer);
    return;
  }
  const qsizetype Total = qsizetype(GetU32(Buffer.constData())) + 4;
  if (Total - 4 > MaxHandOverBytes || Buffer.size() > Total) {
    Finish(false);
    return;
  }
  if (Buffer.size() < Total) {
    Socket->setProperty("gwBuffer", Buffer);
    return;
  }
  QStringList Params;
  const bool Valid = DecodeHandOver(Buffer, Params);
  Finish(Valid);
  if (!Valid) return;
  // Opening files shows windows and boxes: not inside the socket's own signal.
  QMetaObject::invokeMethod(
      this,
      [this, Params] {
        if (ShowOnNewInstance && OnBringToFront) OnBringToFront();
        if (OnInstanceStarted) OnInstanceStarted(Params);
      },
      Qt::QueuedConnection);
}
