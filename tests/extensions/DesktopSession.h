// A desktop session for the tests of the desktop integration: the XDG folders point into
// a temporary folder, the desktop's name is set, and every command the code would run
// is recorded (answered by Answer when set) instead of being run.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "extensions/DesktopCommands.h"

namespace gwtest {

class TDesktopSession {
 public:
  explicit TDesktopSession(const QString& Desktop = QString()) {
    for (const char* V : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
      Saved.push_back({V, qgetenv(V), qEnvironmentVariableIsSet(V)});
    qputenv("XDG_DATA_HOME", DataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", ConfigHome().toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", Desktop.toUtf8());
    qunsetenv("DESKTOP_SESSION");
    DesktopCommandRunner = [this](const QString& Program, const QStringList& Args) {
      Calls.push_back(QStringList{Program} + Args);
      if (Answer) return Answer(Program, Args);
      TCommandResult R;
      R.Started = true;
      R.ExitCode = 0;
      return R;
    };
  }
  ~TDesktopSession() {
    ResetDesktopCommandRunner();
    for (const auto& S : Saved) {
      if (S.WasSet) qputenv(S.Name, S.Value);
      else qunsetenv(S.Name);
    }
  }
  TDesktopSession(const TDesktopSession&) = delete;
  TDesktopSession& operator=(const TDesktopSession&) = delete;

  QString DataHome() const { return Dir.path() + QStringLiteral("/data"); }
  QString ConfigHome() const { return Dir.path() + QStringLiteral("/config"); }
  QString Path(const QString& Name) const { return Dir.path() + QLatin1Char('/') + Name; }

  std::vector<QStringList> Calls;
  TDesktopCommandRunner Answer;

 private:
  struct TSavedVariable {
    const char* Name;
    QByteArray Value;
    bool WasSet;
  };
  QTemporaryDir Dir;
  std::vector<TSavedVariable> Saved;
};

}  // namespace gwtest
