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
#include "extensions/ShellExtension.h"
#include "extensions/ThumbnailerEntry.h"
#include "files/ThumbnailScan.h"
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

  // A layered file of two layers, written by the program's writer.
  QString WriteLayered(const QString& Name) {
    TMyImageLayered Image;
    auto Bkg = gwtest::MakeBitmap(120, 80, [](int X, int Y) { return X < 60 ? (Y < 40 ? clRed : clBlue) : clLime; });
    Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    Image.AddLayer(30, 20, clYellow, TPoint{10, 10}, 100, QStringLiteral("Yellow"));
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
