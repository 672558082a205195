/*
 * Reads the bridge's command line into its parameters and chooses its plug-in folder. Arguments
 * are split at the first "=", and those without a leading "-" or with an unknown name are ignored.
 */
#include "companions/bridge/BridgeParams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/CompanionChannel.h"

namespace Bridge {

QString ParamName(const QString& Arg) {
  const qsizetype Eq = Arg.indexOf(u'=');
  return (Eq < 0 ? Arg : Arg.left(Eq)).trimmed();
}

// One quote is taken off each end, so -ini="/a b.ini" gives /a b.ini.
QString ParamValue(const QString& Arg) {
  const qsizetype Eq = Arg.indexOf(u'=');
  if (Eq < 0) return QString();
  QString V = Arg.mid(Eq + 1, 999).trimmed();
  if (V.startsWith(u'"')) V.remove(0, 1);
  if (V.endsWith(u'"')) V.chop(1);
  return V;
}

TBridgeParams ParseBridgeCommandLine(const QStringList& Args) {
  TBridgeParams P;
  const QString Channel = ParamValue(QString::fromLatin1(ChannelStdioArgument));
  for (const QString& Arg : Args) {
    if (Arg.isEmpty() || !Arg.startsWith(u'-')) continue;
    const QString Name = ParamName(Arg).toLower();
    const QString Value = ParamValue(Arg);
    if (Name == u"-channel") {
      // A later -channel with another value turns this off again, whereas an unusable -lng or -ini
      // leaves the earlier value.
      P.Channel = Value == Channel;
    } else if (Name == u"-lng") {
      if (Value.size() == 2) P.LangCode = Value.toUpper();
    } else if (Name == u"-ini") {
      if (!Value.isEmpty() && QFileInfo(Value).isFile()) P.IniPath = QFileInfo(Value).absoluteFilePath();
    }
  }
  return P;
}

QString BridgePluginFolder(const QString& OwnFolder) {
  // The user's folder wins whenever it exists, even empty; OwnFolder is returned unchecked.
  const QString User = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Glimmerwork 11/Plugins_64");
  return QFileInfo(User).isDir() ? QDir::cleanPath(User) : OwnFolder;
}

}  // namespace Bridge
