/*
 * Finds the user's base folders, runs command-line tools and edits key files held as lists of
 * lines. Reading and editing share the same tests for group headers and entry keys, so both agree
 * on which lines count. The edits change only the caller's list; nothing reaches the disk until
 * the joined text is passed to WriteTextFileSafely. Commands go through a replaceable runner that
 * the program's state reset puts back.
 */
#include "extensions/DesktopCommands.h"
#include "platform/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace {

// Long enough for the database tools on a slow disk, short enough not to hang the start.
constexpr int CommandTimeoutMs = 20000;

QString XdgFolder(const char* Variable, const QString& Fallback) {
  const QString Value = qEnvironmentVariable(Variable);
  // A relative value is treated like an unset one, so the result never depends on the working
  // directory.
  if (!Value.isEmpty() && QDir::isAbsolutePath(Value)) return QDir::cleanPath(Value);
  return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + Fallback);
}

bool IsGroupLine(const QString& Trimmed) { return Trimmed.startsWith(QLatin1Char('[')) && Trimmed.endsWith(QLatin1Char(']')); }

// The key of an entry line, empty for blank lines, comments and group headers.
QString EntryKey(const QString& Trimmed) {
  if (Trimmed.isEmpty() || Trimmed.startsWith(QLatin1Char('#')) || IsGroupLine(Trimmed)) return {};
  const qsizetype Eq = Trimmed.indexOf(QLatin1Char('='));
  // Rejects a line without "=" as well as one with nothing before it, such as "=x".
  if (Eq <= 0) return {};
  return Trimmed.left(Eq).trimmed();
}

}  // namespace

TCommandResult RunDesktopCommand(const QString& Program, const QStringList& Args) {
  TCommandResult Result;
  const QString Exe = QStandardPaths::findExecutable(Program);
  if (Exe.isEmpty()) return Result;
  QProcess P;
  P.setProgram(Exe);
  P.setArguments(Args);
  P.setStandardInputFile(QProcess::nullDevice());
  P.setStandardErrorFile(QProcess::nullDevice());
  P.start();
  if (!P.waitForStarted()) return Result;
  Result.Started = true;
  if (!P.waitForFinished(CommandTimeoutMs)) {
    // The second wait lets the killed process end before P is destroyed. The caller then sees
    // Started true with ExitCode -1 and no output.
    P.kill();
    P.waitForFinished();
    return Result;
  }
  Result.Output = P.readAllStandardOutput();
  Result.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  return Result;
}

TDesktopCommandRunner DesktopCommandRunner = RunDesktopCommand;

void ResetDesktopCommandRunner() { DesktopCommandRunner = RunDesktopCommand; }

QString XdgDataHome() { return XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString KeyFileValue(const QStringList& Lines, const QString& Group, const QString& Key) {
  QString Value;
  bool InGroup = false;
  for (const QString& Line : Lines) {
    const QString T = Line.trimmed();
    if (IsGroupLine(T)) {
      InGroup = T.mid(1, T.size() - 2) == Group;
    } else if (InGroup && EntryKey(T) == Key) {
      // Cuts at the first "=", so "a=b=c" gives "b=c". The loop goes on, which lets a later
      // duplicate win.
      Value = T.mid(T.indexOf(QLatin1Char('=')) + 1).trimmed();
    }
  }
  return Value;
}

void SetKeyFileValue(QStringList& Lines, const QString& Group, const QString& Key, const QString& Value) {
  const QString Entry = Key + QLatin1Char('=') + Value;
  bool InGroup = false, Found = false;
  qsizetype InsertAt = -1;  // after the last entry of the group's first appearance
  bool FirstGroupDone = false;
  for (qsizetype i = 0; i < Lines.size(); ++i) {
    const QString T = Lines[i].trimmed();
    if (IsGroupLine(T)) {
      if (InGroup) FirstGroupDone = true;
      InGroup = T.mid(1, T.size() - 2) == Group;
      if (InGroup && InsertAt < 0) InsertAt = i + 1;
      continue;
    }
    if (!InGroup) continue;
    if (EntryKey(T) == Key) {
      Lines[i] = Entry;
      Found = true;
    }
    // Blank lines do not move the insertion point. With "[G]", "a=1", "", "[H]" it goes from 1 to
    // 2, so a new entry lands before the blank line. Comments do move it.
    if (!FirstGroupDone && !T.isEmpty()) InsertAt = i + 1;
  }
  if (Found) return;
  if (InsertAt >= 0) {
    Lines.insert(InsertAt, Entry);
    return;
  }
  while (!Lines.isEmpty() && Lines.last().trimmed().isEmpty()) Lines.removeLast();
  // Trailing blanks are gone by now, so exactly one blank line separates the new group from
  // earlier text.
  if (!Lines.isEmpty()) Lines << QString();
  Lines << QLatin1Char('[') + Group + QLatin1Char(']') << Entry;
}

bool WriteTextFileSafely(const QString& FileName, const QString& Text) {
  if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) return false;
  try {
    const QByteArray Data = Text.toUtf8();
    WriteFileSafely(FileName, [&](QIODevice& D) {
      // A short write has to throw, since a normal return would count as success.
      if (D.write(Data) != Data.size()) throw EWriteError(FileName);
    });
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The state of this unit goes back to its start values with the program's.
namespace {
const bool StateResetRegistered = RegisterStateReset(ResetDesktopCommandRunner);
}  // namespace
