#include "plugins/ListingMark.h"

#include <QDateTime>
#include <QFileInfo>
#include <exception>

#include "platform/IniFiles.h"

namespace {

const QString MarkSection = QStringLiteral("Plugins64");
const QString MarkKey = QStringLiteral("Listing");
const QString CrashedSection = QStringLiteral("Plugins64Crashed");

// The facts that tell a new copy of a file from the one that crashed.
void Stamp(const QString& Path, qint64& Size, qint64& Changed) {
  const QFileInfo F(Path);
  Size = F.exists() ? F.size() : -1;
  Changed = F.exists() ? F.lastModified().toMSecsSinceEpoch() : -1;
}

}  // namespace

TPluginListingMark::TPluginListingMark(const QString& SettingsFile) {
  if (SettingsFile.isEmpty()) return;
  FIni = std::make_unique<TIniFile>(SettingsFile);
  for (const QString& Key : FIni->ReadSection(CrashedSection)) {
    const QString V = FIni->ReadString(CrashedSection, Key, QString());
    const qsizetype A = V.indexOf(u':'), B = A < 0 ? -1 : V.indexOf(u':', A + 1);
    bool OkSize = false, OkChanged = false;
    TCrashed C;
    if (B < 0) continue;
    C.Size = V.left(A).toLongLong(&OkSize);
    C.Changed = V.mid(A + 1, B - A - 1).toLongLong(&OkChanged);
    C.Path = V.mid(B + 1);
    if (OkSize && OkChanged && !C.Path.isEmpty()) FCrashed.push_back(C);
  }
}

TPluginListingMark::~TPluginListingMark() = default;

QString TPluginListingMark::TakeLeftMark() {
  if (!FIni) return QString();
  const QString Left = FIni->ReadString(MarkSection, MarkKey, QString());
  if (Left.isEmpty()) return QString();
  FIni->DeleteKey(MarkSection, MarkKey);
  if (!Crashed(Left)) {
    TCrashed C{Left, 0, 0};
    Stamp(Left, C.Size, C.Changed);
    std::erase_if(FCrashed, [&Left](const TCrashed& E) { return E.Path == Left; });
    FCrashed.push_back(C);
  }
  Write();
  return Left;
}

bool TPluginListingMark::Crashed(const QString& Path) const {
  qint64 Size, Changed;
  Stamp(Path, Size, Changed);
  for (const TCrashed& C : FCrashed)
    if (C.Path == Path) return C.Size == Size && C.Changed == Changed;
  return false;
}

bool TPluginListingMark::Mark(const QString& Path) {
  if (!FIni) return false;
  if (Path.isEmpty()) {
    if (!FIni->ValueExists(MarkSection, MarkKey)) return true;
    FIni->DeleteKey(MarkSection, MarkKey);
  } else {
    FIni->WriteString(MarkSection, MarkKey, Path);
  }
  return Write();
}

bool TPluginListingMark::Write() {
  // The crashed list as it stands: a file that changed since it crashed is left out, and
  // is tried again.
  FIni->EraseSection(CrashedSection);
  int N = 0;
  for (const TCrashed& C : FCrashed)
    if (Crashed(C.Path))
      FIni->WriteString(CrashedSection, QStringLiteral("File%1").arg(++N),
                        QStringLiteral("%1:%2:%3").arg(C.Size).arg(C.Changed).arg(C.Path));
  try {
    // Through a synced temporary file renamed over the old one: on the disk before the
    // library's code runs.
    FIni->UpdateFile();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
