// The shell extension library and the thumbnailer it installs: the entry in the user's
// data folder, the calls through the program's loader, and the thumbnailer run the way a
// file manager runs it on a good and a damaged layered file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "document/MyGraphic.h"
#include "document/PathData.h"
#include "document/ShapeManager.h"
#include "extensions/ShellExtension.h"
#include "extensions/ThumbnailerEntry.h"
#include "files/ThumbnailScan.h"
#include "platform/ProgramVersion.h"
#include "support/BitmapTest.h"

namespace {

class ShellExtensionTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QByteArray SavedData;
  bool DataWasSet = false;
  QString PluginDir;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    DataWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    SavedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("data"))));
    // The library as the build puts it: in the plug-ins folder beside the thumbnailer.
    PluginDir = QFileInfo(QStringLiteral(GW_SHELLEXT_FILE)).absolutePath();
  }
  void TearDown() override {
    if (DataWasSet) qputenv("XDG_DATA_HOME", SavedData);
    else qunsetenv("XDG_DATA_HOME");
  }
  QString EntryFile() const { return Dir.filePath(QStringLiteral("data/thumbnailers/glimmerwork.thumbnailer")); }
  QString EntryText() const {
    QFile F(EntryFile());
    return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
  }

  // A layered file of two layers, written by the program's writer, Scale times the size
  // of the first one.
  QString WriteLayered(const QString& Name, int Scale = 1) {
    TMyImageLayered Image;
    const int W = 120 * Scale, H = 80 * Scale;
    auto Bkg = gwtest::MakeBitmap(W, H, [W, H](int X, int Y) { return X < W / 2 ? (Y < H / 2 ? clRed : clBlue) : clLime; });
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    Image.AddLayer(30 * Scale, 20 * Scale, clYellow, TPoint{10 * Scale, 10 * Scale}, 100, QStringLiteral("Yellow"));
    const QString File = Dir.filePath(Name);
    Image.SaveToFile(File);
    return File;
  }

  // The entry's command with its fields filled, as a file manager fills them.
  int RunAsFileManager(const QString& Input, const QString& Output, int Size) {
    const QRegularExpressionMatch M =
        QRegularExpression(QStringLiteral("^Exec=\"([^\"]+)\" %i %o %s$"), QRegularExpression::MultilineOption)
            .match(EntryText());
    EXPECT_TRUE(M.hasMatch()) << EntryText().toStdString();
    if (!M.hasMatch()) return -1;
    QProcess P;
    P.start(M.captured(1), {Input, Output, QString::number(Size)});
    EXPECT_TRUE(P.waitForFinished(60000));
    return P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -2;
  }
};

TEST_F(ShellExtensionTest, RegisteringWritesTheEntryAndUnregisteringRemovesIt) {
  ASSERT_TRUE(ShellExtensionLibraryPresent(PluginDir));
  EXPECT_FALSE(ThumbnailerRegistered());
  EXPECT_EQ(ThumbnailerEntryPath(), EntryFile().toStdString());

  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, true), TShellExtResult::Done);
  EXPECT_TRUE(ThumbnailerRegistered());
  const QString Text = EntryText();
  EXPECT_TRUE(Text.startsWith(QStringLiteral("[Thumbnailer Entry]\n")));
  const QString Program = QFileInfo(QStringLiteral(GW_THUMBNAILER_FILE)).canonicalFilePath();
  EXPECT_TRUE(Text.contains(QStringLiteral("TryExec=") + Program + u'\n')) << Text.toStdString();
  // The types of the program's own MIME package, each one.
  QFile Package(QStringLiteral(GW_DATA_DIR "/mime/glimmerwork.xml"));
  ASSERT_TRUE(Package.open(QIODevice::ReadOnly));
  const QString Xml = QString::fromUtf8(Package.readAll());
  int Types = 0;
  for (const QRegularExpressionMatch& M : QRegularExpression(QStringLiteral("<mime-type type=\"([^\"]+)\"")).globalMatch(Xml)) {
    EXPECT_TRUE(Text.contains(M.captured(1) + u';')) << M.captured(1).toStdString();
    ++Types;
  }
  EXPECT_EQ(Types, 3);
  EXPECT_TRUE(QDir(Dir.filePath(QStringLiteral("data/thumbnailers"))).entryList(QDir::Files | QDir::Hidden) ==
              QStringList{QStringLiteral("glimmerwork.thumbnailer")})
      << "no temporary file is left";

  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, false), TShellExtResult::Done);
  EXPECT_FALSE(ThumbnailerRegistered());
  EXPECT_FALSE(QFile::exists(EntryFile()));
  // Removing what is not there is no failure.
  EXPECT_EQ(CallShellExtensionLibrary(PluginDir, false), TShellExtResult::Done);
}

TEST_F(ShellExtensionTest, AFolderWithoutTheLibraryCannotBeLoaded) {
  EXPECT_FALSE(ShellExtensionLibraryPresent(Dir.path()));
  EXPECT_EQ(CallShellExtensionLibrary(Dir.path(), true), TShellExtResult::NotLoadable);
  EXPECT_EQ(CallShellExtensionLibrary(QString(), true), TShellExtResult::NotLoadable);
  // A file of that name that is no library.
  QFile Fake(Dir.filePath(QString::fromLatin1(ShellExtensionFileName)));
  ASSERT_TRUE(Fake.open(QIODevice::WriteOnly));
  Fake.write("not a library");
  Fake.close();
  EXPECT_TRUE(ShellExtensionLibraryPresent(Dir.path()));
  EXPECT_EQ(CallShellExtensionLibrary(Dir.path(), true), TShellExtResult::NotLoadable);
  EXPECT_FALSE(ThumbnailerRegistered());
}

TEST_F(ShellExtensionTest, TheThumbnailerDrawsTheLayeredFileAsThePreviewReaderDoes) {
  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, true), TShellExtResult::Done);
  const QString Input = WriteLayered(QStringLiteral("two layers.gwi"));
  for (int Size : {128, 48}) {
    SCOPED_TRACE(Size);
    const QString Output = Dir.filePath(QStringLiteral("thumb %1.png").arg(Size));
    ASSERT_EQ(RunAsFileManager(Input, Output, Size), 0);
    QImage Written(Output);
    ASSERT_FALSE(Written.isNull());
    const TThumbnailItem Expected = MakeThumbnail(Input, Size, false);
    ASSERT_FALSE(Expected.Damaged);
    EXPECT_EQ(Written.size(), Expected.Picture.size());
    EXPECT_EQ(std::max(Written.width(), Written.height()), Size) << "fitted into the size asked";
    EXPECT_EQ(Written.convertToFormat(QImage::Format_RGB32), Expected.Picture.convertToFormat(QImage::Format_RGB32));
    // The picture itself: the red, blue and green quarters and the yellow layer.
    const QImage P = Written.convertToFormat(QImage::Format_RGB32);
    const auto At = [&P](double X, double Y) { return QColor(P.pixel(int(X * P.width()), int(Y * P.height()))); };
    EXPECT_EQ(At(0.05, 0.9), QColor(Qt::blue));
    EXPECT_EQ(At(0.9, 0.5), QColor(Qt::green));
    EXPECT_EQ(At(0.45, 0.1), QColor(Qt::red));
    EXPECT_EQ(At(0.2, 0.3), QColor(Qt::yellow));
  }
}

TEST_F(ShellExtensionTest, ADamagedFileGivesNoThumbnail) {
  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, true), TShellExtResult::Done);
  const QString Good = WriteLayered(QStringLiteral("good.gwi"));
  QFile G(Good);
  ASSERT_TRUE(G.open(QIODevice::ReadOnly));
  const QByteArray Bytes = G.readAll();
  G.close();
  struct Case {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {{"cut short", Bytes.left(Bytes.size() / 3)},
               {"header only", Bytes.left(24)},
               {"flipped bytes", [&Bytes] {
                  QByteArray B = Bytes;
                  for (int i = 40; i < B.size(); i += 7) B[i] = char(B[i] ^ 0x5A);
                  return B;
                }()},
               {"empty", QByteArray()}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Input = Dir.filePath(QStringLiteral("bad.gwi"));
    QFile F(Input);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(C.Bytes);
    F.close();
    const QString Output = Dir.filePath(QStringLiteral("bad.png"));
    const int Code = RunAsFileManager(Input, Output, 128);
    EXPECT_GT(Code, 0) << "a refusal, not a crash";
    EXPECT_FALSE(QFile::exists(Output));
  }
  // A size no file manager asks for, and a missing file.
  const QString Output = Dir.filePath(QStringLiteral("none.png"));
  EXPECT_GT(RunAsFileManager(Good, Output, 0), 0);
  EXPECT_GT(RunAsFileManager(Dir.filePath(QStringLiteral("missing.gwi")), Output, 64), 0);
  EXPECT_FALSE(QFile::exists(Output));
}

// A size above the stored preview's 150 pixels is drawn from the picture itself, up to
// the picture's own size; below it the preview serves.
TEST_F(ShellExtensionTest, TheThumbnailerDrawsLargeSizesFromThePicture) {
  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, true), TShellExtResult::Done);
  const QString Large = WriteLayered(QStringLiteral("large.gwi"), 5);  // 600 x 400
  const QString Small = WriteLayered(QStringLiteral("small.gwi"));     // 120 x 80
  struct Case {
    const QString* Input;
    int Size;
    QSize Expected;
  } Cases[] = {{&Large, 256, QSize(256, 171)}, {&Large, 512, QSize(512, 341)}, {&Large, 1024, QSize(600, 400)},
               {&Large, 150, QSize(150, 100)}, {&Large, 100, QSize(100, 66)},
               // The preview of a small picture is larger than the picture: it is never enlarged further.
               {&Small, 256, QSize(150, 100)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QFileInfo(*C.Input).fileName()).arg(C.Size).toStdString());
    const QString Output = Dir.filePath(QStringLiteral("out.png"));
    QFile::remove(Output);
    ASSERT_EQ(RunAsFileManager(*C.Input, Output, C.Size), 0);
    const QImage P = QImage(Output).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(P.isNull());
    EXPECT_EQ(P.size(), C.Expected);
    const auto At = [&P](double X, double Y) { return QColor(P.pixel(int(X * P.width()), int(Y * P.height()))); };
    EXPECT_EQ(At(0.05, 0.9), QColor(Qt::blue));
    EXPECT_EQ(At(0.9, 0.5), QColor(Qt::green));
    EXPECT_EQ(At(0.45, 0.1), QColor(Qt::red));
    EXPECT_EQ(At(0.2, 0.3), QColor(Qt::yellow));
  }
}

// As any command of the system: --help and --version alone answer on standard output and
// succeed; a command line of the wrong length gets the usage line on standard error.
TEST(Thumbnailer, AnswersHelpAndVersionAsACommandDoes) {
  const QString Usage = QStringLiteral("usage: glimmerwork-thumbnailer INPUT OUTPUT SIZE");
  const QString Version = QStringLiteral("glimmerwork-thumbnailer %1\n").arg(QLatin1String(ProgramVersion));
  struct TCase {
    QStringList Arguments;
    int Exit;
    QString OutStarts;  // empty: nothing on standard output
    QString ErrStarts;  // empty: nothing on standard error
  } const Cases[] = {{{QStringLiteral("--help")}, 0, Usage, QString()},
                     {{QStringLiteral("-h")}, 0, Usage, QString()},
                     {{QStringLiteral("--version")}, 0, Version, QString()},
                     {{QStringLiteral("-V")}, 0, Version, QString()},
                     {{}, 2, QString(), Usage},
                     {{QStringLiteral("--help"), QStringLiteral("out.png")}, 2, QString(), Usage}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Arguments.join(u' ').toStdString());
    QProcess P;
    P.start(QStringLiteral(GW_THUMBNAILER_FILE), C.Arguments);
    ASSERT_TRUE(P.waitForFinished(30000));
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), C.Exit);
    const QString Out = QString::fromLocal8Bit(P.readAllStandardOutput());
    const QString Err = QString::fromLocal8Bit(P.readAllStandardError());
    EXPECT_TRUE(C.OutStarts.isEmpty() ? Out.isEmpty() : Out.startsWith(C.OutStarts)) << Out.toStdString();
    EXPECT_TRUE(C.ErrStarts.isEmpty() ? Err.isEmpty() : Err.startsWith(C.ErrStarts)) << Err.toStdString();
    if (C.Exit == 0 && C.OutStarts == Usage) {
      EXPECT_TRUE(Out.contains(QStringLiteral("--version"))) << "the help names the options";
    }
    if (C.OutStarts == Version) {
      EXPECT_EQ(Out, Version) << "the version alone";
    }
  }
}

// The desktop knows the program's files by their signature: so does the thumbnailer, for
// a file that lost its extension or carries another one.
TEST_F(ShellExtensionTest, TheThumbnailerKnowsEachKindByItsSignature) {
  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, true), TShellExtResult::Done);
  const QString Layered = WriteLayered(QStringLiteral("layered.gwi"));
  TShapeManager Manager;
  ASSERT_TRUE(Manager.SaveToFile(Dir.filePath(QStringLiteral("shape.gws")), TMyShape::ssEllipse, TRect{0, 0, 80, 40}));
  TPathData Path;
  for (const TPoint P : {TPoint{0, 0}, TPoint{60, 20}, TPoint{20, 45}}) {
    TPathVertexData V;
    V.PP = P;
    Path.Vertices.push_back(V);
  }
  ASSERT_TRUE(SavePathFile(Path, Dir.filePath(QStringLiteral("path.gwv"))));
  struct Case {
    const char* Original;
    const char* Renamed;
    QSize Expected;
  } Cases[] = {{"layered.gwi", "layered", QSize(128, 85)},
               {"layered.gwi", "layered.png", QSize(128, 85)},
               {"shape.gws", "shape", QSize(128, 64)},
               // A path's picture is drawn at its own size, smaller than the size asked.
               {"path.gwv", "path.dat", QSize(61, 46)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Renamed);
    const QString Original = Dir.filePath(QLatin1String(C.Original));
    const QString Renamed = Dir.filePath(QLatin1String(C.Renamed));
    ASSERT_TRUE(QFile::copy(Original, Renamed));
    const QString ByName = Dir.filePath(QStringLiteral("by name.png")), BySignature = Dir.filePath(QStringLiteral("by signature.png"));
    QFile::remove(ByName);
    QFile::remove(BySignature);
    ASSERT_EQ(RunAsFileManager(Original, ByName, 128), 0);
    ASSERT_EQ(RunAsFileManager(Renamed, BySignature, 128), 0);
    const QImage A(ByName), B(BySignature);
    EXPECT_FALSE(A.isNull());
    EXPECT_EQ(A.size(), C.Expected);
    EXPECT_EQ(A, B) << "the same picture whatever the name";
  }
  // A file of none of the kinds, whatever its name, is refused.
  for (const char* Name : {"notes", "notes.gwi"}) {
    QFile F(Dir.filePath(QLatin1String(Name)));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("Some other file, not a picture\n");
    F.close();
    const QString Output = Dir.filePath(QStringLiteral("notes.png"));
    EXPECT_GT(RunAsFileManager(F.fileName(), Output, 128), 0) << Name;
    EXPECT_FALSE(QFile::exists(Output)) << Name;
  }
}

// An installation lays out the library, the thumbnailer and the desktop's entry itself:
// registering writes no entry of the user's, and the installation's one cannot be
// unregistered. Without that entry the installed library registers the user's.
TEST_F(ShellExtensionTest, AnInstallationsOwnEntryIsNotWrittenAgain) {
  QTemporaryDir Prefix;
  const QString Plugins = Prefix.filePath(QStringLiteral("lib/glimmerwork/Plugins_64"));
  ASSERT_TRUE(QDir().mkpath(Plugins));
  ASSERT_TRUE(QDir().mkpath(Prefix.filePath(QStringLiteral("bin"))));
  ASSERT_TRUE(QFile::copy(QStringLiteral(GW_SHELLEXT_FILE), Plugins + QStringLiteral("/GwiShellExt_64.so")));
  const QString Thumbnailer = Prefix.filePath(QStringLiteral("bin/glimmerwork-thumbnailer"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(GW_THUMBNAILER_FILE), Thumbnailer));
  const QString Program = Prefix.filePath(QStringLiteral("bin/Glimmerwork"));

  // No entry installed: the user's names the installed thumbnailer.
  EXPECT_FALSE(ThumbnailerRegistered(Program));
  ASSERT_EQ(CallShellExtensionLibrary(Plugins, true), TShellExtResult::Done);
  EXPECT_TRUE(EntryText().contains(QStringLiteral("TryExec=") + QFileInfo(Thumbnailer).canonicalFilePath() + u'\n'));
  ASSERT_EQ(CallShellExtensionLibrary(Plugins, false), TShellExtResult::Done);
  EXPECT_FALSE(QFile::exists(EntryFile()));

  // The installation's entry.
  ASSERT_TRUE(QDir().mkpath(Prefix.filePath(QStringLiteral("share/thumbnailers"))));
  ASSERT_TRUE(QFile::copy(QStringLiteral(GW_DATA_DIR "/glimmerwork.thumbnailer"),
                          Prefix.filePath(QStringLiteral("share/thumbnailers/glimmerwork.thumbnailer"))));
  EXPECT_TRUE(ThumbnailerRegistered(Program));
  EXPECT_FALSE(ThumbnailerRegistered(Dir.filePath(QStringLiteral("elsewhere/Glimmerwork"))));
  EXPECT_EQ(CallShellExtensionLibrary(Plugins, true), TShellExtResult::Done);
  EXPECT_FALSE(QFile::exists(EntryFile())) << "nothing under the user's home";
  EXPECT_TRUE(QDir(Dir.filePath(QStringLiteral("data/thumbnailers"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(CallShellExtensionLibrary(Plugins, false), TShellExtResult::Refused);
  EXPECT_TRUE(ThumbnailerRegistered(Program));
}

// Files that declare far more than they hold, as a file manager meets them among
// downloads: a layered file whose thumbnail block declares 16384 x 16384 pixels, a PNG
// of 24 bytes declaring the largest sides (refused, neither read nor crashing on the
// pixel estimate), a path file of 76 bytes spanning 23001 x 23001 pixels (drawn small).
TEST_F(ShellExtensionTest, FilesDeclaringGigabytesAreRefusedOrDrawnSmall) {
  ASSERT_EQ(CallShellExtensionLibrary(PluginDir, true), TShellExtResult::Done);
  const QString Png = Dir.filePath(QStringLiteral("largest.png"));
  {
    QFile F(Png);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\xff\xff\xff\xff\xff\xff\xff\xff", 24));
  }
  const QString Path = Dir.filePath(QStringLiteral("square.gwv"));
  {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    QByteArray Bytes = QByteArray("Glimmerwork Path") + QByteArray(32, '\0');
    for (uint32_t V : {0u, 0u, 2u, 0u, 0u, 23000u, 23000u})
      for (int Shift : {0, 8, 16, 24}) Bytes.append(char((V >> Shift) & 0xFF));
    ASSERT_EQ(Bytes.size(), 76);
    F.write(Bytes);
  }
  struct Case {
    const char* Name;
    QString Input;
    bool Drawn;
  } const Cases[] = {{"thumbnail bomb", QStringLiteral(GW_HOSTILE_INPUTS "/thumbnail-16384-square.gwi"), false},
                     {"png of the largest sides", Png, false},
                     {"path of 23001 x 23001", Path, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Output = Dir.filePath(QStringLiteral("out.png"));
    QFile::remove(Output);
    const int Code = RunAsFileManager(C.Input, Output, 128);
    if (!C.Drawn) {
      EXPECT_GT(Code, 0) << "a refusal, not a crash";
      EXPECT_FALSE(QFile::exists(Output));
      continue;
    }
    EXPECT_EQ(Code, 0);
    const QImage Written(Output);
    ASSERT_FALSE(Written.isNull());
    EXPECT_EQ(Written.size(), QSize(128, 128));
  }
}

}  // namespace
