// The start-up registration touches the desktop only when something changed: a file is
// written only when what it holds differs, a database is refreshed only when a file it is
// made from was written (or it was never made). And each of the program's files is known by
// its signature, so one that lost its extension is still the program's kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DesktopSession.h"
#include "document/MyGraphic.h"
#include "document/PathData.h"
#include "document/ShapeManager.h"
#include "extensions/DesktopCommands.h"
#include "extensions/GWAssoc.h"

namespace {

using gwtest::TDesktopSession;

// The file's identity on the disk: a file written again through a temporary file and a
// rename gets a new one.
ino_t Inode(const QString& FileName) {
  struct stat St {};
  if (stat(QFile::encodeName(FileName).constData(), &St) != 0) return 0;
  return St.st_ino;
}

QStringList Programs(const std::vector<QStringList>& Calls) {
  QStringList P;
  for (const QStringList& C : Calls) P << C.value(0);
  return P;
}

class AssocRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tools leave their caches, as the real ones do.
    Session.Answer = [this](const QString& Program, const QStringList& Args) {
      const QString Cache = Program == u"update-mime-database" ? QStringLiteral("/mime.cache")
                                                                : QStringLiteral("/mimeinfo.cache");
      QDir().mkpath(Args.value(0));
      QFile F(Args.value(0) + Cache);
      EXPECT_TRUE(F.open(QIODevice::WriteOnly));
      TCommandResult R;
      R.Started = true;
      R.ExitCode = 0;
      return R;
    };
  }
  void TearDown() override { AssocProgramPath.clear(); }
  QStringList Written() const {
    return {MimePackageFileName(), DesktopEntryFileName(), MimeAppsFileName()};
  }
  std::vector<ino_t> Inodes() const {
    std::vector<ino_t> I;
    for (const QString& F : Written()) I.push_back(Inode(F));
    return I;
  }
  TDesktopSession Session;
};

TEST_F(AssocRefresh, AStartWithNothingChangedWritesAndRunsNothing) {
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_EQ(Programs(Session.Calls), (QStringList{"update-mime-database", "update-desktop-database"}));
  const std::vector<ino_t> Before = Inodes();
  for (ino_t I : Before) ASSERT_NE(I, ino_t(0));

  Session.Calls.clear();
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_TRUE(Session.Calls.empty());
  EXPECT_EQ(Inodes(), Before);
}

TEST_F(AssocRefresh, OnlyTheDatabaseOfAChangedFileIsRefreshed) {
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  const std::vector<ino_t> Before = Inodes();

  // The program moved: its desktop entry changes, the types do not.
  Session.Calls.clear();
  RegisterAssociationsFor(QStringLiteral("/opt/glimmerwork/bin/Glimmerwork"), true);
  EXPECT_EQ(Programs(Session.Calls), QStringList{"update-desktop-database"});
  const std::vector<ino_t> After = Inodes();
  EXPECT_EQ(After[0], Before[0]);
  EXPECT_NE(After[1], Before[1]);
  EXPECT_EQ(After[2], Before[2]);

  // An older package of the program's types is replaced and the type database remade.
  QFile Package(MimePackageFileName());
  ASSERT_TRUE(Package.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Package.write("<?xml version=\"1.0\"?>\n<mime-info/>\n");
  Package.close();
  Session.Calls.clear();
  RegisterAssociationsFor(QStringLiteral("/opt/glimmerwork/bin/Glimmerwork"), true);
  EXPECT_EQ(Programs(Session.Calls), QStringList{"update-mime-database"});

  // A database that was never made (its tool was missing then) is made now.
  ASSERT_TRUE(QFile::remove(Session.DataHome() + "/applications/mimeinfo.cache"));
  Session.Calls.clear();
  RegisterAssociationsFor(QStringLiteral("/opt/glimmerwork/bin/Glimmerwork"), true);
  EXPECT_EQ(Programs(Session.Calls), QStringList{"update-desktop-database"});
}

TEST_F(AssocRefresh, ADefaultAlreadyTheProgramsLeavesTheUsersListUntouched) {
  const QByteArray List =
      "[Default Applications]\n"
      "application/x-glimmerwork-gwi=glimmerwork.desktop;\n"
      "application/x-glimmerwork-gws=glimmerwork.desktop;\n"
      "application/x-glimmerwork-gwv=glimmerwork.desktop;\n";
  QDir().mkpath(Session.ConfigHome());
  QFile F(MimeAppsFileName());
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(List);
  F.close();
  const ino_t Before = Inode(MimeAppsFileName());
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_EQ(Inode(MimeAppsFileName()), Before);
}

// --- The signature of the layered file.

TEST(LayeredFileSignature, EachTypeMatchesWhatItsWriterPutsFirst) {
  QTemporaryDir Dir;
  // Each kind written by the program's own writer, into a file without extension.
  const QString Layered = Dir.filePath(QStringLiteral("picture"));
  TMyImageLayered Doc;
  Doc.AddBackground(4, 3, clRed, QStringLiteral("#0"));
  Doc.SaveToFile(Layered);
  const QString Shape = Dir.filePath(QStringLiteral("shape"));
  TShapeManager Manager;
  ASSERT_TRUE(Manager.SaveToFile(Shape, TMyShape::ssEllipse, TRect{0, 0, 40, 30}));
  const QString Path = Dir.filePath(QStringLiteral("path"));
  TPathData Vertices;
  for (const TPoint P : {TPoint{0, 0}, TPoint{30, 10}, TPoint{12, 25}}) {
    TPathVertexData V;
    V.PP = P;
    Vertices.Vertices.push_back(V);
  }
  ASSERT_TRUE(SavePathFile(Vertices, Path));

  const struct {
    const char* MimeType;
    QString File;
  } Cases[] = {{"application/x-glimmerwork-gwi", Layered},
               {"application/x-glimmerwork-gws", Shape},
               {"application/x-glimmerwork-gwv", Path}};
  ASSERT_EQ(std::size(Cases), size_t(AssociationKindCount));
  for (int Kind = 0; Kind < AssociationKindCount; ++Kind) {
    const TAssociationRow& Row = AssociationTable[Kind];
    SCOPED_TRACE(Row.MimeType);
    EXPECT_STREQ(Row.MimeType, Cases[Kind].MimeType);
    ASSERT_NE(Row.Magic, nullptr);
    QFile Saved(Cases[Kind].File);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QByteArray Head = Saved.read(64);
    EXPECT_TRUE(Head.startsWith(QByteArray(Row.Magic))) << Head.toStdString();
    // No kind's signature begins another's file.
    for (int Other = 0; Other < AssociationKindCount; ++Other)
      if (Other != Kind) {
        EXPECT_FALSE(Head.startsWith(QByteArray(AssociationTable[Other].Magic)));
      }
    EXPECT_TRUE(MimePackageText().contains(
        QStringLiteral("<match type=\"string\" offset=\"0\" value=\"%1\"/>").arg(QLatin1String(Row.Magic))));
  }
}

// The shared-mime-info compiler takes the package and keeps the rule.
TEST(LayeredFileSignature, TheDesktopsTypeDatabaseKeepsTheRule) {
  if (!RunDesktopCommand(QStringLiteral("update-mime-database"), {QStringLiteral("-v")}).Started)
    GTEST_SKIP() << "update-mime-database is not installed";
  QTemporaryDir Dir;
  const QString Mime = Dir.filePath(QStringLiteral("mime"));
  ASSERT_TRUE(QDir().mkpath(Mime + QStringLiteral("/packages")));
  QFile Package(Mime + QStringLiteral("/packages/glimmerwork.xml"));
  ASSERT_TRUE(Package.open(QIODevice::WriteOnly));
  Package.write(MimePackageText().toUtf8());
  Package.close();
  const TCommandResult R = RunDesktopCommand(QStringLiteral("update-mime-database"), {Mime});
  ASSERT_EQ(R.ExitCode, 0);
  QFile Magic(Mime + QStringLiteral("/magic"));
  ASSERT_TRUE(Magic.open(QIODevice::ReadOnly));
  const QByteArray Rules = Magic.readAll();
  for (const TAssociationRow& Row : AssociationTable) {
    EXPECT_TRUE(Rules.contains(QByteArray("[50:") + Row.MimeType + ']')) << Row.MimeType;
    EXPECT_TRUE(Rules.contains(Row.Magic)) << Row.Magic;
  }
}

}  // namespace
