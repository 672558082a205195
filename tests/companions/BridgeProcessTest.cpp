// The bridge program itself, started as the program starts it, over its real line.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "BridgeFixture.h"
#include "platform/CompanionChannel.h"

using namespace BridgeTest;

TEST(BridgeProcess, AsksTakesTheImageAndEndsWhenTheProgramGoes) {
  QTemporaryDir Dir;
  const QString Ini = Dir.filePath(QStringLiteral("Glimmerwork.ini"));
  QFile F(Ini);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.close();
  QProcess P;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Whatever the libraries leave at exit is not what this test looks at.
  Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  P.setProcessEnvironment(Env);
  P.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  P.setProgram(QStringLiteral(GW_TANDEM_PROGRAM));
  P.setArguments({QStringLiteral("-channel=stdio"), QStringLiteral("-lng=en"), QStringLiteral("-ini=") + Ini});
  TProcessChannel Line(&P);
  std::vector<TChannelMessage> Got;
  int64_t ImageAnswer = -1;
  auto Bmp = Picture(32, 20);
  const QByteArray Image = Block(*Bmp);
  Line.SetHandler([&](const TChannelMessage& M) -> int64_t {
    Got.push_back(M);
    if (M.Msg != WM_HELPERREQUEST) return 1;
    TChannelMessage Copy;
    Copy.Msg = WM_COPYDATA;
    Copy.Kind = 0;
    Copy.Data = Image;
    ImageAnswer = Line.Send(Copy, 30000);
    return 1;
  });
  P.start();
  ASSERT_TRUE(P.waitForStarted());
  for (int I = 0; I < 600 && ImageAnswer < 0; ++I) QTest::qWait(50);
  ASSERT_FALSE(Got.empty());
  EXPECT_EQ(Got[0].Msg, WM_HELPERREQUEST);
  EXPECT_EQ(Got[0].WParam, 0);
  // The bridge took the image.
  EXPECT_EQ(ImageAnswer, 1);
  // The program goes away: the bridge has nobody to give a result to and ends.
  Line.Close();
  EXPECT_TRUE(P.waitForFinished(30000));
  EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(P.exitCode(), 0);
}
