// The private temporary folder: the user's folder under the system's temporary folder
// when its name is free or theirs; when someone else holds the name, the same folder of
// the user's own at every start, so that nothing new is left behind each time.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"

namespace {

mode_t Mode(const QString& Path) {
  struct stat St {};
  return lstat(QFile::encodeName(Path).constData(), &St) == 0 ? (St.st_mode & 0777) : mode_t(-1);
}

TEST(PrivateTempFolder, ANameHeldByAnotherIsNeverUsedAndNothingNewIsLeftAtEachStart) {
  const QString OwnName = QStringLiteral("glimmerwork-%1").arg(getuid());
  struct Case {
    const char* Title;
    // Puts something under the name in the temporary folder; false when it cannot here.
    std::function<bool(const QString& Temp, const QString& Elsewhere)> Hold;
    bool OwnFolderUsed;
  };
  const Case Cases[] = {
      {"the name is free", [](const QString&, const QString&) { return true; }, true},
      {"the user's own folder open to others",
       [&](const QString& Temp, const QString&) {
         return QDir(Temp).mkdir(OwnName) && chmod(QFile::encodeName(Temp + u'/' + OwnName).constData(), 0755) == 0;
       },
       true},
      {"a link to a folder elsewhere",
       [&](const QString& Temp, const QString& Elsewhere) { return QFile::link(Elsewhere, Temp + u'/' + OwnName); },
       false},
      {"a file", [&](const QString& Temp, const QString&) {
         QFile F(Temp + u'/' + OwnName);
         return F.open(QIODevice::WriteOnly);
       },
       false},
      // Only the administrator can give a folder to another user.
      {"another user's folder",
       [&](const QString& Temp, const QString&) {
         const QString P = Temp + u'/' + OwnName;
         return getuid() == 0 && QDir(Temp).mkdir(OwnName) && chown(QFile::encodeName(P).constData(), 65534, 65534) == 0 &&
                chmod(QFile::encodeName(P).constData(), 0700) == 0;
       },
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    QTemporaryDir Temp, User, Elsewhere;
    ASSERT_TRUE(Temp.isValid() && User.isValid() && Elsewhere.isValid());
    if (!C.Hold(Temp.path(), Elsewhere.path())) {
      ASSERT_NE(getuid(), 0u) << "only a case of the administrator may be left out";
      continue;
    }
    const QStringList Before = QDir(Temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    const QString UserFolder = User.filePath(QStringLiteral("cache/glimmerwork"));
    const QString Expected =
        C.OwnFolderUsed ? Temp.filePath(OwnName) : UserFolder + QStringLiteral("/glimmerwork-tmp");
    // Three starts: the same folder each time.
    for (int Start = 0; Start < 3; ++Start) EXPECT_EQ(ChoosePrivateTempFolder(Temp.path(), UserFolder), Expected);
    EXPECT_EQ(Mode(Expected), mode_t(0700));
    QStringList After = QDir(Temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QStringList Wanted = Before;
    if (!Wanted.contains(OwnName)) Wanted << OwnName;
    Wanted.sort();
    After.sort();
    EXPECT_EQ(After, Wanted) << "nothing else made in the temporary folder";
    // What another holds is left as it was.
    EXPECT_TRUE(QDir(Elsewhere.path()).isEmpty());
  }
}

}  // namespace
