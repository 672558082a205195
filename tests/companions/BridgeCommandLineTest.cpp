// The bridge's command line, and the bridge program started otherwise than by the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "companions/bridge/BridgeParams.h"

using namespace Bridge;

namespace {
// An empty settings file in Dir.
QString Touch(const QTemporaryDir& Dir, const char* Name) {
  // Opening for writing creates the file with no bytes in it, and F closes it when it goes out of
  // scope. The callers need only that the path exists.
  const QString Path = Dir.filePath(QString::fromLatin1(Name));
  QFile F(Path);
  EXPECT_TRUE(F.open(QIODevice::WriteOnly));
  return Path;
}
}  // namespace

TEST(BridgeCommandLine, ReadsTheChannelTheLanguageAndAnExistingSettingsFile) {
  QTemporaryDir Dir;
  const QString Ini = Touch(Dir, "Glimmer=work.ini");
  // Only named, not created: the folder exists and the file does not.
  const QString Missing = Dir.filePath(QStringLiteral("none.ini"));
  struct Case {
    const char* What;
    QStringList Args;
    bool Usable;
    QString Lang;
  };
  const QString Chan = QStringLiteral("-channel=stdio");
  const Case Cases[] = {
      {"nothing", {}, false, "FR"},
      {"channel only", {Chan}, false, "FR"},
      {"settings only", {"-ini=" + Ini}, false, "FR"},
      {"both", {Chan, "-ini=" + Ini}, true, "FR"},
      {"quoted path, blanks around", {Chan, "-ini= \"" + Ini + "\" "}, true, "FR"},
      {"names in any case", {"-CHANNEL=stdio", "-Ini =" + Ini}, true, "FR"},
      {"a missing settings file", {Chan, "-ini=" + Missing}, false, "FR"},
      {"another channel", {"-channel=socket", "-ini=" + Ini}, false, "FR"},
      {"a window handle is no channel", {"-hwnd=1234", "-ini=" + Ini}, false, "FR"},
      {"the last channel counts", {Chan, "-channel=pipe", "-ini=" + Ini}, false, "FR"},
      {"two letters upper-cased", {Chan, "-ini=" + Ini, "-lng=en"}, true, "EN"},
      {"three letters ignored", {Chan, "-ini=" + Ini, "-lng=eng"}, true, "FR"},
      {"one letter ignored", {Chan, "-ini=" + Ini, "-lng=e"}, true, "FR"},
      {"a later code overrides", {Chan, "-ini=" + Ini, "-lng=de", "-lng=\"it\""}, true, "IT"},
      {"no dash, empty arguments", {"channel=stdio", "", "ini=" + Ini}, false, "FR"},
  };
  // The trace names the case, so a failing row can be told from the others.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const TBridgeParams P = ParseBridgeCommandLine(C.Args);
    EXPECT_EQ(P.Usable(), C.Usable);
    EXPECT_EQ(P.LangCode, C.Lang);
    // A settings path with "=" in it is taken whole.
    if (C.Usable) {
      EXPECT_EQ(P.IniPath, Ini);
    }
  }
}

TEST(BridgeCommandLine, ArgumentRoutines) {
  EXPECT_EQ(ParamName(QStringLiteral(" -lng = en ")), QStringLiteral("-lng"));
  EXPECT_EQ(ParamName(QStringLiteral(" -gui ")), QStringLiteral("-gui"));
  // A parameter without "=" has an empty value, not its own name.
  EXPECT_EQ(ParamValue(QStringLiteral("-gui")), QString());
  EXPECT_EQ(ParamValue(QStringLiteral("-ini=\"a b\"")), QStringLiteral("a b"));
  // An opening quote is dropped even when no closing one follows.
  EXPECT_EQ(ParamValue(QStringLiteral("-ini=\"a")), QStringLiteral("a"));
  // A value is cut to 999 characters: 1200 go in after the "=" and 999 come back.
  EXPECT_EQ(ParamValue(QStringLiteral("-x=") + QString(1200, u'z')).size(), 999);
}

TEST(BridgeCommandLine, StartedWithoutTheLineOrSettingsTheBridgeEndsSilently) {
  QTemporaryDir Dir;
  const QString Ini = Touch(Dir, "Glimmerwork.ini");
  // Four starts that are not usable: nothing at all, settings without a channel, a channel without
  // settings, and both with a settings file that does not exist.
  for (const QStringList& Args : {QStringList{}, QStringList{"-ini=" + Ini}, QStringList{"-channel=stdio"},
                                  QStringList{"-channel=stdio", "-ini=" + Dir.filePath(QStringLiteral("no.ini"))}}) {
    SCOPED_TRACE(Args.join(u' ').toStdString());
    QProcess P;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start on a machine without a display.
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    P.setProcessEnvironment(Env);
    P.start(QStringLiteral(GW_TANDEM_PROGRAM), Args);
    ASSERT_TRUE(P.waitForStarted());
    // The bridge must end by itself. One that opened its window and waited would run into the 30
    // seconds and fail here.
    ASSERT_TRUE(P.waitForFinished(30000));
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), 0);
    // Not a byte may appear on standard output, even in the runs that name stdio as the channel.
    EXPECT_TRUE(P.readAllStandardOutput().isEmpty());
  }
}
