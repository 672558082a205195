// The scan companion's command line: each argument that begins with "-" is a key, up to
// its first "=", and a value after it. The program that starts the companion gives it
// the line to talk on ("-channel=stdio"), its language code ("-lng=") and its settings
// file ("-ini="), with "-gui" first when the user asked for the companion's own window.
#pragma once

#include <QString>
#include <QStringList>

// True when the text begins or ends with a double quote.
bool IsQuotedParam(const QString& Text);
// Removes one leading and one trailing double quote, where present, from a quoted text.
void UnquoteParam(QString& Text);
// The text before the first "=", trimmed (the whole text trimmed without "=").
QString ParamName(const QString& Text);
// Up to 999 characters after the first "=", trimmed and unquoted; empty without "=".
QString ParamValue(const QString& Text);

struct TScanParams {
  // True when "-channel=stdio" was given: the line is the standard input and output.
  bool StdioChannel = false;
  QString LanguageCode = QStringLiteral("FR");
  // An existing file only.
  QString SettingsPath;
  bool DialogMode = false;
};

// Reads the arguments (without the program's own name). Keys compare in lower case, a
// later argument overrides an earlier one, empty arguments, arguments without "-" and
// unknown keys are ignored; a "-lng" value of other than two characters, a "-channel"
// other than "stdio" and an "-ini" that names no existing file are ignored too.
TScanParams ParseScanCommandLine(const QStringList& Args);
// The companion runs only with a line and a settings file; otherwise it ends at once.
bool HasScanParams(const TScanParams& Params);
