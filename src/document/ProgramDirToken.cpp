/*
 * Both directions trim the folder alike and replace one plain substring, so the separator after it
 * survives: with "/app/", "/app/a.png" is stored as "%gwsdir%/a.png" and decodes back.
 */
#include "document/ProgramDirToken.h"

namespace {

// A lone "/" is kept.
QString WithoutTrailingSeparators(QString Folder) {
  while (Folder.size() > 1 && (Folder.endsWith(u'/') || Folder.endsWith(u'\\'))) Folder.chop(1);
  return Folder;
}

}  // namespace

QString ProgramDirToken() { return QStringLiteral("%gwsdir%"); }

QString EncodeProgramDir(const QString& Path, const QString& ProgramFolder) {
  const QString D = WithoutTrailingSeparators(ProgramFolder);
  // An empty D would match at 0 and put the token before every path.
  const qsizetype At = D.isEmpty() ? -1 : Path.indexOf(D);
  if (At < 0) return Path;
  QString S = Path;
  return S.replace(At, D.size(), ProgramDirToken());
}

QString DecodeProgramDir(const QString& Path, const QString& ProgramFolder) {
  const QString Token = ProgramDirToken();
  const qsizetype At = Path.indexOf(Token, 0, Qt::CaseInsensitive);
  const QString D = WithoutTrailingSeparators(ProgramFolder);
  if (At < 0 || D.isEmpty()) return Path;
  QString S = Path;
  return S.replace(At, Token.size(), D);
}
