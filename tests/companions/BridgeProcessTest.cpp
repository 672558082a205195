// The bridge program itself, started as the program starts it, over its real line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "files/ExData.h"

#include "BridgeFixture.h"
#include "platform/CompanionChannel.h"

using namespace BridgeTest;

namespace {

// The bridge program started as the program starts it, from Folder (a link to the built
// program there, so that its own folder is Folder), the test playing the program: the
// image goes as the answer to its request; what it sends is recorded.
struct TBridgeRun {
  QProcess P;
  std::unique_ptr<TProcessChannel> Line;
  std::vector<TChannelMessage> Got;
  int64_t ImageAnswer = -1;

  TBridgeRun(const QString& Program, const QString& Ini, const QByteArray& Image, const QString& AutoRun,
             const QString& DataHome = QString()) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    if (!DataHome.isEmpty()) Env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome);
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Whatever the libraries leave at exit is not what these tests look at.
    Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    if (!AutoRun.isEmpty()) Env.insert(QStringLiteral("GW_TANDEM_AUTORUN"), AutoRun);
    P.setProcessEnvironment(Env);
    P.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    P.setProgram(Program);
    P.setArguments({QStringLiteral("-channel=stdio"), QStringLiteral("-lng=en"), QStringLiteral("-ini=") + Ini});
    Line = std::make_unique<TProcessChannel>(&P);
    Line->SetHandler([this, Image](const TChannelMessage& M) -> int64_t {
      Got.push_back(M);
      if (M.Msg != WM_HELPERREQUEST) return 1;
      TChannelMessage Copy;
      Copy.Msg = WM_COPYDATA;
      Copy.Kind = 0;
      Copy.Data = Image;
      ImageAnswer = Line->Send(Copy, 30000);
      return 1;
    });
    P.start();
  }
};

}  // namespace

TEST(BridgeProcess, AsksTakesTheImageAndEndsWhenTheProgramGoes) {
  TBridgeFolder Folder;
  auto Bmp = Picture(32, 20);
  TBridgeRun Run(QStringLiteral(GW_TANDEM_PROGRAM), Folder.Ini, Block(*Bmp), QString(),
                 Folder.Root.filePath(QStringLiteral("data")));
  ASSERT_TRUE(Run.P.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Run.ImageAnswer >= 0; }, 30000));
  ASSERT_FALSE(Run.Got.empty());
  EXPECT_EQ(Run.Got[0].Msg, WM_HELPERREQUEST);
  EXPECT_EQ(Run.Got[0].WParam, 0);
  // The bridge took the image.
  EXPECT_EQ(Run.ImageAnswer, 1);
  // The program goes away: the bridge has nobody to give a result to and ends.
  Run.Line->Close();
  EXPECT_TRUE(Run.P.waitForFinished(30000));
  EXPECT_EQ(Run.P.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Run.P.exitCode(), 0);
}

TEST(BridgeProcess, RunsAPluginAndSendsTheResultThenItsEnd) {
  // The plug-in beside the bridge, or in the user's plug-ins folder, which the program
  // looks in first and so does the bridge.
  for (bool InUserFolder : {false, true}) {
    SCOPED_TRACE(InUserFolder ? "user's folder" : "beside the bridge");
    // A folder of its own on the build's file system (outside the build's plug-ins
    // folder), holding a link to the bridge.
    TBridgeFolder Folder;
    QDir Build = QFileInfo(QStringLiteral(GW_TANDEM_PROGRAM)).dir();
    Build.cdUp();
    QTemporaryDir Near(Build.filePath(QStringLiteral("bridge-test-XXXXXX")));
    ASSERT_TRUE(Near.isValid());
    const QString Program = Near.filePath(QStringLiteral("Tandem64"));
    ASSERT_EQ(::link(GW_TANDEM_PROGRAM, QFile::encodeName(Program).constData()), 0);
    const QString DataHome = Folder.Root.filePath(QStringLiteral("data"));
    const QString Plugins = InUserFolder ? DataHome + QStringLiteral("/Glimmerwork 11/Plugins_64") : Near.path();
    ASSERT_TRUE(QDir().mkpath(Plugins));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GW_PLUGIN_FIXTURES "/FilterInvert.gwl"),
                            Plugins + QStringLiteral("/FilterInvert.gwl")));
    auto Bmp = Picture(30, 18);
    TBridgeRun Run(Program, Folder.Ini, Block(*Bmp), QStringLiteral("Invert test"), DataHome);
    ASSERT_TRUE(Run.P.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Run.P.state() == QProcess::NotRunning; }, 60000));
    ASSERT_GE(Run.Got.size(), 3u);
    EXPECT_EQ(Run.Got[0].Msg, WM_HELPERREQUEST);
    EXPECT_EQ(Run.ImageAnswer, 1);
    ASSERT_EQ(Run.Got[1].Msg, WM_COPYDATA);
    EXPECT_EQ(Run.Got[1].Kind, 0u);
    const TXDataImage X(reinterpret_cast<const uint8_t*>(Run.Got[1].Data.constData()), int(Run.Got[1].Data.size()));
    TBitmap Got;
    ASSERT_TRUE(X.AssignTo(&Got));
    ASSERT_EQ(Got.Width(), 30);
    for (int Y = 0; Y < 18; ++Y)
      for (int I = 0; I < 90; ++I) ASSERT_EQ(Got.ScanLine(Y)[I], 255 - Bmp->ScanLine(Y)[I]) << Y << " " << I;
    EXPECT_EQ(Run.Got[2].Msg, WM_HELPERDONE);
    EXPECT_EQ(Run.Got[2].WParam, 1);
    EXPECT_EQ(Run.Got[2].LParam, 0);
  }
}
