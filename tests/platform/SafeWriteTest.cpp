/*
 * Checks that a save puts the new bytes in place whole or leaves the old file as it was, with no
 * stray file beside it. A test puts files in a temporary folder of its own, in most cases sets a
 * fault with TFileFaults, saves through one of the writing calls, and then reads the bytes and the
 * folder's listing back from disk. Faults and the choice between unnamed and named temporary files
 * last as long as the object that sets them, so the order of declarations in a test matters. The
 * tests of killed saves fork a child that stops half-way through a save.
 */
#include <cstring>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/IniFiles.h"
#include "support/FileFaults.h"

namespace {

using gwtest::TFileFault;
using gwtest::TFileFaults;

using gwtest::FileBytes;
using gwtest::PutFile;

// Everything in the folder but the one file: a temporary file left behind shows here.
QStringList Others(const QTemporaryDir& Dir, const QString& Name) {
  // Without Hidden a temporary file whose name starts with a dot would go unseen.
  QStringList L = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // Removing a name that is not in the list does nothing, so a lost target does not show here; the
  // comparisons of its bytes catch that.
  L.removeAll(Name);
  return L;
}

// The letters repeat every 26 bytes, which divides no power of two: a lost or doubled block of
// 4096 bytes would shift the rest by 14 letters and fail the comparison.
QByteArray NewContent() {
  QByteArray B;
  for (int i = 0; i < 200000; ++i) B.append(char('a' + i % 26));
  return B;
}

TEST(SafeWrite, EveryFaultLeavesTheOldFileOrWritesItAll) {
  const QByteArray Old("old content, kept byte for byte\n");
  const QByteArray New = NewContent();
  for (TFileFault Fault : gwtest::AllFileFaults) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("target.bin"));
    PutFile(Path, Old);
    {
      // Made after PutFile, so the fault cannot strike the old file, and gone at the closing
      // brace, before the folder is listed and removed.
      TFileFaults Faults(Fault, 1000);
      if (gwtest::FileFaultFails(Fault)) {
        EXPECT_THROW(WriteBytesSafely(Path, New), EWriteError);
        EXPECT_EQ(FileBytes(Path), Old);
      } else {
        EXPECT_NO_THROW(WriteBytesSafely(Path, New));
        EXPECT_EQ(FileBytes(Path), New);
        // A count of 1 would mean that the 200000 bytes went out in one call and the loop was not
        // put to the test.
        EXPECT_GT(TFileFaults::Writes(), 1) << "the writer loops until every byte is written";
      }
    }
    EXPECT_TRUE(Others(Dir, QStringLiteral("target.bin")).isEmpty()) << Others(Dir, QStringLiteral("target.bin")).join(' ').toStdString();
  }
}

TEST(SafeWrite, WriterStreamFailureKeepsTheOldFile) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("t.bin"));
  PutFile(Path, "old");
  TFileFaults Faults(TFileFault::DiskFull, 5);
  // Many small writes, as the stream writers do: the failure is found at the commit.
  EXPECT_THROW(WriteFileSafely(Path,
                               [](QIODevice& D) {
                                 // The result of each write is dropped here, so the writer itself
                                 // must remember a failure among these 400000 bytes and raise it
                                 // later.
                                 for (int i = 0; i < 100000; ++i) D.write("abcd", 4);
                               }),
               EWriteError);
  EXPECT_EQ(FileBytes(Path), QByteArray("old"));
  // Faults is still in force here, so the temporary file had to be removed while the disk counted
  // as full.
  EXPECT_TRUE(Others(Dir, QStringLiteral("t.bin")).isEmpty());
}

TEST(SafeWrite, WriterMayGoBackToFillInALength) {
  for (TFileFault Fault : {TFileFault::None, TFileFault::ShortWrites}) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("l.bin"));
    TFileFaults Faults(Fault);
    const QByteArray Body = NewContent();
    WriteFileSafely(Path, [&](QIODevice& D) {
      D.write("head");
      const qint64 At = D.pos();
      D.write("????");
      // These few bytes come right before a large piece. A writer that sent the large piece
      // straight to the file without first emptying its block would put them in the wrong order.
      D.write(Body.left(10));
      D.write(Body);  // larger than a block: written at once
      D.write("tail");
      // End is 4 + 4 + 10 + 200000 + 4 = 200022. The size must count bytes still held in the
      // writer's block, not just those in the file.
      const qint64 End = D.pos();
      EXPECT_EQ(D.size(), End);
      // A failed ASSERT_TRUE returns from the lambda alone, which must therefore return void; the
      // test goes on to the comparison after it.
      ASSERT_TRUE(D.seek(At));
      D.write("LEN!");
      // Without going back to End, the last piece would land at offset 8, right after the
      // filled-in length, and overwrite the body.
      ASSERT_TRUE(D.seek(End));
      D.write("end");
    });
    EXPECT_EQ(FileBytes(Path), QByteArray("headLEN!") + Body.left(10) + Body + "tailend");
  }
}

TEST(SafeWrite, ReadOnlyTargetIsRefused) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("ro.bin"));
  PutFile(Path, "read only");
  ASSERT_EQ(chmod(QFile::encodeName(Path).constData(), 0444), 0);
  // A rename needs write permission on the folder and not on the file it replaces, so the refusal
  // has to come from a look at the target itself.
  EXPECT_THROW(WriteBytesSafely(Path, "new"), EWriteError);
  EXPECT_EQ(FileBytes(Path), QByteArray("read only"));
  EXPECT_TRUE(Others(Dir, QStringLiteral("ro.bin")).isEmpty());
}

TEST(SafeWrite, NewFileKeepsTheOldPermissions) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("p.bin"));
  PutFile(Path, "x");
  // 0640 is neither the 0600 usual for a private temporary file nor the 0644 that the common umask
  // 022 gives a new one, so a match must come from the old file.
  ASSERT_EQ(chmod(QFile::encodeName(Path).constData(), 0640), 0);
  WriteBytesSafely(Path, "y");
  struct stat St {};
  ASSERT_EQ(stat(QFile::encodeName(Path).constData(), &St), 0);
  // The mask 07777 brings the set-id and sticky bits into the comparison too, so none of them may
  // appear on the new file.
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(FileBytes(Path), QByteArray("y"));
}

TEST(SafeWrite, NamedTemporaryLeftByAKilledSaveIsReplaced) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("doc.bin"));
  const QString Temp = Dir.filePath(QStringLiteral("doc.tmpx"));
  PutFile(Temp, "half a file from a killed save");
  // A plain open for writing fails on a 0444 file for an ordinary user, so the writer has to get
  // rid of the leftover instead of reusing it.
  ASSERT_EQ(chmod(QFile::encodeName(Temp).constData(), 0444), 0);
  TSafeFileWriter W(Path, Temp);
  W.Device().write("whole");
  W.Commit();
  EXPECT_EQ(FileBytes(Path), QByteArray("whole"));
  EXPECT_FALSE(QFile::exists(Temp));
}

// The two roads of a writer without a temporary name: an unnamed file where the file
// system has them, a named one where it has not.
struct TTempRoad {
  const char* Name;
  // When false, OpenUnnamed is set to null before the save, which leaves the writer a temporary
  // file with a name.
  bool Unnamed;
};
constexpr TTempRoad TempRoads[] = {{"unnamed file", true}, {"named file", false}};

// Puts the road in place for the test's writers and for the writers it forks.
struct TRoadInPlace {
  explicit TRoadInPlace(const TTempRoad& R) {
    // A null entry stands for a file system without unnamed files. Fork copies the parent's
    // memory, so a child started afterwards takes the same road.
    if (!R.Unnamed) FileWriteOps().OpenUnnamed = nullptr;
  }
  // Without this the null entry would stay in the process and push later tests onto the named
  // road.
  ~TRoadInPlace() { RestoreFileWriteOps(); }
};

// A save of Path in a child process that has written part of the file and waits; its
// process id, or -1 when it could not start or write.
pid_t StartSaveThatStops(const QString& Path) {
  // The pipe carries one byte from child to parent: 1 once part of the file is written, 0 when the
  // save raised an exception. The parent waits for it, so the kill cannot come before the bytes
  // are out.
  int Pipe[2];
  if (::pipe(Pipe) != 0) return -1;
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    ::close(Pipe[0]);
    char Written = 0;
    // An exception let out of here would carry the child back into the test runner as a second
    // copy of it. It is caught instead, and _exit ends the child without running the parent's exit
    // handlers.
    try {
      TSafeFileWriter W(Path, QString(), QByteArrayLiteral(".gwtmp"));
      // More than the writer's block, so that bytes reach the file.
      W.Device().write(QByteArray(300000, 'h'));
      Written = 1;
      (void)!::write(Pipe[1], &Written, 1);
      // The child stays inside the try block with W alive and uncommitted, so neither a commit nor
      // a destructor runs before the kill. The loop is needed because pause returns after a
      // handled signal.
      for (;;) ::pause();
    } catch (...) {
    }
    (void)!::write(Pipe[1], &Written, 1);
    ::_exit(3);
  }
  ::close(Pipe[1]);
  char Written = 0;
  // The parent has closed its own writing end, so if the child dies early read returns 0 instead
  // of waiting for ever. A byte of 0 tells of a caught exception.
  const bool Ok = Pid > 0 && ::read(Pipe[0], &Written, 1) == 1 && Written == 1;
  ::close(Pipe[0]);
  if (!Ok && Pid > 0) {
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
  }
  return Ok ? Pid : -1;
}

// SIGKILL cannot be caught, so the child gets no chance to clean up. Waiting for it makes sure
// that the process has ended before the test looks at the folder.
void Kill(pid_t Pid) {
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, nullptr, 0);
}

// Uses the same empty temporary name and the same suffix as StartSaveThatStops, so that this save
// can recognise what a killed one left. No Commit follows: Write has to put the file in place by
// itself, as callers read Path right after.
void SaveGwi(const QString& Path, const QByteArray& Bytes) {
  TSafeFileWriter W(Path, QString(), QByteArrayLiteral(".gwtmp"));
  W.Write([&Bytes](QIODevice& D) { D.write(Bytes); });
}

// A save killed half-way keeps the old file; what it leaves (only a named temporary
// file can stay) is gone after the next save there, while the file of a save still
// running and files of other names stay.
TEST(SafeWrite, WhatAKilledSaveLeftGoesAtTheNextSave) {
  // Each name is close to doc.gwi.ABCDEF.gwtmp but off in one respect: five characters in the
  // middle, another suffix, another target, seven characters, a dash. A clean-up that matched too
  // loosely would delete one of them.
  const QStringList Others = {QStringLiteral("doc.gwi.notes.gwtmp"), QStringLiteral("doc.gwi.ABCDEF.tmp"),
                              QStringLiteral("other.gwi.ABCDEF.gwtmp"), QStringLiteral("doc.gwi.ABCDEFG.gwtmp"),
                              QStringLiteral("doc.gwi.AB-DEF.gwtmp")};
  for (const TTempRoad& Road : TempRoads) {
    SCOPED_TRACE(Road.Name);
    // Has to stand before the first child is forked, or the child would take the other road.
    TRoadInPlace InPlace(Road);
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("doc.gwi"));
    PutFile(Path, "old picture");
    for (const QString& O : Others) PutFile(Dir.filePath(O), "not a temporary file of this save");
    // The local list hides the function Others, and several names have to be left out here, so the
    // listing is made anew.
    const auto Left = [&] {
      QStringList L = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
      L.removeAll(QStringLiteral("doc.gwi"));
      for (const QString& O : Others) L.removeAll(O);
      return L;
    };
    const pid_t Killed = StartSaveThatStops(Path);
    ASSERT_GT(Killed, 0);
    Kill(Killed);
    EXPECT_EQ(FileBytes(Path), QByteArray("old picture"));
    // The system frees an unnamed file when its process dies; a named one stays in the folder
    // until somebody removes it.
    EXPECT_EQ(Left().size(), Road.Unnamed ? 0 : 1) << Left().join(' ').toStdString();

    const pid_t Running = StartSaveThatStops(Path);
    ASSERT_GT(Running, 0);
    // The killed save's file went when this one started; only this one's own is there.
    const QStringList WhileRunning = Left();
    EXPECT_EQ(WhileRunning.size(), Road.Unnamed ? 0 : 1) << WhileRunning.join(' ').toStdString();
    SaveGwi(Path, "new picture");
    EXPECT_EQ(FileBytes(Path), QByteArray("new picture"));
    EXPECT_EQ(Left(), WhileRunning) << "the file of a save still running stays";
    Kill(Running);
    // The file that had to stay during the save before is a leftover now that its process is dead,
    // so this save must remove it.
    SaveGwi(Path, "newer picture");
    EXPECT_EQ(FileBytes(Path), QByteArray("newer picture"));
    EXPECT_TRUE(Left().isEmpty()) << Left().join(' ').toStdString();
    for (const QString& O : Others) EXPECT_TRUE(QFile::exists(Dir.filePath(O))) << O.toStdString();
  }
}

// Every fault on either road leaves the old file and no temporary file.
TEST(SafeWrite, EveryFaultOnEitherRoadLeavesNothingBehind) {
  for (const TTempRoad& Road : TempRoads) {
    for (TFileFault Fault : gwtest::AllFileFaults) {
      SCOPED_TRACE(std::string(Road.Name) + ", " + gwtest::FileFaultName(Fault));
      QTemporaryDir Dir;
      const QString Path = Dir.filePath(QStringLiteral("doc.gwi"));
      PutFile(Path, "old");
      TFileFaults Faults(Fault, 1000);
      // Set after Faults is made, so that nothing its constructor puts in FileWriteOps can bring
      // the entry back.
      if (!Road.Unnamed) FileWriteOps().OpenUnnamed = nullptr;
      if (gwtest::FileFaultFails(Fault)) {
        EXPECT_THROW(SaveGwi(Path, NewContent()), EWriteError);
        EXPECT_EQ(FileBytes(Path), QByteArray("old"));
      } else {
        SaveGwi(Path, NewContent());
        EXPECT_EQ(FileBytes(Path), NewContent());
      }
      EXPECT_TRUE(Others(Dir, QStringLiteral("doc.gwi")).isEmpty()) << Others(Dir, QStringLiteral("doc.gwi")).join(' ').toStdString();
    }
  }
}

TEST(SafeWrite, WrittenFileReplacesTheTarget) {
  // The bytes are already in the file when the call is made, so the faults tried are those of the
  // steps left: the sync and the rename.
  for (TFileFault Fault : {TFileFault::None, TFileFault::SyncFails, TFileFault::RenameFails}) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("t.bin"));
    const QString Temp = Dir.filePath(QStringLiteral("t.bin.lib.tmp"));
    PutFile(Path, "old");
    PutFile(Temp, "made by a library");
    TFileFaults Faults(Fault);
    if (Fault == TFileFault::None) {
      ReplaceWithWrittenFile(Temp, Path);
      EXPECT_EQ(FileBytes(Path), QByteArray("made by a library"));
    } else {
      EXPECT_THROW(ReplaceWithWrittenFile(Temp, Path), EWriteError);
      EXPECT_EQ(FileBytes(Path), QByteArray("old"));
    }
    // The call takes over the file it is given: after a failure too, the caller has nothing to
    // remove.
    EXPECT_FALSE(QFile::exists(Temp));
  }
}

TEST(SafeWrite, SettingsFileFailureRaisesAndKeepsTheOldFile) {
  for (TFileFault Fault : gwtest::AllFileFaults) {
    SCOPED_TRACE(gwtest::FileFaultName(Fault));
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("s.ini"));
    const QByteArray Old("[A]\nKey=old\n");
    PutFile(Path, Old);
    TIniFile Ini(Path);
    for (int i = 0; i < 200; ++i) Ini.WriteString("A", QStringLiteral("K%1").arg(i), QStringLiteral("value %1").arg(i));
    // Made after the old file was read and the 200 keys were set, so the fault meets UpdateFile
    // and nothing before it.
    TFileFaults Faults(Fault, 100);
    if (gwtest::FileFaultFails(Fault)) {
      EXPECT_THROW(Ini.UpdateFile(), EWriteError);
      // The system's reason comes along, for the program to show in its own words.
      if (Fault == TFileFault::DiskFull || Fault == TFileFault::ZeroWrite || Fault == TFileFault::WriteError) try {
        // The first failure left the changes pending, so a second call tries the write again and
        // must raise again; returning quietly would mean that the changes were forgotten.
        Ini.UpdateFile();
        ADD_FAILURE() << "written at the second try";
      } catch (const EWriteError& E) {
        EXPECT_EQ(E.Cause(), QString::fromLocal8Bit(std::strerror(gwtest::FileFaultErrno(Fault))));
      }
      EXPECT_EQ(FileBytes(Path), Old);
      EXPECT_TRUE(Ini.Modified()) << "a failed save leaves the changes to write";
    } else {
      Ini.UpdateFile();
      // A second object reads the file from disk, so the values cannot come from the memory of
      // Ini. ERR is the default that would come back for a missing key.
      const TIniFile Back(Path);
      EXPECT_EQ(Back.ReadString("A", "K199", "ERR"), QStringLiteral("value 199"));
      EXPECT_EQ(Back.ReadString("A", "Key", "ERR"), QStringLiteral("old"));
    }
  }
}

}  // namespace
