// One running program per user: a second start hands its command line to the running
// one and ends. The two meet on a local socket in a folder only the user can enter
// ($XDG_RUNTIME_DIR, else the program's private temporary folder); the message is a
// list of parameters, each a full path or a switch, at most MaxHandOverParams of them,
// none cut short. A message that is not such a list is refused whole.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

// At most this many parameters are handed over (switches count).
constexpr int MaxHandOverParams = 20;
// The largest message a running program reads; a longer one is refused unread.
constexpr int MaxHandOverBytes = 1 << 20;
// The longest parameter accepted, in UTF-8 bytes.
constexpr int MaxHandOverParamBytes = 32768;

// The socket's path: the override when set (tests), else "glimmerwork-instance" in the
// user's runtime folder when that is private to the user, else in the private temporary
// folder.
QString SingleInstanceServerName();
extern QString SingleInstanceServerOverride;

// The parameters a second start sends: the first MaxHandOverParams non-empty arguments,
// file names made absolute against CurrentDir (the running program has its own current
// folder).
QStringList HandOverParams(const QStringList& Args, const QString& CurrentDir);
// The message for Params (which HandOverParams made), and its reading: false, with
// Params untouched, for anything that is not a well-formed list of absolute paths and
// switches within the limits.
QByteArray EncodeHandOver(const QStringList& Params);
bool DecodeHandOver(const QByteArray& Message, QStringList& Params);

class TOneInstance : public QObject {
  Q_OBJECT
 public:
  explicit TOneInstance(QObject* Parent = nullptr, const QString& ServerName = QString());
  ~TOneInstance() override;

  // The running program comes to the front before it receives a hand-over.
  bool ShowOnNewInstance = true;
  // Called in the running program with the parameters of a later start.
  std::function<void(const QStringList& Params)> OnInstanceStarted;
  // Called before OnInstanceStarted when ShowOnNewInstance is set.
  std::function<void()> OnBringToFront;

  // True in the first program, which then listens for later starts. In a later start:
  // hands Args (the command line after the program's name) to the running program and
  // returns false. A socket left by a program that died is replaced.
  bool Init(const QStringList& Args, const QString& CurrentDir);
  bool Listening() const;
  QString ServerName() const { return FName; }

 private:
  QString FName;
  QLocalServer* FServer = nullptr;
  bool Send(const QStringList& Args, const QString& CurrentDir);
  void NewConnection();
  void ReadFrom(QLocalSocket* Socket);
};
