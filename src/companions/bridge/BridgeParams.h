// The bridge's command line and the argument rules it follows. The program starts the
// bridge with its arguments as a list (no shell): "-channel=stdio" (the line to the
// program is the bridge's standard input and output), "-lng=<code>" and "-ini=<settings
// file>". Without the channel or a settings file that exists, the bridge ends at once.
#pragma once

#include <QString>
#include <QStringList>

namespace Bridge {

struct TBridgeParams {
  // "-channel=stdio" was given.
  bool Channel = false;
  // Two letters, upper-cased; "FR" unless another was given.
  QString LangCode = QStringLiteral("FR");
  // An existing settings file, empty when none was given.
  QString IniPath;
  bool Usable() const { return Channel && !IniPath.isEmpty(); }
};

// The text before the first "=", trimmed (the whole text trimmed without one).
QString ParamName(const QString& Arg);
// Everything after the first "=" (at most 999 characters), trimmed, with one leading and
// one trailing double quote removed; empty without "=".
QString ParamValue(const QString& Arg);

// Reads the arguments (without the program's own path). Each argument that begins with
// "-" is split into its name, compared in lower case, and its value; other arguments,
// names and values that fail their test are ignored; a later argument overrides an
// earlier one.
TBridgeParams ParseBridgeCommandLine(const QStringList& Args);

// The folder of the plug-ins the bridge lists: the user's own plug-ins folder
// ("Glimmerwork 11/Plugins_64" in the desktop's data folder) when it exists, as the
// program looks there first, else the bridge's own folder.
QString BridgePluginFolder(const QString& OwnFolder);

}  // namespace Bridge
