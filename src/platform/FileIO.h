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
// come up short or fail, a sync or a rename fail; RestoreFileWriteOps puts back the
// system's own.
struct TFileWriteOps {
  ssize_t (*Write)(int Fd, const void* Data, size_t Count);
  int (*Sync)(int Fd);
  int (*Rename)(const char* From, const char* To);
};
TFileWriteOps& FileWriteOps();
void RestoreFileWriteOps();

// A file being replaced: the bytes go to a temporary file beside the target (TempName
// when given, else a unique name ending in TempSuffix, made beside the file a symbolic
// link leads to), and Commit writes every byte, syncs the file to the
// disk and renames it over the target. The target is never touched before Commit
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
  QString FTempName;
  int FFd = -1;
  bool FCommitted = false;
  TDevice* FDevice = nullptr;
  void Abandon();
};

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
