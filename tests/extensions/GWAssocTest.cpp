/*
 * Checks how the program makes itself known to the desktop: RegisterAssociationsFor writes a MIME
 * package, a desktop entry, the defaults in mimeapps.list and an icon if there is one, then calls
 * the tools that refresh the databases. Registrations run inside a TDesktopSession, so the files
 * land in a temporary folder and the tool calls are recorded, not run. The tests read the files
 * back and compare them with what the user had chosen before or what an installation already
 * holds. The last test ties the data files meant for installation to the texts the program
 * generates.
 */
#include "extensions/GWAssoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DesktopSession.h"
#include "extensions/DesktopCommands.h"

namespace {

using gwtest::TDesktopSession;

// A missing file reads as empty text, just like an empty one, so tests that care whether a file is
// there ask QFile::exists.
QString ReadText(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(F.readAll());
}

// Replaces the whole file. The folders are made first because a new session has only its temporary
// root. The function must return void for ASSERT_TRUE to compile in it.
void WriteText(const QString& FileName, const QString& Text) {
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QFile F(FileName);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Text.toUtf8());
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty session; the
// environment comes back when the member is destroyed, after TearDown.
class GWAssocTest : public ::testing::Test {
 protected:
  // The path is a global that outlives the fixture, so a value set by one test would reach the
  // next.
  void TearDown() override { AssocProgramPath.clear(); }
  TDesktopSession Session;
};

TEST_F(GWAssocTest, FirstStartWritesTypesEntryDefaultsAndRefreshesTheDatabases) {
  // The blank in the folder name shows that the path stays one quoted argument in the Exec line.
  RegisterAssociationsFor(QStringLiteral("/opt/glimmer work/Glimmerwork"), true);

  EXPECT_EQ(MimePackageFileName(), Session.DataHome() + "/mime/packages/glimmerwork.xml");
  const QString Package = ReadText(MimePackageFileName());
  // Only telling pieces are looked for here; the full text is compared with the installed package
  // in the last test.
  for (const char* Expected :
       {"<mime-type type=\"application/x-glimmerwork-gwi\">", "<glob pattern=\"*.gwi\"/>",
        "<comment>Glimmerwork image</comment>", "<comment xml:lang=\"fr\">Image Glimmerwork</comment>",
        "<mime-type type=\"application/x-glimmerwork-gws\">", "<glob pattern=\"*.gws\"/>",
        "<comment>Glimmerwork selection shape</comment>", "<mime-type type=\"application/x-glimmerwork-gwv\">",
        "<glob pattern=\"*.gwv\"/>", "<comment>Glimmerwork vector path</comment>"})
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
  // Nine characters are the length of "MimeType=". The closing semicolon would give an empty last
  // part, which is skipped so that the count below is right.
  const QStringList Types = MimeLine.mid(9).split(';', Qt::SkipEmptyParts);
  for (const char* Type : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/tiff", "image/webp"})
    EXPECT_TRUE(Types.contains(QLatin1String(Type))) << Type;
  // The sum catches a type that is added or dropped without being in the lists above.
  EXPECT_EQ(Types.size(), AssociationKindCount + OpenedImageMimeTypes().size());

  EXPECT_EQ(MimeAppsFileName(), Session.ConfigHome() + "/mimeapps.list");
  EXPECT_EQ(ReadText(MimeAppsFileName()),
            "[Default Applications]\n"
            "application/x-glimmerwork-gwi=glimmerwork.desktop;\n"
            "application/x-glimmerwork-gws=glimmerwork.desktop;\n"
            "application/x-glimmerwork-gwv=glimmerwork.desktop;\n");

  // Each call is the program followed by its arguments. Comparing whole lists fixes the number of
  // calls and their order as well.
  const std::vector<QStringList> Expected = {
      {"update-mime-database", Session.DataHome() + "/mime"},
      {"update-desktop-database", Session.DataHome() + "/applications"},
  };
  EXPECT_EQ(Session.Calls, Expected);
}

TEST_F(GWAssocTest, ADefaultTheUserChoseIsKeptAndEveryOtherLineToo) {
  // The user chose another program for layered images and this one for paths; the
  // selection shapes have no default yet.
  const QString Before =
      "# my associations\n"
      "[Added Associations]\n"
      "text/plain=gedit.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=gedit.desktop;\n"
      "application/x-glimmerwork-gwi=otherpaint.desktop;\n"
      "application/x-glimmerwork-gwv=viewer.desktop;glimmerwork.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "image/png=viewer.desktop;\n";
  WriteText(MimeAppsFileName(), Before);

  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  // Even with force set, only the missing gws line is added, after the group's last entry and
  // before the blank line that ends it. The gwv list names this program second and keeps that
  // order.
  const QString After =
      "# my associations\n"
      "[Added Associations]\n"
      "text/plain=gedit.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=gedit.desktop;\n"
      "application/x-glimmerwork-gwi=otherpaint.desktop;\n"
      "application/x-glimmerwork-gwv=viewer.desktop;glimmerwork.desktop;\n"
      "application/x-glimmerwork-gws=glimmerwork.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "image/png=viewer.desktop;\n";
  EXPECT_EQ(ReadText(MimeAppsFileName()), After);
  EXPECT_FALSE(IsOwnAssociation("gwi"));
  EXPECT_EQ(ReadExtensionValue("gwi"), "otherpaint.desktop;");
  EXPECT_TRUE(IsOwnAssociation("gws"));

  // Every later start leaves the user's choice as it is.
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_EQ(ReadText(MimeAppsFileName()), After);

  // A default of the program that the user emptied is the program's to set again.
  WriteText(MimeAppsFileName(), "[Default Applications]\napplication/x-glimmerwork-gwi=\n");
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_EQ(ReadExtensionValue("gwi"), "glimmerwork.desktop;");
}

// Without force, a gwi default that is already the program's stops the whole registration,
// although gws and gwv have none yet. When gwi belongs to another program, the files and the
// missing defaults are written, but gwi itself stays as chosen.
TEST_F(GWAssocTest, WithoutForceAnOwnAssociationIsLeftAlone) {
  WriteText(MimeAppsFileName(), "[Default Applications]\napplication/x-glimmerwork-gwi=glimmerwork.desktop;\n");
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), false);
  EXPECT_FALSE(QFile::exists(DesktopEntryFileName()));
  EXPECT_TRUE(Session.Calls.empty());

  WriteText(MimeAppsFileName(), "[Default Applications]\napplication/x-glimmerwork-gwi=otherpaint.desktop;\n");
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), false);
  EXPECT_TRUE(QFile::exists(DesktopEntryFileName()));
  // Extensions are looked up without regard to case, and with or without the leading dot.
  EXPECT_EQ(ReadExtensionValue(".GWI"), "otherpaint.desktop;");
  EXPECT_EQ(ReadExtensionValue(".gws"), "glimmerwork.desktop;");
  // Both calls come from the second registration, since the first made none.
  EXPECT_EQ(Session.Calls.size(), 2u);
}

TEST_F(GWAssocTest, MissingDatabaseToolsAreNoError) {
  // A default-made result replaces the session's own answer, which reports a started program with
  // exit code 0. The files and defaults must be written all the same.
  Session.Answer = [](const QString&, const QStringList&) { return TCommandResult{}; };
  RegisterAssociationsFor(QStringLiteral("/usr/bin/Glimmerwork"), true);
  EXPECT_TRUE(IsOwnAssociation("gws"));
  EXPECT_TRUE(QFile::exists(MimePackageFileName()));
}

TEST_F(GWAssocTest, UnknownKindsAndExtensionsWriteNothing) {
  // The kinds are registered directly here, not through RegisterAssociationsFor, so the test sets
  // the program path itself.
  AssocProgramPath = QStringLiteral("/usr/bin/Glimmerwork");
  // Valid kinds run from 0 to 2, so 3 and -1 lie just outside. Kind 1, used below, is the
  // selection shape, gws.
  RegisterFileKind(3);
  RegisterFileKind(-1);
  // An extension that is not one of the program's kinds gets no default, even with a valid MIME
  // type.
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
  // Two rules of the desktop entry format apply in turn. Inside the quotes a backslash goes before
  // a quote, backtick, dollar or backslash; then each backslash is doubled, as in any string
  // value. So a dollar gets two backslashes before it, and a single backslash becomes two, then
  // four. A percent sign is doubled because it would otherwise start a field code such as %F.
  // Semicolon, bar and ampersand need nothing inside quotes.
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
  // The value may be a list, and one entry of the program's anywhere in it is enough, in upper or
  // lower case. The bare name without ".desktop" does not count.
  EXPECT_TRUE(IsOwnProgId("other.desktop;GLIMMERWORK.desktop;"));
  EXPECT_FALSE(IsOwnProgId("glimmerwork"));
  EXPECT_FALSE(IsOwnProgId("otherpaint.desktop;"));
  EXPECT_FALSE(IsOwnProgId(""));
  EXPECT_EQ(NormalizeExtension("GWI"), ".gwi");
  EXPECT_EQ(NormalizeExtension(".Gws"), ".gws");
}

}  // namespace

namespace {

// Writes the bytes as they are, without a text conversion, and makes the folders above the file,
// which the nested share paths below rely on.
void WriteBytes(const QString& FileName, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QFile F(FileName);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

const QByteArray TestSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"/>\n";

// Run from its build folder, the program puts its icon in the user's icon theme.
TEST(GWAssocIcon, TheBuiltProgramsIconJoinsTheUsersIconTheme) {
  gwtest::TDesktopSession Session;
  QTemporaryDir Program;
  // The program file itself is never created: its path alone is enough to find an icon beside it.
  const QString Exe = Program.filePath("Glimmerwork");
  // No icon beside the program: nothing is written.
  RegisterAssociationsFor(Exe, true);
  EXPECT_FALSE(QFileInfo::exists(UserIconFileName()));
  WriteBytes(Program.filePath("glimmerwork.svg"), TestSvg);
  EXPECT_EQ(FindProgramIcon(Exe), QFileInfo(Program.filePath("glimmerwork.svg")).absoluteFilePath());
  RegisterAssociationsFor(Exe, true);
  EXPECT_EQ(UserIconFileName(), Session.DataHome() + "/icons/hicolor/scalable/apps/glimmerwork.svg");
  QFile Written(UserIconFileName());
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  EXPECT_EQ(Written.readAll(), TestSvg);
}

// An installed program finds in its share folder what the desktop needs, and writes none
// of it again under the user's home; what the installation lacks it still writes.
TEST(GWAssocIcon, AnInstalledProgramWritesNothingItsInstallationProvides) {
  // Each flag does two jobs: it puts the file into the made-up installation, and it tells that the
  // user's copy must then be absent.
  struct Case {
    const char* Name;
    bool Entry, Package, Icon;
  } Cases[] = {
      {"everything installed", true, true, true},
      {"only the icon installed", false, false, true},
      {"no desktop entry installed", false, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new session for each case, so files and calls left by one cannot satisfy the next.
    gwtest::TDesktopSession Session;
    QTemporaryDir Prefix;
    const QString Exe = Prefix.filePath("bin/Glimmerwork");
    // This also creates the bin folder, whose name marks the prefix as an installation.
    WriteBytes(Exe, "program");
    if (C.Entry) WriteBytes(Prefix.filePath("share/applications/glimmerwork.desktop"), "[Desktop Entry]\n");
    if (C.Package) WriteBytes(Prefix.filePath("share/mime/packages/glimmerwork.xml"), "<mime-info/>\n");
    if (C.Icon) WriteBytes(Prefix.filePath("share/icons/hicolor/scalable/apps/glimmerwork.svg"), TestSvg);
    EXPECT_EQ(InstalledShareFolder(Exe), QDir::cleanPath(Prefix.filePath("share")));
    EXPECT_EQ(InstallationProvides(Exe, "applications/glimmerwork.desktop"), C.Entry);

    RegisterAssociationsFor(Exe, true);
    EXPECT_EQ(QFileInfo::exists(DesktopEntryFileName()), !C.Entry);
    EXPECT_EQ(QFileInfo::exists(MimePackageFileName()), !C.Package);
    EXPECT_EQ(QFileInfo::exists(UserIconFileName()), !C.Icon);
    // A database of the user's folders is made only for a file written there.
    QStringList Run;
    // Only the program names are kept; the arguments are checked by the first-start test.
    for (const QStringList& Call : Session.Calls) Run << Call.value(0);
    EXPECT_EQ(Run.contains("update-mime-database"), !C.Package);
    EXPECT_EQ(Run.contains("update-desktop-database"), !C.Entry);
    // The defaults are still the program's where the user set none.
    EXPECT_TRUE(IsOwnAssociation("gwi"));
    // The defaults written just before do not disturb this check, because they go to the config
    // folder, which lies beside the data folder.
    if (C.Entry && C.Package && C.Icon) {
      // Under the user's data folder nothing at all.
      EXPECT_FALSE(QFileInfo::exists(Session.DataHome()));
    }
  }
  // A folder named otherwise than "bin" is no installation.
  QTemporaryDir Build;
  // The share folder does exist here, so it is the name "src" alone that rules the installation
  // out.
  QDir().mkpath(Build.filePath("share"));
  EXPECT_EQ(InstalledShareFolder(Build.filePath("src/Glimmerwork")), QString());
}

}  // namespace

namespace {

// The files an installation puts in the desktop's folders say what the program writes.
TEST(GWAssocInstalled, PackageAndDesktopEntryMatchWhatTheProgramWrites) {
  // The texts must match exactly, so a change to MimePackageText has to be made in the installed
  // file too. A file that cannot be read gives empty text and fails here.
  EXPECT_EQ(ReadText(QStringLiteral(GW_DATA_DIR "/mime/glimmerwork.xml")), MimePackageText());
  // Drops the Exec line and empty lines but keeps the order, so the remaining keys must also stand
  // in the same sequence.
  auto Keys = [](const QString& Text) {
    QStringList Kept;
    for (const QString& L : Text.split('\n'))
      if (!L.startsWith("Exec=") && !L.isEmpty()) Kept << L;
    return Kept;
  };
  // Every key but the command, which names the program by its path only when it runs
  // from its build folder.
  const QStringList Installed = Keys(ReadText(QStringLiteral(GW_DATA_DIR "/glimmerwork.desktop")));
  // Each key must occur exactly once, since the comparison below would also pass if both texts
  // lacked it. The anchor and the equals sign keep translated keys such as "Comment[fr]=" out of
  // the count.
  for (const char* Key : {"MimeType=", "Icon=", "Categories=", "StartupWMClass=", "Comment=", "Keywords="})
    EXPECT_EQ(Installed.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(Key))).size(), 1)
        << Key;
  // Any program path would do, because it shows only in the Exec line that Keys leaves out.
  EXPECT_EQ(Installed, Keys(DesktopEntryText(QStringLiteral("/usr/bin/Glimmerwork"))));
}

}  // namespace
