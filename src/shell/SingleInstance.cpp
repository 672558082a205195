#include "shell/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

QString SingleInstanceServerOverride;

namespace {

// How long a later start waits to reach the running program, and for another start that
// is making the socket at the same moment.
constexpr int ConnectMs = 1000;
constexpr int LockWaitMs = 10000;

// A folder that exists, is no link, belongs to the user and no one else may enter.
bool PrivateToUser(const QString& Folder) {
  struct stat St {};
  if (Folder.isEmpty() || lstat(QFile::encodeName(Folder).constData(), &St) != 0) return false;
  return S_ISDIR(St.st_mode) && St.st_uid == getuid() && (St.st_mode & 077) == 0;
}

// The folder made when missing and kept to the user alone; false when it is not the
// user's own.
bool MakePrivateFolder(const QString& Folder) {
  const QByteArray Native = QFile::encodeName(Folder);
  if (mkdir(Native.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat St {};
  if (lstat(Native.constData(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != getuid()) return false;
  if ((St.st_mode & 077) != 0 && chmod(Native.constData(), 0700) != 0) return false;
  return PrivateToUser(Folder);
}

// The process at the other end of the socket runs as this user.
bool PeerIsUser(const QLocalSocket& Socket) {
  ucred Cred{};
  socklen_t Size = sizeof(Cred);
  const auto Fd = static_cast<int>(Socket.socketDescriptor());
  return Fd >= 0 && getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &Size) == 0 && Cred.uid == getuid();
}

// Per connection of the running program: the message read so far, a child of the
// socket known by its name (the class has no meta-object of its own to cast by).
class TConnection : public QObject {
 public:
  explicit TConnection(QObject* Socket) : QObject(Socket) { setObjectName(Name()); }
  static QString Name() { return QStringLiteral("gwHandOverReader"); }
  static TConnection* Of(QLocalSocket* Socket) {
    QObject* Child = Socket->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly);
    return static_cast<TConnection*>(Child);
  }
  THandOverReader Reader;
};

}  // namespace

QString SingleInstanceFolder() {
  const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(Runtime) && PrivateToUser(Runtime)) return QDir::cleanPath(Runtime);
  // Not the shared temporary folder: there another user can take the name first.
  QString Cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!QDir::isAbsolutePath(Cache)) Cache = QDir::homePath() + QStringLiteral("/.cache");
  if (!QDir().mkpath(Cache)) return QString();
  const QString Folder = QDir::cleanPath(Cache + QStringLiteral("/glimmerwork"));
  return MakePrivateFolder(Folder) ? Folder : QString();
}

QString SingleInstanceServerName() {
  if (!SingleInstanceServerOverride.isEmpty()) return SingleInstanceServerOverride;
  const QString Folder = SingleInstanceFolder();
  return Folder.isEmpty() ? QString() : Folder + QStringLiteral("/glimmerwork-instance");
}

TOneInstance::TOneInstance(QObject* Parent, const QString& ServerName)
    : QObject(Parent), FName(ServerName.isEmpty() ? SingleInstanceServerName() : ServerName), FSocketName(FName) {
  // A path too long for a socket address: the socket keeps its place in the private
  // folder, reached through a short path, that of the folder opened by this process
  // ("/proc/self/fd/N/name"). No name outside the folder is used, so no other user can
  // take it first.
  if (!FName.isEmpty() && QFile::encodeName(FName).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
    const QFileInfo Info(FName);
    FFolderFd = ::open(QFile::encodeName(Info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QString Short = QStringLiteral("/proc/self/fd/%1/").arg(FFolderFd) + Info.fileName();
    if (FFolderFd >= 0 && QFile::encodeName(Short).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
      FSocketName = Short;
    else
      FSocketName.clear();  // the program runs on its own
  }
}

TOneInstance::~TOneInstance() {
  if (FServer) FServer->close();
  delete FServer;
  FServer = nullptr;
  if (FFolderFd >= 0) ::close(FFolderFd);
}

bool TOneInstance::Listening() const { return FServer && FServer->isListening(); }

TOneInstance::TSendResult TOneInstance::Send(const QStringList& Params, int LeftOut) {
  QLocalSocket Socket;
  Socket.connectToServer(FSocketName);
  if (!Socket.waitForConnected(ConnectMs)) return TSendResult::srNoProgram;
  // Someone else's program under the name takes nothing of ours.
  if (!PeerIsUser(Socket)) return TSendResult::srRefused;
  Socket.write(EncodeHandOver(Params, LeftOut));
  while (Socket.bytesToWrite() > 0)
    if (!Socket.waitForBytesWritten(AnswerMs)) return TSendResult::srRefused;
  // The running program answers "1" once it has taken the list.
  if (Socket.bytesAvailable() == 0) Socket.waitForReadyRead(AnswerMs);
  const QByteArray Answer = Socket.read(1);
  Socket.abort();
  return Answer == "1" ? TSendResult::srDelivered : TSendResult::srRefused;
}

bool TOneInstance::Listen() {
  // Nothing answers: a socket file left behind by a program that ended badly goes.
  QLocalServer::removeServer(FSocketName);
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (FServer->listen(FSocketName)) {
    connect(FServer, &QLocalServer::newConnection, this, &TOneInstance::NewConnection);
    return true;
  }
  delete FServer;
  FServer = nullptr;
  return false;
}

bool TOneInstance::Init(const QStringList& Args, const QString& CurrentDir) {
  if (FName.isEmpty() || FSocketName.isEmpty()) return true;
  const QStringList Params = HandOverParams(Args, CurrentDir);
  const int LeftOut = HandOverLeftOut(Args);
  switch (Send(Params, LeftOut)) {
    case TSendResult::srDelivered: return false;
    case TSendResult::srRefused: return true;
    case TSendResult::srNoProgram: break;
  }
  // Between finding no program and listening, another start may do the same: one at a
  // time, so that one listens and the other hands over to it.
  QLockFile Lock(FName + QStringLiteral(".lock"));
  Lock.setStaleLockTime(LockWaitMs);
  Lock.tryLock(LockWaitMs);  // without the lock (a folder gone read-only) it goes on all the same
  switch (Send(Params, LeftOut)) {
    case TSendResult::srDelivered: return false;
    case TSendResult::srRefused: return true;
    case TSendResult::srNoProgram: break;
  }
  // No socket can be made: the program runs on its own.
  Listen();
  return true;
}

void TOneInstance::NewConnection() {
  while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
    Socket->setParent(this);
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    if (!PeerIsUser(*Socket)) {
      Socket->abort();
      Socket->deleteLater();
      continue;
    }
    new TConnection(Socket);
    // Bytes are taken from the system a little at a time: a message longer than the
    // limit is refused before it fills the memory.
    Socket->setReadBufferSize(64 * 1024);
    connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] { ReadFrom(Socket); });
    // A message begun and never finished does not keep its connection.
    QTimer::singleShot(ReadTimeoutMs, Socket, [Socket] {
      Socket->abort();
      Socket->deleteLater();
    });
    if (Socket->bytesAvailable() > 0) ReadFrom(Socket);
  }
}

void TOneInstance::ReadFrom(QLocalSocket* Socket) {
  TConnection* Connection = TConnection::Of(Socket);
  if (!Connection || Connection->Reader.State() != THandOverReader::TState::tsMore) {
    Socket->readAll();
    return;
  }
  THandOverReader& Reader = Connection->Reader;
  const THandOverReader::TState State = Reader.Feed(Socket->readAll());
  if (State == THandOverReader::TState::tsMore) return;
  const bool Take = State == THandOverReader::TState::tsComplete && (!CanTakeHandOver || CanTakeHandOver());
  const QStringList Params = Take ? Reader.Params() : QStringList();
  const int LeftOut = Take ? Reader.LeftOut() : 0;
  Socket->write(Take ? "1" : "0", 1);
  Socket->flush();
  Socket->disconnectFromServer();
  if (!Take) return;
  // Opening files shows windows and boxes: not inside the socket's own signal.
  QMetaObject::invokeMethod(
      this,
      [this, Params, LeftOut] {
        if (ShowOnNewInstance && OnBringToFront) OnBringToFront();
        if (OnInstanceStarted) OnInstanceStarted(Params, LeftOut);
      },
      Qt::QueuedConnection);
}
