#include "platform/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

QByteArray ReadPictureFile(const QString& FileName, const std::function<qint64(QIODevice&)>& SizeLimit) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(FileName));
  const qint64 Size = F.size();
  const qint64 Limit = SizeLimit(F);
  if (Limit < 0) throw EInvalidGraphic(QStringLiteral("Le fichier %1 n'est pas une image de ce type.").arg(FileName));
  if (Size > Limit)
    throw EInvalidGraphic(QStringLiteral("Le fichier %1 est plus grand que toute image de ce type.").arg(FileName));
  if (!F.seek(0)) throw EFOpenError(QStringLiteral("Impossible de lire le fichier %1.").arg(FileName));
  QByteArray Data = F.readAll();
  if (F.error() != QFileDevice::NoError)
    throw EFOpenError(QStringLiteral("Impossible de lire le fichier %1.").arg(FileName));
  return Data;
}

namespace {

int OpenUnnamedFile(const char* Folder, mode_t Mode) {
#if defined(O_TMPFILE)
  return ::open(Folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
#else
  (void)Folder;
  (void)Mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

TFileWriteOps SystemOps() { return TFileWriteOps{::write, ::fsync, ::rename, OpenUnnamedFile}; }
TFileWriteOps Ops = SystemOps();

QString SystemError(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

[[noreturn]] void WriteFailed(const QString& FileName, int Code) {
  QString Msg = QStringLiteral("Impossible d'écrire le fichier %1.").arg(FileName);
  if (Code != 0) Msg += u' ' + SystemError(Code);
  throw EWriteError(Msg, Code != 0 ? SystemError(Code) : QString());
}

// Every byte, looping on short writes; false with errno set when the system refuses
// (a write that makes no progress counts as a full disk).
bool WriteAll(int Fd, const char* Data, qint64 Count) {
  while (Count > 0) {
    const ssize_t Done = Ops.Write(Fd, Data, static_cast<size_t>(Count));
    if (Done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (Done == 0) {
      errno = ENOSPC;
      return false;
    }
    Data += Done;
    Count -= Done;
  }
  return true;
}

// Permissions of the new file: the old file's, or those of any new file.
mode_t NewFileMode(const QByteArray& Target) {
  struct stat St {};
  if (stat(Target.constData(), &St) == 0) return St.st_mode & 07777;
  const mode_t Mask = umask(0);
  umask(Mask);
  return 0666 & ~Mask;
}

void SyncFolder(const QString& FileName) {
  const int Fd = ::open(QFile::encodeName(QFileInfo(FileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  ::fsync(Fd);  // makes the rename last; the new file is in place whatever this returns
  ::close(Fd);
}

// A link is kept: the file it leads to is the one replaced.
QString ResolvedTarget(const QString& FileName) {
  const QFileInfo Info(FileName);
  if (!Info.isSymLink()) return FileName;
  const QString Canonical = Info.canonicalFilePath();
  return Canonical.isEmpty() ? Info.symLinkTarget() : Canonical;
}

// The six characters a temporary name has between the target's name and its suffix.
constexpr int UniqueLength = 6;
bool IsUniquePart(const char* P) {
  for (int i = 0; i < UniqueLength; ++i) {
    const char C = P[i];
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'))) return false;
  }
  return true;
}

QByteArray RandomUniquePart() {
  static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray P(UniqueLength, 'X');
  for (char& C : P) C = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
  return P;
}

}  // namespace

TFileWriteOps& FileWriteOps() { return Ops; }

void RestoreFileWriteOps() { Ops = SystemOps(); }

void RemoveStaleTemporaryFiles(const QString& LinkOrFile, const QByteArray& TempSuffix) {
  const QFileInfo Info(ResolvedTarget(LinkOrFile));
  const QByteArray Folder = QFile::encodeName(Info.absolutePath());
  const QByteArray Prefix = QFile::encodeName(Info.fileName()) + '.';
  const size_t Length = size_t(Prefix.size()) + UniqueLength + size_t(TempSuffix.size());
  DIR* D = ::opendir(Folder.constData());
  if (!D) return;
  const int FolderFd = ::dirfd(D);
  while (const dirent* E = ::readdir(D)) {
    const char* Name = E->d_name;
    if (std::strlen(Name) != Length || std::strncmp(Name, Prefix.constData(), size_t(Prefix.size())) != 0 ||
        !IsUniquePart(Name + Prefix.size()) ||
        std::memcmp(Name + Prefix.size() + UniqueLength, TempSuffix.constData(), size_t(TempSuffix.size())) != 0)
      continue;
    const int Fd = ::openat(FolderFd, Name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) continue;
    struct stat Held {}, Now {};
    // A living writer holds its file locked; a killed one's lock went with it. The name
    // must still lead to the file locked.
    if (::fstat(Fd, &Held) == 0 && S_ISREG(Held.st_mode) && Held.st_uid == ::geteuid() &&
        ::flock(Fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(FolderFd, Name, &Now, AT_SYMLINK_NOFOLLOW) == 0 &&
        Now.st_dev == Held.st_dev && Now.st_ino == Held.st_ino)
      ::unlinkat(FolderFd, Name, 0);
    ::close(Fd);
  }
  ::closedir(D);
}

void CheckTargetWritable(const QString& FileName) {
  const QByteArray Native = QFile::encodeName(FileName);
  struct stat St {};
  if (stat(Native.constData(), &St) != 0) return;  // a new file
  if (S_ISDIR(St.st_mode) || (St.st_mode & 0222) == 0 || ::access(Native.constData(), W_OK) != 0)
    throw EWriteError(QStringLiteral("Le fichier %1 est en lecture seule.").arg(FileName), SystemError(EACCES));
}

// Gathers the writer's bytes in blocks so that small writes do not each cost a call.
// Seeking back (a writer filling in a length it wrote as a placeholder) writes out the
// block first.
class TSafeFileWriter::TDevice : public QIODevice {
 public:
  explicit TDevice(int Fd) : FFd(Fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool Failed() const { return FFailed; }
  int ErrorCode() const { return FError; }
  bool FlushBlock() {
    if (FFailed) return false;
    if (!WriteAll(FFd, FBlock.constData(), FBlock.size())) Fail();
    FBlockStart += FBlock.size();
    FEnd = std::max(FEnd, FBlockStart);
    FBlock.clear();
    return !FFailed;
  }
  qint64 size() const override { return std::max(FEnd, FBlockStart + FBlock.size()); }
  bool seek(qint64 Pos) override {
    if (!FlushBlock()) return false;
    if (::lseek(FFd, Pos, SEEK_SET) < 0) {
      Fail();
      return false;
    }
    FBlockStart = Pos;
    return QIODevice::seek(Pos);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* Data, qint64 Count) override {
    if (FFailed) return -1;
    if (Count >= BlockSize) {
      if (!FlushBlock()) return -1;
      if (!WriteAll(FFd, Data, Count)) {
        Fail();
        return -1;
      }
      FBlockStart += Count;
      FEnd = std::max(FEnd, FBlockStart);
      return Count;
    }
    FBlock.append(Data, Count);
    if (FBlock.size() >= BlockSize && !FlushBlock()) return -1;
    return Count;
  }

 private:
  static constexpr qint64 BlockSize = 1 << 16;
  int FFd;
  QByteArray FBlock;
  qint64 FBlockStart = 0;  // where the block goes in the file
  qint64 FEnd = 0;         // the file's length so far
  bool FFailed = false;
  int FError = 0;
  void Fail() {
    if (!FFailed) {
      FError = errno;
      setErrorString(SystemError(FError));
    }
    FFailed = true;
  }
};

TSafeFileWriter::TSafeFileWriter(const QString& FileName, const QString& TempName, const QByteArray& TempSuffix)
    : FFileName(ResolvedTarget(FileName)), FGivenName(FileName), FTempSuffix(TempSuffix) {
  CheckTargetWritable(FFileName);
  const QByteArray Target = QFile::encodeName(FFileName);
  const mode_t Mode = NewFileMode(Target);
  if (TempName.isEmpty()) {
    // What killed saves of this file left goes first.
    RemoveStaleTemporaryFiles(FFileName, TempSuffix);
    // Beside the file a link leads to, so that the rename stays on its file system.
    if (Ops.OpenUnnamed) {
      FFd = Ops.OpenUnnamed(QFile::encodeName(QFileInfo(FFileName).absolutePath()).constData(), 0600);
      FUnnamed = FFd >= 0;
    }
    if (FFd < 0) {
      QByteArray Pattern = Target + ".XXXXXX" + TempSuffix;
      FFd = ::mkostemps(Pattern.data(), static_cast<int>(TempSuffix.size()), O_CLOEXEC);
      if (FFd >= 0) FTempName = QFile::decodeName(Pattern);
    }
    // Held while this writer lives: the next save knows a killed writer's file by the
    // lock it no longer holds.
    if (FFd >= 0) ::flock(FFd, LOCK_EX | LOCK_NB);
  } else {
    // A file of that name can only be one a killed save left: it goes.
    const QByteArray Native = QFile::encodeName(TempName);
    ::unlink(Native.constData());
    FFd = ::open(Native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FFd >= 0) FTempName = TempName;
  }
  if (FFd < 0) {
    const int Code = errno;
    throw EWriteError(QStringLiteral("Impossible de créer le fichier %1. %2").arg(FileName, SystemError(Code)),
                      SystemError(Code));
  }
  ::fchmod(FFd, Mode);
  FDevice = new TDevice(FFd);
}

TSafeFileWriter::~TSafeFileWriter() {
  if (!FCommitted) Abandon();
  delete FDevice;
}

QIODevice& TSafeFileWriter::Device() { return *FDevice; }

void TSafeFileWriter::Abandon() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  // An unnamed file that was never named goes with its descriptor.
  if (!FTempName.isEmpty()) ::unlink(QFile::encodeName(FTempName).constData());
  FTempName.clear();
}

// Gives the unnamed file a unique name beside the target, through the process's view of
// its descriptors (or, without it, the descriptor itself where the system allows that).
// Sets FTempName; false with errno set when no name could be given.
bool TSafeFileWriter::NameUnnamedFile() {
  const QByteArray Target = QFile::encodeName(FFileName);
  const QByteArray Own = "/proc/self/fd/" + QByteArray::number(FFd);
  for (int Attempt = 0; Attempt < 64; ++Attempt) {
    const QByteArray Name = Target + '.' + RandomUniquePart() + FTempSuffix;
    int Done = ::linkat(AT_FDCWD, Own.constData(), AT_FDCWD, Name.constData(), AT_SYMLINK_FOLLOW);
    if (Done != 0 && errno == ENOENT) Done = ::linkat(FFd, "", AT_FDCWD, Name.constData(), AT_EMPTY_PATH);
    if (Done == 0) {
      FTempName = QFile::decodeName(Name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

void TSafeFileWriter::Commit() {
  int Code = 0;
  bool Ok = FDevice->FlushBlock();
  if (!Ok) Code = FDevice->ErrorCode();
  if (Ok && Ops.Sync(FFd) != 0) {
    Ok = false;
    Code = errno;
  }
  if (Ok && FUnnamed && !NameUnnamedFile()) {
    Ok = false;
    Code = errno;
  }
  // The descriptor, and with it the lock, is kept until the file has its final name.
  if (Ok && Ops.Rename(QFile::encodeName(FTempName).constData(), QFile::encodeName(FFileName).constData()) != 0) {
    Ok = false;
    Code = errno;
  }
  if (!Ok) {
    Abandon();
    WriteFailed(FGivenName, Code);
  }
  FTempName.clear();
  const int Fd = FFd;
  FFd = -1;
  // The bytes are on the disk (synced above): closing cannot lose them.
  ::close(Fd);
  FCommitted = true;
  SyncFolder(FFileName);
}

void TSafeFileWriter::Write(const std::function<void(QIODevice&)>& Writer) {
  try {
    Writer(*FDevice);
  } catch (...) {
    // A writer that gave up because the disk refused a write: the disk's reason counts.
    if (FDevice->Failed()) {
      const int Code = FDevice->ErrorCode();
      Abandon();
      WriteFailed(FGivenName, Code);
    }
    throw;
  }
  Commit();
}

void ReplaceWithWrittenFile(const QString& TempName, const QString& LinkOrFile) {
  const QString FileName = ResolvedTarget(LinkOrFile);
  const QByteArray Temp = QFile::encodeName(TempName);
  const QByteArray Target = QFile::encodeName(FileName);
  int Code = 0;
  bool Ok = true;
  try {
    CheckTargetWritable(FileName);
  } catch (...) {
    ::unlink(Temp.constData());
    throw;
  }
  const int Fd = ::open(Temp.constData(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0 || Ops.Sync(Fd) != 0 || ::fchmod(Fd, NewFileMode(Target)) != 0) {
    Ok = false;
    Code = errno;
  }
  if (Fd >= 0) ::close(Fd);
  if (Ok && Ops.Rename(Temp.constData(), Target.constData()) != 0) {
    Ok = false;
    Code = errno;
  }
  if (!Ok) {
    ::unlink(Temp.constData());
    WriteFailed(LinkOrFile, Code);
  }
  SyncFolder(FileName);
}

void WriteFileSafely(const QString& FileName, const std::function<void(QIODevice&)>& Writer) {
  TSafeFileWriter W(FileName);
  W.Write(Writer);  // an exception leaves the writer uncommitted: it removes its temporary file
}

void WriteBytesSafely(const QString& FileName, const QByteArray& Data) {
  WriteFileSafely(FileName, [&](QIODevice& D) { D.write(Data); });
}

QString SaveErrorText(const std::exception& E) {
  const auto* Own = dynamic_cast<const Exception*>(&E);
  const QString Text = Own ? Own->Message() : QString::fromLocal8Bit(E.what());
  const auto* S = dynamic_cast<const EStreamError*>(&E);
  return S && !S->Cause().isEmpty() && !Text.contains(S->Cause()) ? Text + u'\n' + S->Cause() : Text;
}

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateFolder(const QString& Path) {
  struct stat St {};
  if (lstat(QFile::encodeName(Path).constData(), &St) != 0) return false;
  return S_ISDIR(St.st_mode) && St.st_uid == getuid() && (St.st_mode & 077) == 0;
}

// A folder of the user's own made when missing, with mode 0700; false when the name is
// taken by something that is not such a folder (another user's, a link).
bool MakePrivateFolder(const QString& Path) {
  const QByteArray Native = QFile::encodeName(Path);
  if (mkdir(Native.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat St {};
  // The user's own folder that others may enter is closed to them.
  if (lstat(Native.constData(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid() && (St.st_mode & 077) != 0)
    chmod(Native.constData(), 0700);
  return IsPrivateFolder(Path);
}

// A folder with a unique name, for when no other can be had: removed when the program
// ends.
std::unique_ptr<QTemporaryDir> LastResort;

}  // namespace

QString ChoosePrivateTempFolder(const QString& Temp, const QString& UserFolder) {
  const QString Own = Temp + QStringLiteral("/glimmerwork-%1").arg(getuid());
  if (MakePrivateFolder(Own)) return Own;
  // Another user (or a link) holds the name: a folder of the same name every time in the
  // user's own folder, so that nothing new is left behind at each start.
  if (!UserFolder.isEmpty() && QDir().mkpath(UserFolder)) {
    const QString Kept = QDir::cleanPath(UserFolder + QStringLiteral("/glimmerwork-tmp"));
    if (MakePrivateFolder(Kept)) return Kept;
  }
  if (!LastResort || !LastResort->isValid() || !IsPrivateFolder(LastResort->path())) {
    LastResort = std::make_unique<QTemporaryDir>(Temp + QStringLiteral("/glimmerwork-XXXXXX"));
    if (!LastResort->isValid() || !IsPrivateFolder(LastResort->path()))
      throw EFOpenError(QStringLiteral("Impossible de créer un dossier temporaire."));
  }
  return LastResort->path();
}

QString PrivateTempFolder() {
  // Thumbnails are read on worker threads: the folder is chosen by one at a time.
  static std::mutex Lock;
  const std::lock_guard<std::mutex> Guard(Lock);
  static QString Chosen;
  if (!Chosen.isEmpty() && IsPrivateFolder(Chosen)) return Chosen;
  // The user's runtime folder when it is theirs alone, else their cache folder.
  QString User = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!QDir::isAbsolutePath(User) || !IsPrivateFolder(User)) {
    User = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(User)) User = QDir::homePath() + QStringLiteral("/.cache");
    User += QStringLiteral("/glimmerwork");
  }
  Chosen = ChoosePrivateTempFolder(QDir::tempPath(), User);
  return Chosen;
}
