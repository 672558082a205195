/*
 * Reads the companion's arguments in one pass: each one that begins with a dash is split at its
 * first equals sign into a lower-case key and an unquoted value, and a recognised key fills its
 * field of the result. Fields whose key is absent or refused keep their defaults.
 */
#include "companions/scan/ScanArgs.h"

#include <QFileInfo>

namespace {

constexpr int MaxValueLength = 999;

}  // namespace

bool IsQuotedParam(const QString& Text) {
  return Text.startsWith(QLatin1Char('"')) || Text.endsWith(QLatin1Char('"'));
}

void UnquoteParam(QString& Text) {
  if (!IsQuotedParam(Text)) return;
  // The second test sees the text already shortened, so a lone quote becomes empty and is not cut
  // twice.
  if (Text.startsWith(QLatin1Char('"'))) Text.remove(0, 1);
  if (Text.endsWith(QLatin1Char('"'))) Text.chop(1);
}

QString ParamName(const QString& Text) {
  const int Eq = Text.indexOf(QLatin1Char('='));
  return (Eq < 0 ? Text : Text.left(Eq)).trimmed();
}

QString ParamValue(const QString& Text) {
  const int Eq = Text.indexOf(QLatin1Char('='));
  if (Eq < 0) return {};
  // The cut at 999 comes before the trim and the unquoting, so blanks and quotes count towards it.
  QString Value = Text.mid(Eq + 1, MaxValueLength).trimmed();
  UnquoteParam(Value);
  return Value;
}

TScanParams ParseScanCommandLine(const QStringList& Args) {
  TScanParams P;
  for (const QString& Arg : Args) {
    if (Arg.isEmpty() || !Arg.startsWith(QLatin1Char('-'))) continue;
    const QString Key = ParamName(Arg).toLower();
    const QString Value = ParamValue(Arg);
    if (Key == QLatin1String("-gui")) {
      P.DialogMode = true;
    } else if (Key == QLatin1String("-channel")) {
      if (Value == QLatin1String("stdio")) P.StdioChannel = true;
    } else if (Key == QLatin1String("-lng")) {
      if (Value.size() == 2) P.LanguageCode = Value.toUpper();
    } else if (Key == QLatin1String("-ini")) {
      if (!Value.isEmpty() && QFileInfo(Value).isFile()) P.SettingsPath = Value;
    }
  }
  return P;
}

bool HasScanParams(const TScanParams& Params) { return Params.StdioChannel && !Params.SettingsPath.isEmpty(); }
