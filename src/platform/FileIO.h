// Whole-file reading, and the safe writing every file the program replaces goes through.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <exception>
#include <functional>
#include <sys/types.h>

// The content of a picture file, read whole only when its size is within what the
// largest valid picture of its kind can hold. SizeLimit gets the open file at its start
// (it may read and seek) and returns that size for a file that begins so, or a negative
// value when the beginning is not of its format. A file beyond the size, or not of the
// format, raises EInvalidGraphic before it is read whole; EFOpenError when it cannot be
// opened or read.
QByteArray ReadPictureFile(const QString& FileName, const std::function<qint64(QIODevice&)>& SizeLimit);

// Room a picture file may have besides its pixels, whatever their size: metadata, colour
// profiles, chunks or markers a reader steps over, data after the picture.
constexpr qint64 PictureFileExtraRoom = qint64{64} << 20;

// Runs Writer on a temporary file beside FileName and renames it over FileName when
// Writer returns; on any exception the temporary file is removed and the old file
// stays. Raises EWriteError when the file cannot be created or committed.
void WriteFileSafely(const QString& FileName, const std::function<void(QIODevice&)>& Writer);
// The same for bytes already in memory.
void WriteBytesSafely(const QString& FileName, const QByteArray& Data);
// The text of a failed save: the error's message, with the system's reason added only
// when the message does not give it already (the safe writers' messages do).
QString SaveErrorText(const std::exception& E);

// The system calls every safe write goes through. Tests replace them to make a write
// come up short or fail, a sync or a rename fail, or (OpenUnnamed nullptr) to take the
// road of a file system without unnamed files; RestoreFileWriteOps puts back the
// system's own.
struct TFileWriteOps {
  ssize_t (*Write)(int Fd, const void* Data, size_t Count);
  int (*Sync)(int Fd);
  int (*Rename)(const char* From, const char* To);
  // An unnamed file in the folder Folder (open with O_TMPFILE); -1 with errno set when
  // the file system has none.
  int (*OpenUnnamed)(const char* Folder, mode_t Mode) = nullptr;
};
TFileWriteOps& FileWriteOps();
void RestoreFileWriteOps();

// A file being replaced: the bytes go to a temporary file beside the target (TempName
// when given, else an unnamed file in the folder of the file a symbolic link leads to,
// which a crash or a kill leaves nowhere; where the file system has no unnamed files, a
// unique name "<target>.XXXXXX<TempSuffix>" there), and Commit writes every byte, syncs
// the file to the disk, gives an unnamed file such a name and renames it over the
// target. A named temporary file stays locked (flock) while its writer lives: the
// temporary files of that pattern that no living writer holds, left by a killed or
// crashed save, are removed at the next save of the same target. The target is never touched before Commit
// succeeds; any failure (short or failed write, failed sync, failed rename) raises
// EWriteError (whose Cause is the system's reason, and whose message names the file as
// given), removes the temporary file and leaves the old file as it was. A target
// that exists but is read-only is refused when the writer is made, as a read-only
// folder is. A temporary file left over from an earlier save is replaced.
// The new file keeps the old one's permissions, or gets those of any new file.
class TSafeFileWriter {
 public:
  explicit TSafeFileWriter(const QString& FileName, const QString& TempName = QString(),
                           const QByteArray& TempSuffix = QByteArrayLiteral(".tmp"));
  ~TSafeFileWriter();  // removes the temporary file unless committed
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  QIODevice& Device();
  const QString& TempName() const { return FTempName; }
  void Commit();
  // Runs Writer on the device, then commits. When Writer gives up after the device
  // refused a write (a full disk), the EWriteError raised carries the system's reason in
  // place of the writer's own message.
  void Write(const std::function<void(QIODevice&)>& Writer);

 private:
  class TDevice;
  QString FFileName;   // the file replaced: a link's target
  QString FGivenName;  // the name the caller gave, for messages
  QString FTempName;   // empty while the file is unnamed
  QByteArray FTempSuffix;
  int FFd = -1;
  bool FUnnamed = false;
  bool FCommitted = false;
  TDevice* FDevice = nullptr;
  void Abandon();
  bool NameUnnamedFile();
};

// Removes the temporary files "<name>.XXXXXX<TempSuffix>" beside the file FileName (or
// the file a link of that name leads to) that no living writer holds locked: what killed or crashed
// saves of that file left. Files of other names, of other users, and links stay.
void RemoveStaleTemporaryFiles(const QString& FileName, const QByteArray& TempSuffix);

// Puts a complete file that another writer made (a library writing to a file name) in
// place of FileName: syncs it, gives it the target's permissions and renames it; on any
// failure the temporary file is removed and EWriteError raised.
void ReplaceWithWrittenFile(const QString& TempName, const QString& FileName);

// Raises EWriteError when FileName exists and is read-only (for the owner too).
void CheckTargetWritable(const QString& FileName);

// A folder for this user's temporary files that no other user can enter: a folder of
// the user's own under the system's temporary folder, made with mode 0700 and checked
// (owner, mode, not a link) before use; when another user (or a link) holds its name,
// "glimmerwork-tmp" in the user's runtime folder (or in "glimmerwork" of the cache
// folder), the same at every start; only when neither can be had, a fresh folder with a
// unique name, removed when the program ends. Raises EFOpenError when no such folder can
// be made. The path has no trailing separator.
QString PrivateTempFolder();
// The choice itself, under the temporary folder Temp with UserFolder as the user's own.
QString ChoosePrivateTempFolder(const QString& Temp, const QString& UserFolder);
