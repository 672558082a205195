#include "platform/FileIO.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>

#include "platform/Exceptions.h"

QByteArray ReadWholeFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(FileName));
  QByteArray Data = F.readAll();
  if (F.error() != QFileDevice::NoError)
    throw EFOpenError(QStringLiteral("Impossible de lire le fichier %1.").arg(FileName));
  return Data;
}

void WriteFileSafely(const QString& FileName, const std::function<void(QIODevice&)>& Writer) {
  QSaveFile F(FileName);
  if (!F.open(QIODevice::WriteOnly))
    throw EWriteError(QStringLiteral("Impossible de créer le fichier %1.").arg(FileName));
  Writer(F);  // an exception leaves the QSaveFile uncommitted: it removes its temporary file
  if (!F.commit())
    throw EWriteError(QStringLiteral("Impossible d'écrire le fichier %1.").arg(FileName));
}

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateFolder(const QString& Path) {
  struct stat St {};
  if (lstat(QFile::encodeName(Path).constData(), &St) != 0) return false;
  return S_ISDIR(St.st_mode) && St.st_uid == getuid() && (St.st_mode & 077) == 0;
}

}  // namespace

QString PrivateTempFolder() {
  static QString Chosen;
  if (!Chosen.isEmpty() && IsPrivateFolder(Chosen)) return Chosen;
  const QString Own = QDir::tempPath() + QStringLiteral("/glimmerwork-%1").arg(getuid());
  const QByteArray Native = QFile::encodeName(Own);
  if (mkdir(Native.constData(), 0700) != 0 && errno != EEXIST) {
    // fall through to a unique folder below
  }
  if (IsPrivateFolder(Own)) {
    Chosen = Own;
    return Chosen;
  }
  QTemporaryDir Unique(QDir::tempPath() + QStringLiteral("/glimmerwork-XXXXXX"));
  if (!Unique.isValid()) throw EFOpenError(QStringLiteral("Impossible de créer un dossier temporaire."));
  Unique.setAutoRemove(false);
  if (!IsPrivateFolder(Unique.path())) throw EFOpenError(QStringLiteral("Impossible de créer un dossier temporaire."));
  Chosen = Unique.path();
  return Chosen;
}
