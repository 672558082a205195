// What the desktop integration needs of the user's session: the XDG base folders, the
// desktop's own command-line tools (run with an argument list, never through a shell),
// and line-preserving edits of the desktop's key files (mimeapps.list).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct TCommandResult {
  bool Started = false;  // false: the program was not found or could not start
  int ExitCode = -1;
  QByteArray Output;  // what it wrote on its standard output
};

// Runs Program (looked up in PATH) with Args and waits for it. Tests replace it to see
// the exact argument lists without running anything.
using TDesktopCommandRunner = std::function<TCommandResult(const QString& Program, const QStringList& Args)>;
extern TDesktopCommandRunner DesktopCommandRunner;
TCommandResult RunDesktopCommand(const QString& Program, const QStringList& Args);
void ResetDesktopCommandRunner();

// $XDG_DATA_HOME and $XDG_CONFIG_HOME when set to an absolute path, else ~/.local/share
// and ~/.config. No trailing separator.
QString XdgDataHome();
QString XdgConfigHome();

// Key files of the desktop (Desktop Entry syntax), edited line by line so that
// comments, other groups and other keys stay exactly as they were.
// The value of Key in Group (the last one when the key is repeated), empty when missing.
QString KeyFileValue(const QStringList& Lines, const QString& Group, const QString& Key);
// Sets Key in Group: every line of that key is rewritten; a missing key goes after the
// group's last entry, a missing group at the end.
void SetKeyFileValue(QStringList& Lines, const QString& Group, const QString& Key, const QString& Value);

// Writes Text (UTF-8) through a temporary file renamed over FileName, creating the
// folder; false when it could not be written (the old file then stays).
bool WriteTextFileSafely(const QString& FileName, const QString& Text);
