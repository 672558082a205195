// Faults of the file system injected into the safe writers (platform/FileIO.h): writes
// that come up short, a disk that fills after some bytes, a failing sync or rename.
// One object per test; the system's own calls come back when it goes.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/FileIO.h"

namespace gwtest {

enum class TFileFault { None, ShortWrites, InterruptedWrites, DiskFull, WriteError, ZeroWrite, SyncFails, RenameFails };

inline const char* FileFaultName(TFileFault F) {
  switch (F) {
    case TFileFault::None: return "none";
    case TFileFault::ShortWrites: return "short writes";
    case TFileFault::InterruptedWrites: return "interrupted writes";
    case TFileFault::DiskFull: return "disk full";
    case TFileFault::WriteError: return "write error";
    case TFileFault::ZeroWrite: return "write makes no progress";
    case TFileFault::SyncFails: return "sync fails";
    case TFileFault::RenameFails: return "rename fails";
  }
  return "?";
}

// True when a save under this fault must fail (the others only slow the writing).
inline bool FileFaultFails(TFileFault F) {
  return F != TFileFault::None && F != TFileFault::ShortWrites && F != TFileFault::InterruptedWrites;
}

// The system's error a failing fault gives (0 for one that only slows the writing); a
// write that makes no progress counts as a full disk.
inline int FileFaultErrno(TFileFault F) {
  switch (F) {
    case TFileFault::DiskFull:
    case TFileFault::ZeroWrite: return ENOSPC;
    case TFileFault::WriteError:
    case TFileFault::SyncFails: return EIO;
    case TFileFault::RenameFails: return EXDEV;
    default: return 0;
  }
}

class TFileFaults {
 public:
  explicit TFileFaults(TFileFault Fault, long DiskRoom = 10) {
    State().Fault = Fault;
    State().Room = DiskRoom;
    State().Toggle = false;
    State().Writes = 0;
    TFileWriteOps& Ops = FileWriteOps();
    Ops.Write = &FaultyWrite;
    Ops.Sync = &FaultySync;
    Ops.Rename = &FaultyRename;
  }
  ~TFileFaults() { RestoreFileWriteOps(); }
  TFileFaults(const TFileFaults&) = delete;
  TFileFaults& operator=(const TFileFaults&) = delete;

  // Calls of the write routine seen so far.
  static long Writes() { return State().Writes; }

 private:
  struct TState {
    TFileFault Fault = TFileFault::None;
    long Room = 0;  // bytes the disk still takes under DiskFull
    bool Toggle = false;
    long Writes = 0;
  };
  static TState& State() {
    static TState S;
    return S;
  }
  static ssize_t FaultyWrite(int Fd, const void* Data, size_t Count) {
    TState& S = State();
    ++S.Writes;
    switch (S.Fault) {
      case TFileFault::ShortWrites:
        return ::write(Fd, Data, Count > 3 ? 3 : Count);
      case TFileFault::InterruptedWrites:
        S.Toggle = !S.Toggle;
        if (S.Toggle) {
          errno = EINTR;
          return -1;
        }
        return ::write(Fd, Data, Count > 7 ? 7 : Count);
      case TFileFault::DiskFull: {
        // The room left is written, then the call reports a short count, then ENOSPC.
        if (S.Room <= 0) {
          errno = ENOSPC;
          return -1;
        }
        const size_t Part = Count > size_t(S.Room) ? size_t(S.Room) : Count;
        S.Room -= long(Part);
        return ::write(Fd, Data, Part);
      }
      case TFileFault::WriteError:
        errno = EIO;
        return -1;
      case TFileFault::ZeroWrite:
        return 0;
      default:
        return ::write(Fd, Data, Count);
    }
  }
  static int FaultySync(int Fd) {
    if (State().Fault == TFileFault::SyncFails) {
      errno = EIO;
      return -1;
    }
    return ::fsync(Fd);
  }
  static int FaultyRename(const char* From, const char* To) {
    if (State().Fault == TFileFault::RenameFails) {
      errno = EXDEV;
      return -1;
    }
    return std::rename(From, To);
  }
};

inline const TFileFault AllFileFaults[] = {TFileFault::ShortWrites, TFileFault::InterruptedWrites, TFileFault::DiskFull,
                                           TFileFault::WriteError,  TFileFault::ZeroWrite,         TFileFault::SyncFails,
                                           TFileFault::RenameFails};

// The bytes of a file ("<missing>" when it cannot be read), and a file written whole.
inline QByteArray FileBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

inline void PutFile(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(F.write(Bytes), Bytes.size());
}

}  // namespace gwtest
