#include "extensions/GWAssoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
  EXPECT_TRUE(Entry.contains("Icon=glimmerwork"));
  // The program's own kinds first, then the image types it opens.
  QString MimeLine;
  for (const QString& L : Entry)
    if (L.startsWith("MimeType=")) MimeLine = L;
  EXPECT_TRUE(MimeLine.startsWith(
      "MimeType=application/x-glimmerwork-gwi;application/x-glimmerwork-gws;application/x-glimmerwork-gwv;"));
  EXPECT_TRUE(MimeLine.endsWith(';'));
  const QStringList Types = MimeLine.mid(9).split(';', Qt::SkipEmptyParts);
  for (const char* Type : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/tiff", "image/webp"})
    EXPECT_TRUE(Types.contains(QLatin1String(Type))) << Type;
  EXPECT_EQ(Types.size(), AssociationKindCount + OpenedImageMimeTypeCount);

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

namespace {

TEST(GWAssocIcon, TheProgramsIconJoinsTheUsersIconTheme) {
  gwtest::TDesktopSession Session;
  QTemporaryDir Program;
  const QString Exe = Program.filePath("Glimmerwork");
  // No icon beside the program: nothing is written.
  RegisterAssociationsFor(Exe, true);
  EXPECT_FALSE(QFileInfo::exists(UserIconFileName()));
  // An installed layout: bin/ and share/icons/... beside it.
  QDir().mkpath(Program.filePath("bin"));
  QDir().mkpath(Program.filePath("share/icons/hicolor/scalable/apps"));
  const QByteArray Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"/>\n";
  QFile Icon(Program.filePath("share/icons/hicolor/scalable/apps/glimmerwork.svg"));
  ASSERT_TRUE(Icon.open(QIODevice::WriteOnly));
  Icon.write(Svg);
  Icon.close();
  EXPECT_EQ(FindProgramIcon(Program.filePath("bin/Glimmerwork")), QFileInfo(Icon).absoluteFilePath());
  RegisterAssociationsFor(Program.filePath("bin/Glimmerwork"), true);
  EXPECT_EQ(UserIconFileName(), Session.DataHome() + "/icons/hicolor/scalable/apps/glimmerwork.svg");
  QFile Written(UserIconFileName());
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  EXPECT_EQ(Written.readAll(), Svg);
}

}  // namespace

namespace {

// The files an installation puts in the desktop's folders say what the program writes.
TEST(GWAssocInstalled, PackageAndDesktopEntryMatchWhatTheProgramWrites) {
  EXPECT_EQ(ReadText(QStringLiteral(GW_DATA_DIR "/mime/glimmerwork.xml")), MimePackageText());
  auto Keys = [](const QString& Text) {
    QStringList Kept;
    for (const QString& L : Text.split('\n'))
      if (L.startsWith("MimeType=") || L.startsWith("Icon=") || L.startsWith("Categories=") ||
          L.startsWith("StartupWMClass="))
        Kept << L;
    return Kept;
  };
  const QStringList Installed = Keys(ReadText(QStringLiteral(GW_DATA_DIR "/glimmerwork.desktop")));
  EXPECT_EQ(Installed.size(), 4);
  EXPECT_EQ(Installed, Keys(DesktopEntryText(QStringLiteral("/usr/bin/Glimmerwork"))));
}

}  // namespace
