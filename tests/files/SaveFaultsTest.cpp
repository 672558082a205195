// Saves in every built-in format under a failing file system keep the old file and tell
// the user why; saves through a symbolic link write the file it leads to, also on
// another file system; a file planted under the layered format's old temporary name does
// not stand in the way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "FileMessagesFixture.h"
#include "controls/LibLang.h"
#include "controls/MainServices.h"
#include "document/MyGraphic.h"
#include "document/ShapeManager.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"
#include "files/IconImage.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "support/BitmapTest.h"
#include "support/FileFaults.h"

namespace {

using gwtest::TFileFault;
using gwtest::TFileFaults;

using gwtest::FileBytes;
using gwtest::PutFile;

QString SystemText(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

// The error number each failing fault leaves.
int FaultCode(TFileFault F) {
  switch (F) {
    case TFileFault::DiskFull:
    case TFileFault::ZeroWrite: return ENOSPC;
    case TFileFault::RenameFails: return EXDEV;
    default: return EIO;
  }
}

// One save of a built-in format. Save gives the message the user sees (empty when the
// save succeeded); Dispatched tells whether it goes through the files dispatch, whose
// message names the file.
struct TFormat {
  const char* Ext;
  std::function<QString(const QString&, const TBitmap&)> Save;
  bool Dispatched = true;
};

class SaveFaults : public FileMessagesTest {
 protected:
  // Every built-in format, each through the road the program saves it by.
  std::vector<TFormat> Formats() {
    const auto Dispatch = [this](const QString& Name, const TBitmap& B) {
      Messages.clear();
      TBitmap Copy;
      Copy.Assign(&B);
      return SaveBitmapFile(Name, &Copy) ? QString() : Messages.join(u'|');
    };
    const auto Layered = [this](const QString& Name, const TBitmap& B) {
      Messages.clear();
      TMyImageLayered Doc;
      Doc.AddBackground(&B, nullptr, "Fond");
      Doc.AddLayer(3, 2, clRed, TPoint{1, 1}, 100, "Calque");
      Doc.MergeLayersForPreview(false);
      QString N = Name;
      return SaveImageFile(N, Doc.Bitmap(), &Doc, QString()) ? QString() : Messages.join(u'|');
    };
    const auto Shape = [](const QString& Name, const TBitmap& B) {
      TShapeManager M;
      try {
        return M.SaveToFile(Name, TMyShape::ssEllipse, Rect(0, 0, B.Width(), B.Height())) ? QString()
                                                                                             : QStringLiteral("refused");
      } catch (const std::exception& E) {
        return WithCause(QStringLiteral("shape"), E);
      }
    };
    const auto Icon = [](const QString& Name, const TBitmap& B) {
      TIconImage I;
      I.Assign(&B);
      try {
        I.SaveToFile(Name);
        return QString();
      } catch (const std::exception& E) {
        return WithCause(QStringLiteral("icon"), E);
      }
    };
    return {{"bmp", Dispatch}, {"png", Dispatch}, {"jpg", Dispatch},     {"gif", Dispatch},
            {"gwi", Layered},  {"gws", Shape, false}, {"ico", Icon, false}};
  }
};

// A picture with detail, at most icon-sized.
std::unique_ptr<TBitmap> Picture(int W, int H) { return gwtest::TestPicture(W, H, 3); }

TEST_F(SaveFaults, EveryFormatKeepsTheOldFileAndTellsTheCause) {
  const auto B = Picture(200, 150);
  for (const TFormat& F : Formats()) {
    for (TFileFault Fault : gwtest::AllFileFaults) {
      if (!gwtest::FileFaultFails(Fault)) continue;
      SCOPED_TRACE(std::string(F.Ext) + ": " + gwtest::FileFaultName(Fault));
      QTemporaryDir Folder;
      const QString Path = Folder.filePath(QStringLiteral("old.") + QLatin1String(F.Ext));
      PutFile(Path, "the old file, kept");
      QString Message;
      {
        TFileFaults Faults(Fault, 16);  // a disk that takes 16 bytes more
        Message = F.Save(Path, *B);
      }
      EXPECT_EQ(FileBytes(Path), QByteArray("the old file, kept"));
      EXPECT_TRUE(Message.endsWith(u'\n' + SystemText(FaultCode(Fault)))) << Message.toStdString();
      if (F.Dispatched) {
        EXPECT_TRUE(Message.startsWith(QString(LibOeMsgErrorSaving).replace(QStringLiteral("%s"), Path)))
            << Message.toStdString();
      }
      EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(Path).fileName()})
          << "no temporary file stays";
    }
  }
}

// Saves through FreeImage (the library writes into memory, the program's safe writer
// writes the file) tell the cause too.
TEST_F(SaveFaults, FreeImageSavesKeepTheOldFileAndTellTheCause) {
  UnloadFreeImageLibrary();
  if (!LoadFreeImageLibrary(FreeImageSystemName)) GTEST_SKIP() << "FreeImage (libfreeimage3) is not installed";
  const auto B = Picture(60, 40);
  for (const char* Ext : {"tif", "jpg"}) {
    for (TFileFault Fault : gwtest::AllFileFaults) {
      if (!gwtest::FileFaultFails(Fault)) continue;
      SCOPED_TRACE(std::string(Ext) + ": " + gwtest::FileFaultName(Fault));
      QTemporaryDir Folder;
      const QString Path = Folder.filePath(QStringLiteral("old.") + QLatin1String(Ext));
      PutFile(Path, "the old file, kept");
      Messages.clear();
      TBitmap Copy;
      Copy.Assign(B.get());
      bool Saved;
      {
        TFileFaults Faults(Fault, 16);
        Saved = SaveBitmapFile(Path, &Copy);
      }
      EXPECT_FALSE(Saved);
      EXPECT_EQ(FileBytes(Path), QByteArray("the old file, kept"));
      ASSERT_EQ(Messages.size(), 1);
      EXPECT_TRUE(Messages[0].startsWith(QString(LibOeMsgErrorSaving).replace(QStringLiteral("%s"), Path)))
          << Messages[0].toStdString();
      EXPECT_EQ(Messages[0].count(SystemText(FaultCode(Fault))), 1) << Messages[0].toStdString();
    }
  }
  UnloadFreeImageLibrary();
}

// A folder on another file system when the machine has one that this user may write in
// (the shared memory folder), else one beside the test's own.
std::unique_ptr<QTemporaryDir> OtherFolder(const QTemporaryDir& Here, bool& OtherFileSystem) {
  auto Shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/gwtest-XXXXXX"));
  struct stat A {}, B {};
  if (Shm->isValid() && stat(QFile::encodeName(Here.path()).constData(), &A) == 0 &&
      stat(QFile::encodeName(Shm->path()).constData(), &B) == 0 && A.st_dev != B.st_dev) {
    OtherFileSystem = true;
    return Shm;
  }
  OtherFileSystem = false;
  return std::make_unique<QTemporaryDir>();
}

TEST_F(SaveFaults, SavingThroughALinkWritesTheFileItLeadsTo) {
  bool OtherFileSystem = false;
  const auto Target = OtherFolder(Dir, OtherFileSystem);
  ASSERT_TRUE(Target->isValid());
  SCOPED_TRACE(OtherFileSystem ? "target on another file system" : "target in another folder");
  const auto Small = Picture(20, 10);
  const auto Large = Picture(33, 17);
  for (const TFormat& F : Formats()) {
    SCOPED_TRACE(F.Ext);
    const QString Real = Target->filePath(QStringLiteral("real.") + QLatin1String(F.Ext));
    const QString Link = Dir.filePath(QStringLiteral("link.") + QLatin1String(F.Ext));
    ASSERT_EQ(F.Save(Real, *Small), QString());
    const QByteArray Before = FileBytes(Real);
    ASSERT_TRUE(QFile::link(Real, Link));
    EXPECT_EQ(F.Save(Link, *Large), QString());
    EXPECT_TRUE(QFileInfo(Link).isSymLink()) << "the link stays a link";
    EXPECT_NE(FileBytes(Real), Before) << "the file it leads to has the new picture";
    // Written straight to the target's folder, nothing stays in either folder.
    EXPECT_EQ(QDir(Target->path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("real.") + QLatin1String(F.Ext)});
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("link.") + QLatin1String(F.Ext)});
    QFile::remove(Link);
    QFile::remove(Real);
  }
}

TEST_F(SaveFaults, AFullDiskThroughALinkNamesTheLinkAndTheCause) {
  const QString Real = Dir.filePath(QStringLiteral("real.bin"));
  const QString Link = Dir.filePath(QStringLiteral("link.bin"));
  PutFile(Real, "old");
  ASSERT_TRUE(QFile::link(Real, Link));
  TFileFaults Faults(TFileFault::DiskFull, 10);
  try {
    WriteBytesSafely(Link, QByteArray(200000, 'x'));
    FAIL() << "the save must fail";
  } catch (const EWriteError& E) {
    EXPECT_TRUE(E.Message().contains(Link)) << E.Message().toStdString();
    EXPECT_EQ(E.Cause(), SystemText(ENOSPC));
  }
  EXPECT_EQ(FileBytes(Real), QByteArray("old"));
}

// The layered format once wrote "<name>.gwtmp" beside the file: in a shared folder anyone
// could put a folder (or a file of theirs) under that name and stop every save.
TEST_F(SaveFaults, APlantedLayeredTemporaryNameDoesNotBlockTheSave) {
  const QString Path = Dir.filePath(QStringLiteral("doc.gwi"));
  const QString Planted = Dir.filePath(QStringLiteral("doc.gwtmp"));
  ASSERT_TRUE(QDir().mkpath(Planted));
  PutFile(Planted + QStringLiteral("/inside"), "someone else's");
  const auto B = Picture(40, 30);
  TFormat Layered = Formats()[4];
  ASSERT_STREQ(Layered.Ext, "gwi");
  EXPECT_EQ(Layered.Save(Path, *B), QString());
  TMyImageLayered Back;
  Back.LoadFromFile(Path);
  EXPECT_EQ(Back.Layers()->Count(), 2);
  EXPECT_EQ(FileBytes(Planted + QStringLiteral("/inside")), QByteArray("someone else's"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.gwi")});
}

}  // namespace
