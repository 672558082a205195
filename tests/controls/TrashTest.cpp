// Sending a file to the trash when the user's data folder does not exist yet: the trash
// is made there, and nothing is ever written into the current folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "controls/FoncUtils.h"

namespace {

TEST(Trash, AMissingDataFolderIsMadeAndTheCurrentFolderLeftAlone) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString File = Dir.filePath(QStringLiteral("picture.png"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("picture");
  }
  const QByteArray OldData = qgetenv("XDG_DATA_HOME");
  const bool DataWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  const QString OldCurrent = QDir::currentPath();
  const QString Current = Dir.filePath(QStringLiteral("current"));
  ASSERT_TRUE(QDir().mkpath(Current));
  ASSERT_TRUE(QDir::setCurrent(Current));
  qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("fresh/home/data"))));

  EXPECT_TRUE(DeleteToRecycleBin(File, false));

  QDir::setCurrent(OldCurrent);
  if (DataWasSet) qputenv("XDG_DATA_HOME", OldData);
  else qunsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(QFile::exists(File));
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("fresh/home/data/Trash/files/picture.png"))));
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("fresh/home/data/Trash/info/picture.png.trashinfo"))));
  EXPECT_TRUE(QDir(Current).isEmpty());
}

}  // namespace
