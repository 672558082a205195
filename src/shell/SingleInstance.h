// One running program per user: a later start hands its command line to the running one
// and ends. The two meet on a local socket in a folder only the user can enter (the
// user's runtime folder, else a folder of the user's cache); the message is the list of
// HandOverMessage.h. When the running program refuses the list or does not answer, the
// later start opens its files itself: a hand-over never loses them.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "shell/HandOverMessage.h"

class QLocalServer;
class QLocalSocket;

// The folder of the socket: $XDG_RUNTIME_DIR when it is private to the user, else
// "glimmerwork" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made private
// to the user when missing. Both lie where no other user can take a name first. Empty
// when neither can be had (the program then runs on its own).
QString SingleInstanceFolder();
// The socket's path: the override when set (tests), else "glimmerwork-instance" in
// SingleInstanceFolder().
QString SingleInstanceServerName();
extern QString SingleInstanceServerOverride;

class TOneInstance : public QObject {
  Q_OBJECT
 public:
  explicit TOneInstance(QObject* Parent = nullptr, const QString& ServerName = QString());
  ~TOneInstance() override;

  // The running program comes to the front before it receives a hand-over.
  bool ShowOnNewInstance = true;
  // Asked in the running program when a list arrives: false refuses it (the later start
  // then opens its files itself). Unset: every well-formed list is taken.
  std::function<bool()> CanTakeHandOver;
  // Called in the running program with the parameters of a later start and the number
  // of files that start left out of them.
  std::function<void(const QStringList& Params, int LeftOut)> OnInstanceStarted;
  // Called before OnInstanceStarted when ShowOnNewInstance is set.
  std::function<void()> OnBringToFront;
  // How long a later start waits for the running program's answer, and how long the
  // running program waits for the rest of a message begun.
  int AnswerMs = 5000;
  int ReadTimeoutMs = 5000;

  // True when this start runs: it is the first (and then listens for later starts), or
  // the running program refused or did not take Args (the command line after the
  // program's name), which this start then opens itself. False in a later start whose
  // list the running program took. A socket left by a program that died is replaced;
  // of two starts meeting on it, one listens and the other hands over to it.
  bool Init(const QStringList& Args, const QString& CurrentDir);
  bool Listening() const;
  QString ServerName() const { return FName; }

 private:
  enum class TSendResult { srDelivered, srRefused, srNoProgram };
  QString FName;        // the socket's path
  QString FSocketName;  // what the socket is opened with: the path, or a short way to it
  int FFolderFd = -1;   // the socket's folder, held open for a path too long
  QLocalServer* FServer = nullptr;
  TSendResult Send(const QStringList& Params, int LeftOut);
  bool Listen();
  void NewConnection();
  void ReadFrom(QLocalSocket* Socket);
};
