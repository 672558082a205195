#include "extensions/GWAssoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DesktopSession.h"
#include "extensions/DesktopCommands.h"

namespace {

using gwtest::TDesktopSession;

QString ReadText(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(F.readAll());
}

void WriteText(const QString& FileName, const QString& Text) {
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QFile F(FileName);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Text.toUtf8());
}

class GWAssocTest : public ::testing::Test {
 protected:
  void TearDown() override { AssocProgramPath.clear(); }
  TDesktopSession Session;
};

TEST_F(GWAssocTest, FirstStartWritesTypesEntryDefaultsAndRefreshesTheDatabases) {
  RegisterAssociationsFor(QStringLiteral("/opt/glimmer work/Glimmerwork"), true);

  EXPECT_EQ(MimePackageFileName(), Session.DataHome() + "/mime/packages/glimmerwork.xml");
  const QString Package = ReadText(MimePackageFileName());
  for (const char* Expected :
       {"<mime-type type=\"application/x-glimmerwork-gwi\">", "<glob pattern=\"*.gwi\"/>",
        "<comment>Glimmerwork 11</comment>", "<mime-type type=\"application/x-glimmerwork-gws\">",
        "<glob pattern=\"*.gws\"/>", "<comment>Glimmerwork Selection</comment>",
        "<mime-type type=\"application/x-glimmerwork-gwv\">", "<glob pattern=\"*.gwv\"/>",
        "<comment>Glimmerwork Vectorial</comment>"})
    EXPECT_TRUE(Package.contains(QLatin1String(Expected))) << Expected;

  EXPECT_EQ(DesktopEntryFileName(), Session.DataHome() + "/applications/glimmerwork.desktop");
  const QStringList Entry = ReadText(DesktopEntryFileName()).split('\n');
  EXPECT_EQ(Entry.value(0), "[Desktop Entry]");
  EXPECT_TRUE(Entry.contains("Exec=\"/opt/glimmer work/Glimmerwork\" %F"));
  EXPECT_TRUE(Entry.contains(
      "MimeType=application/x-glimmerwork-gwi;application/x-glimmerwork-gws;application/x-glimmerwork-gwv;"));

  EXPECT_EQ(MimeAppsFileName(), Session.ConfigHome() + "/mimeapps.list");
  EXPECT_EQ(ReadText(MimeAppsFileName()),
            "[Default Applications]\n"
            "application/x-glimmerwork-gwi=glimmerwork.desktop;\n"
            "application/x-glimmerwork-gws=glimmerwork.desktop;\n"
            "application/x-glimmerwork-gwv=glimmerwork.desktop;\n");

  const std::vector<QStringList> Expected = {
      {"update-mime-database", Session.DataHome() + "/mime"},
      {"update-desktop-database", Session.DataHome() + "/applications"},
  };
  EXPECT_EQ(Session.Calls, Expected);
}

TEST_F(GWAssocTest, ForeignDefaultIsBackedUpOnceAndEveryOtherLineKept) {
  const QString Before =
      "# my associations\n"
      "[Added Associations]\n"
      "text/plain=gedit.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=gedit.desktop;\n"
      "application/x-glimmerwork-gwi=otherpaint.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "image/png=viewer.desktop;\n";
  WriteText(MimeAppsFileName(), Before);

  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  const QString After =
      "# my associations\n"
      "[Added Associations]\n"
      "text/plain=gedit.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=gedit.desktop;\n"
      "application/x-glimmerwork-gwi=glimmerwork.desktop;\n"
      "application/x-glimmerwork-gws=glimmerwork.desktop;\n"
      "application/x-glimmerwork-gwv=glimmerwork.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "image/png=viewer.desktop;\n"
      "\n"
      "[Glimmerwork.bak]\n"
      "application/x-glimmerwork-gwi=otherpaint.desktop;\n";
  EXPECT_EQ(ReadText(MimeAppsFileName()), After);
  EXPECT_TRUE(IsOwnAssociation("gwi"));

  // A later start finds its own default: the backup keeps the foreign one.
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_EQ(ReadText(MimeAppsFileName()), After);
}

TEST_F(GWAssocTest, WithoutForceAnOwnAssociationIsLeftAlone) {
  WriteText(MimeAppsFileName(), "[Default Applications]\napplication/x-glimmerwork-gwi=glimmerwork.desktop;\n");
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), false);
  EXPECT_FALSE(QFile::exists(DesktopEntryFileName()));
  EXPECT_TRUE(Session.Calls.empty());

  WriteText(MimeAppsFileName(), "[Default Applications]\napplication/x-glimmerwork-gwi=otherpaint.desktop;\n");
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), false);
  EXPECT_TRUE(QFile::exists(DesktopEntryFileName()));
  EXPECT_EQ(ReadExtensionValue(".GWI"), "glimmerwork.desktop;");
  EXPECT_EQ(Session.Calls.size(), 2u);
}

TEST_F(GWAssocTest, MissingDatabaseToolsAreNoError) {
  Session.Answer = [](const QString&, const QStringList&) { return TCommandResult{}; };
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_TRUE(IsOwnAssociation("gws"));
  EXPECT_TRUE(QFile::exists(MimePackageFileName()));
}

TEST_F(GWAssocTest, UnknownKindsAndExtensionsWriteNothing) {
  AssocProgramPath = QStringLiteral("/usr/bin/Glimmerwork");
  RegisterFileKind(3);
  RegisterFileKind(-1);
  AssignExtension("png", "image/png");
  EXPECT_FALSE(QFile::exists(MimeAppsFileName()));
  RegisterFileKind(1);
  EXPECT_EQ(ReadText(MimeAppsFileName()), "[Default Applications]\napplication/x-glimmerwork-gws=glimmerwork.desktop;\n");
  EXPECT_EQ(ReadExtensionValue("png"), "");
}

TEST(GWAssoc, ExecArgumentQuoting) {
  struct Case {
    const char* Path;
    const char* Expected;
  };
  const Case Cases[] = {
      {"/usr/bin/Glimmerwork", "\"/usr/bin/Glimmerwork\""},
      {"/opt/my apps/Glimmerwork", "\"/opt/my apps/Glimmerwork\""},
      {"/opt/a\"b/G", "\"/opt/a\\\\\"b/G\""},
      {"/opt/$HOME/G", "\"/opt/\\\\$HOME/G\""},
      {"/opt/`id`/G", "\"/opt/\\\\`id\\\\`/G\""},
      {"/opt/a\\b/G", "\"/opt/a\\\\\\\\b/G\""},
      {"/opt/100%/G", "\"/opt/100%%/G\""},
      {"/opt/a;b|c&d/G", "\"/opt/a;b|c&d/G\""},
  };
  for (const Case& C : Cases) EXPECT_EQ(QuoteExecArgument(QString::fromUtf8(C.Path)), QString::fromUtf8(C.Expected)) << C.Path;
}

TEST(GWAssoc, OwnNamesAndExtensions) {
  EXPECT_TRUE(IsOwnProgId("Glimmerwork.Gwi"));
  EXPECT_TRUE(IsOwnProgId("glimmerwork.desktop;"));
  EXPECT_TRUE(IsOwnProgId("other.desktop;GLIMMERWORK.desktop;"));
  EXPECT_FALSE(IsOwnProgId("glimmerwork"));
  EXPECT_FALSE(IsOwnProgId("otherpaint.desktop;"));
  EXPECT_FALSE(IsOwnProgId(""));
  EXPECT_EQ(NormalizeExtension("GWI"), ".gwi");
  EXPECT_EQ(NormalizeExtension(".Gws"), ".gws");
}

}  // namespace
